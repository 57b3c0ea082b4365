# cmake/package_build.cmake - the release preset's programs, for an install from the source
# tree, hardened as Debian builds its packages: the hardening flags that dpkg-buildflags
# gives (fortify, stack protector, relro, bindnow) and no .comment section. Only the
# hardening flags are taken: the build type keeps its own optimisation, and debugging
# information and file-prefix maps (which name this directory) stay out. The Debian
# package needs none of this: under dh, dpkg-buildflags gives the flags and dh_strip
# drops .comment.
option(LOOMWRIGHT_PACKAGE_BUILD "Build with Debian's hardening flags and without .comment sections" OFF)

if(LOOMWRIGHT_PACKAGE_BUILD AND NOT WIN32)
  find_program(LOOMWRIGHT_DPKG_BUILDFLAGS dpkg-buildflags)
  if(LOOMWRIGHT_DPKG_BUILDFLAGS)
    set(hardening "^-(D_FORTIFY_SOURCE|fstack-protector|fstack-clash-protection|fcf-protection|Wformat|Werror=format|Wdate-time|Wl,-z,)")
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                              ${LOOMWRIGHT_DPKG_BUILDFLAGS} --get ${kind}
                      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags INCLUDE REGEX "${hardening}")
      if(kind STREQUAL "LDFLAGS")
        add_link_options(${flags})
      else()
        add_compile_options(${flags})
      endif()
      list(APPEND LOOMWRIGHT_HARDENING_FLAGS ${flags})
    endforeach()
    message(STATUS "Debian's hardening flags: ${LOOMWRIGHT_HARDENING_FLAGS}")
  else()
    message(STATUS "dpkg-buildflags not found: built without Debian's hardening flags")
  endif()
endif()

# The compiler's and the C library's version strings in .comment are of no use in a program.
function(loomwright_package_program target)
  if(LOOMWRIGHT_PACKAGE_BUILD AND NOT WIN32 AND CMAKE_OBJCOPY)
    add_custom_command(TARGET ${target} POST_BUILD
                       COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${target}>)
  endif()
endfunction()
