# cmake/packaging.cmake - what `cmake --install` puts beside the programs, under any
# prefix: the manual pages, the completions and the documents. The Debian package is
# made by debian/ from this install; what only a package holds (its changelog, its
# lintian overrides) is debian/'s.
#
# Everything generated here depends on its sources alone (no time stamps, no paths), so
# that two builds of the same sources with the same SOURCE_DATE_EPOCH give the same .deb.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake)

set(LOOMWRIGHT_DOCUMENT_DIR ${PROJECT_BINARY_DIR}/documents)

# Compressed as Debian wants documents, without the name and time gzip would store.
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

# The copyright in Debian's machine-readable format; CI holds it to LICENSE.
install(FILES debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# NEWS.md is the upstream changelog; the package's own is debian/changelog.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS.md
                                                               ${PROJECT_SOURCE_DIR}/debian/changelog)
loomwright_check_changelogs(${PROJECT_SOURCE_DIR}/NEWS.md ${PROJECT_SOURCE_DIR}/debian/changelog ${PROJECT_VERSION})
configure_file(NEWS.md ${LOOMWRIGHT_DOCUMENT_DIR}/changelog COPYONLY)
loomwright_install_compressed(${LOOMWRIGHT_DOCUMENT_DIR}/changelog ${CMAKE_INSTALL_DOCDIR})

configure_file(README.md ${LOOMWRIGHT_DOCUMENT_DIR}/README.md COPYONLY)
loomwright_install_compressed(${LOOMWRIGHT_DOCUMENT_DIR}/README.md ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/sample-list DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# Bash loads a command's completion from the file of its name.
install(FILES completion/loomwright completion/loomwright-ng
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
