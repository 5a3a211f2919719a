# Runs the native program and the target's on the same input, each in a
# directory of its own, and compares the files they wrote byte for byte: the
# same names, the same bytes.
#   NATIVE   the native x86-64 program
#   TARGET   the target's command, its words separated by |
#   ANSWERS  the eight numeric answers of the dialogue, which names the file
#            planet.gif; or
#   OPTIONS  the command line, its words separated by |
#   WORK_DIR a directory for this comparison, emptied first
string(REPLACE "|" ";" target "${TARGET}")
string(REPLACE "|" ";" options "${OPTIONS}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/native" "${WORK_DIR}/target")
string(REPLACE "|" " " input_text "${ANSWERS}${OPTIONS}")
set(input /dev/null)
if(DEFINED ANSWERS)
  set(input "${WORK_DIR}/answers.txt")
  file(WRITE "${input}" "${ANSWERS} planet\n")
endif()

foreach(side native target)
  if(side STREQUAL "native")
    set(command "${NATIVE}")
  else()
    set(command ${target})
  endif()
  execute_process(COMMAND ${command} ${options}
                  INPUT_FILE "${input}"
                  WORKING_DIRECTORY "${WORK_DIR}/${side}"
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${side} program failed (${status}) on '${input_text}': ${errors}")
  endif()
  file(GLOB ${side}_files RELATIVE "${WORK_DIR}/${side}" "${WORK_DIR}/${side}/*")
  list(SORT ${side}_files)
endforeach()

if(NOT native_files)
  message(FATAL_ERROR "the native program wrote no file for '${input_text}'")
endif()
if(NOT native_files STREQUAL target_files)
  message(FATAL_ERROR "the native program wrote '${native_files}', the target's '${target_files}'")
endif()
foreach(name IN LISTS native_files)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                          "${WORK_DIR}/native/${name}" "${WORK_DIR}/target/${name}"
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${name} differs for '${input_text}': ${WORK_DIR}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
