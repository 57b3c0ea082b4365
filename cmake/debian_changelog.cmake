# cmake/debian_changelog.cmake - NEWS.md and debian/changelog held to the project's version.
#
# NEWS.md holds a "## VERSION (YYYY-MM-DD)" heading per release, newest first; the Debian
# changelog's newest entry is "loomwright (VERSION-REVISION) ...". Both must name the
# version project() sets, so that a release is never built, or packaged, without its notes.

function(loomwright_check_changelogs news changelog version)
  file(STRINGS ${news} headings REGEX "^## ")
  list(GET headings 0 newest)
  if(NOT newest MATCHES "^## ([0-9.]+) \\([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\\)$")
    message(FATAL_ERROR "NEWS.md's first heading '${newest}' is not '## VERSION (YYYY-MM-DD)'")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL version)
    message(FATAL_ERROR "NEWS.md's newest release is '${CMAKE_MATCH_1}', the project's version ${version}: "
                        "give the release its NEWS.md section")
  endif()

  file(STRINGS ${changelog} entries REGEX "^[a-z]")
  list(GET entries 0 newest)
  if(NOT newest MATCHES "^loomwright \\(([0-9.]+)-[0-9.]+\\) ")
    message(FATAL_ERROR "debian/changelog's first line '${newest}' is not 'loomwright (VERSION-REVISION) ...'")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL version)
    message(FATAL_ERROR "debian/changelog's newest entry packages ${CMAKE_MATCH_1}, the project's version is "
                        "${version}: add its entry (dch -v ${version}-1)")
  endif()
endfunction()
