# The tests of a Windows cross build run under wine, in a wine prefix of this
# build directory's own: nothing of the user's ~/.wine is read or changed.
find_program(LOOMWRIGHT_WINE NAMES wine wine64)
find_program(LOOMWRIGHT_WINESERVER NAMES wineserver)
if(NOT LOOMWRIGHT_WINE)
  message(STATUS "wine not found: the Windows tests build but cannot run here")
  return()
endif()

set(LOOMWRIGHT_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# No debug chatter, and no offer to install Mono or Gecko into the prefix.
set(LOOMWRIGHT_WINE_ENVIRONMENT WINEPREFIX=${LOOMWRIGHT_WINE_PREFIX} WINEDEBUG=-all
    "WINEDLLOVERRIDES=mscoree,mshtml=")
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR env ${LOOMWRIGHT_WINE_ENVIRONMENT} ${LOOMWRIGHT_WINE})
endif()

# Made once, before the first test runs: tests started side by side must not race
# to create it.
add_custom_command(
  OUTPUT ${LOOMWRIGHT_WINE_PREFIX}/system.reg
  COMMAND env ${LOOMWRIGHT_WINE_ENVIRONMENT} ${LOOMWRIGHT_WINE} wineboot --init
  COMMAND env ${LOOMWRIGHT_WINE_ENVIRONMENT} ${LOOMWRIGHT_WINESERVER} --wait
  COMMENT "Making the wine prefix for the tests"
  VERBATIM)
add_custom_target(wine_prefix ALL DEPENDS ${LOOMWRIGHT_WINE_PREFIX}/system.reg)

# Wine shows the build machine's root as drive Z:. A path without a drive would
# name a place on whichever drive a test has made current.
set(LOOMWRIGHT_TEST_PATH_ROOT "Z:")
