# cmake/debian_changelog.cmake - the Debian changelog made from NEWS.md.
#
# NEWS.md holds a "## VERSION (YYYY-MM-DD)" heading per release, newest first, and under
# it "- " items whose continuation lines are indented by two blanks. Each release becomes
# one changelog entry of Debian revision 1: the items as "  * " lines, the date at
# midnight UTC, so the file depends on NEWS.md alone.

# The weekday of a Gregorian date (Sakamoto's method), as RFC 2822 names it.
function(loomwright_weekday year month day out)
  set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  set(names Sun Mon Tue Wed Thu Fri Sat)
  math(EXPR index "${month} - 1")
  list(GET month_offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  list(GET names ${weekday} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# Writes the changelog of `package`, maintained by `maintainer`, from `news` to `output`;
# the newest release must be `version`.
function(loomwright_debian_changelog news package version maintainer output)
  set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  file(STRINGS ${news} lines)
  set(changelog "")
  set(trailer "")
  set(newest "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([0-9.]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
      set(release ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_2})
      set(day_digits ${CMAKE_MATCH_4})
      set(month_digits ${CMAKE_MATCH_3})
      string(REGEX REPLACE "^0" "" month "${month_digits}")
      string(REGEX REPLACE "^0" "" day "${day_digits}")
      if(newest STREQUAL "")
        set(newest ${release})
      endif()
      loomwright_weekday(${year} ${month} ${day} weekday)
      math(EXPR month_index "${month} - 1")
      list(GET month_names ${month_index} month_name)
      string(APPEND changelog "${trailer}${package} (${release}-1) unstable; urgency=medium\n\n")
      set(trailer "\n -- ${maintainer}  ${weekday}, ${day_digits} ${month_name} ${year} 00:00:00 +0000\n\n")
    elseif(NOT newest STREQUAL "" AND line MATCHES "^- (.*)$")
      string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
    elseif(NOT newest STREQUAL "" AND line MATCHES "^  (.*)$")
      string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  if(NOT newest STREQUAL version)
    message(FATAL_ERROR "NEWS.md's newest release is '${newest}', the project's version ${version}: "
                        "give the release its NEWS.md section")
  endif()
  string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
  file(WRITE ${output} "${changelog}${trailer}")
endfunction()
