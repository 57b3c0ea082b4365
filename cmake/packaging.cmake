# cmake/packaging.cmake - what `cmake --install` puts beside the programs, and the
# package CPack makes of it: a .deb where Debian's tools apply, a zip elsewhere.
include(GNUInstallDirs)

# One hand-written page per program, man/<name>.1.in; CMake fills in the project's version.
set(LOOMWRIGHT_MANUAL_PAGES loomwright)
foreach(page IN LISTS LOOMWRIGHT_MANUAL_PAGES)
  configure_file(man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/sample-list DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(LOOMWRIGHT_PACKAGE_MAINTAINER "Loomwright developers <loomwright@example.org>"
    CACHE STRING "The package's maintainer, as Debian shows it")

set(CPACK_PACKAGE_NAME loomwright)
set(CPACK_PACKAGE_VENDOR "Loomwright")
set(CPACK_PACKAGE_CONTACT "${LOOMWRIGHT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Interrupt List to Norton Guides converter")
# Debian shows the long description as it stands, so it is wrapped here.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "loomwright reads the Interrupt List, the DOS interrupt reference in the text"
  "files INTERRUP.1ST, INTERRUP.A, INTERRUP.B, ..., and writes the source files"
  "of a Norton Guides help database, byte for byte, with the batch file"
  "INTERRUP.BAT that compiles and links the guide."
  "loomwright-ng compiles, links, decompiles and dumps Norton Guides databases"
  "without the DOS tools.")
set(CPACK_STRIP_FILES ON)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # loomwright_<version>_<arch>.deb
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LOOMWRIGHT_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the C++ runtime, as dpkg-shlibdeps finds it
else()
  set(CPACK_GENERATOR ZIP)
endif()

include(CPack)
