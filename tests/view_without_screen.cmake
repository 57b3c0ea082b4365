# tests/view_without_screen.cmake - `view` started where there is no screen to take (its
# standard input and output are files): one line on standard error, nothing on standard
# output, exit status 2; but a guide that is missing or no guide is named first, with
# exit status 1, as dump names it. Under wine this shows that the Windows console half
# builds and starts. The guide is built first, with the program itself.
#
#   cmake -DPROGRAM=loomwright-ng -DEMULATOR="wine|..." -DWORK=dir -P view_without_screen.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/T.NGS" "!short:Hello\nHello, world.\n")
file(WRITE "${WORK}/T" "!name: Smoke\n!menu: Menu\n  Hello  T.NGO\n")

function(run)
  execute_process(COMMAND ${emulator} ${PROGRAM} ${ARGN} WORKING_DIRECTORY "${WORK}" INPUT_FILE "${WORK}/T.NGS"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE error)
  set(status "${status}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(error "${error}" PARENT_SCOPE)
endfunction()

foreach(step "compile;T.NGS" "link;T")
  run(${step})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "'${step}' failed (${status}): ${error}")
  endif()
endforeach()

run(view T.NG)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "view exited with ${status}, not 2; it wrote: ${out}${error}")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "view wrote on standard output: ${out}")
endif()
if(NOT error MATCHES "^loomwright-ng: view needs a full screen: standard input and output must be a (terminal|console)\n$")
  message(FATAL_ERROR "view's refusal is not the one line expected: ${error}")
endif()

foreach(case "missing.ng;^missing.ng: cannot open: [^\n]+\n$" "T.NGS;^T.NGS: not a Norton Guides file[^\n]+\n$")
  list(GET case 0 file)
  list(GET case 1 expected)
  run(view ${file})
  if(NOT status EQUAL 1 OR NOT out STREQUAL "" OR NOT error MATCHES "${expected}")
    message(FATAL_ERROR "view ${file} without a screen: status ${status}, not 1 with the file's error: ${out}${error}")
  endif()
endforeach()
