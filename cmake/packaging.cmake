# cmake/packaging.cmake - what `cmake --install` puts beside the programs, and the
# package CPack makes of it: a .deb where Debian's tools apply, a zip elsewhere.
#
# Everything generated here depends on its sources alone (no time stamps, no paths), so
# that two builds of the same sources with the same SOURCE_DATE_EPOCH give the same .deb.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake)

set(LOOMWRIGHT_PACKAGE_MAINTAINER "Loomwright developers <loomwright@example.org>"
    CACHE STRING "The package's maintainer, as Debian shows it")
set(LOOMWRIGHT_PACKAGE_DIR ${PROJECT_BINARY_DIR}/package)

# Compressed as Debian wants them, without the name and time gzip would store.
find_program(LOOMWRIGHT_GZIP gzip)
function(loomwright_install_compressed file destination)
  if(LOOMWRIGHT_GZIP)
    execute_process(COMMAND ${LOOMWRIGHT_GZIP} -9n -c ${file} OUTPUT_FILE ${file}.gz COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${file}.gz DESTINATION ${destination})
  else()
    install(FILES ${file} DESTINATION ${destination})
  endif()
endfunction()

# One hand-written page per program, man/<name>.1.in; CMake fills in the project's version.
set(LOOMWRIGHT_MANUAL_PAGES loomwright loomwright-ng)
foreach(page IN LISTS LOOMWRIGHT_MANUAL_PAGES)
  configure_file(man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  loomwright_install_compressed(${PROJECT_BINARY_DIR}/man/${page}.1 ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The copyright in Debian's machine-readable format, with LICENSE's terms as its licence text.
file(READ LICENSE licence)
string(FIND "${licence}" "Permission is hereby granted" terms)
string(SUBSTRING "${licence}" ${terms} -1 licence)
string(REGEX REPLACE "\n$" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
set(LOOMWRIGHT_LICENCE_TEXT " ${licence}")
configure_file(cmake/copyright.in ${LOOMWRIGHT_PACKAGE_DIR}/copyright @ONLY)
install(FILES ${LOOMWRIGHT_PACKAGE_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian changelog, made from NEWS.md; NEWS.md itself is the upstream one.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS.md)
loomwright_debian_changelog(${PROJECT_SOURCE_DIR}/NEWS.md loomwright ${PROJECT_VERSION}
                            "${LOOMWRIGHT_PACKAGE_MAINTAINER}" ${LOOMWRIGHT_PACKAGE_DIR}/changelog.Debian)
loomwright_install_compressed(${LOOMWRIGHT_PACKAGE_DIR}/changelog.Debian ${CMAKE_INSTALL_DOCDIR})
configure_file(NEWS.md ${LOOMWRIGHT_PACKAGE_DIR}/changelog COPYONLY)
loomwright_install_compressed(${LOOMWRIGHT_PACKAGE_DIR}/changelog ${CMAKE_INSTALL_DOCDIR})

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/sample-list DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# Bash loads a command's completion from the file of its name.
install(FILES completion/loomwright completion/loomwright-ng
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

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
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # loomwright_<version>-<revision>_<arch>.deb
  # Revision 1 of upstream version PROJECT_VERSION, as the changelog's entries name it.
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LOOMWRIGHT_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the C++ runtime, as dpkg-shlibdeps finds it
  install(FILES cmake/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME loomwright)
else()
  set(CPACK_GENERATOR ZIP)
endif()

include(CPack)
