# Runs the native program and the target's with the same options, each in a
# directory of its own, and compares every file they write byte for byte.
#   NATIVE   the native x86-64 program
#   TARGET   the target's command, its words separated by |
#   OPTIONS  the options, separated by |
#   FILES    the files the options write, separated by |
#   WORK_DIR a directory for this case, emptied first
string(REPLACE "|" ";" target "${TARGET}")
string(REPLACE "|" ";" options "${OPTIONS}")
string(REPLACE "|" ";" files "${FILES}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/native" "${WORK_DIR}/target")

foreach(side native target)
  if(side STREQUAL "native")
    set(command "${NATIVE}")
  else()
    set(command ${target})
  endif()
  execute_process(COMMAND ${command} ${options}
                  WORKING_DIRECTORY "${WORK_DIR}/${side}"
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${side} program failed (${status}) on '${options}': ${errors}")
  endif()
endforeach()

foreach(name IN LISTS files)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                          "${WORK_DIR}/native/${name}" "${WORK_DIR}/target/${name}"
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${name} for '${options}' differs: ${WORK_DIR}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
