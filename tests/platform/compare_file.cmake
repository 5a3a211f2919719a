# Runs the native program and the target's on the same answers, each in a
# directory of its own, and compares their files byte for byte.
#   NATIVE   the native x86-64 program
#   TARGET   the target's command, its words separated by |
#   ANSWERS  the eight numeric answers
#   WORK_DIR a directory for this answer set, emptied first
string(REPLACE "|" ";" target "${TARGET}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/native" "${WORK_DIR}/target")
file(WRITE "${WORK_DIR}/answers.txt" "${ANSWERS} planet\n")

foreach(side native target)
  if(side STREQUAL "native")
    set(command "${NATIVE}")
  else()
    set(command ${target})
  endif()
  execute_process(COMMAND ${command}
                  INPUT_FILE "${WORK_DIR}/answers.txt"
                  WORKING_DIRECTORY "${WORK_DIR}/${side}"
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${side} program failed (${status}) on '${ANSWERS}': ${errors}")
  endif()
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                        "${WORK_DIR}/native/planet.gif" "${WORK_DIR}/target/planet.gif"
                RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "the files for '${ANSWERS}' differ: ${WORK_DIR}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
