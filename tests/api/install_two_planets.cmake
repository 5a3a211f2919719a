# Builds projects against an installed library and runs them: examples/ and
# the consumer of every library call (consumer/) with find_package(Brenmoor),
# neither setting a C++ standard, and the consumer again with the flags of
# pkg-config (--static for an archive). Checks that two_planets writes the
# program's files for two answer sets and refuses bad arguments with exit 2,
# that heights writes the program's heightmap and prints its heights, and
# that every file of each consumer is the program's.
#   cmake -DWORK_DIR=... -DLINKAGE=static|shared -DMAJOR=...
#         (-DBUILD_DIR=... -DCONFIG=... | -DPREFIX=... [-DSYSROOT=...])
#         -DEXAMPLES_DIR=... -DCONSUMER_DIR=... -DGENERATOR=... -DCXX_COMPILER=...
#         -DCXX_FLAGS=... -DLINK_FLAGS=... -DBRENMOOR_EXE=... -DPALETTE=a.gpl
#         -P install_two_planets.cmake
# BUILD_DIR is installed into WORK_DIR/prefix first; PREFIX is an install
# already made, SYSROOT the root it was unpacked into (pkg-config's sysroot).
cmake_minimum_required(VERSION 3.25)

# Runs the command, failing the test unless it exits with status 0.
function(run_checked)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: exit ${status}\n${out}\n${err}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
if(BUILD_DIR)
  set(PREFIX "${WORK_DIR}/prefix")
  set(config_option)
  if(CONFIG)
    set(config_option --config "${CONFIG}")
  endif()
  run_checked("${CMAKE_COMMAND}" --install "${BUILD_DIR}" ${config_option} --prefix "${PREFIX}")
endif()
foreach(project examples consumer)
  string(TOUPPER "${project}" upper)
  run_checked("${CMAKE_COMMAND}" -S "${${upper}_DIR}" -B "${WORK_DIR}/${project}" -G "${GENERATOR}"
              -DCMAKE_BUILD_TYPE=Release "-DCMAKE_PREFIX_PATH=${PREFIX}"
              "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
              "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
  run_checked("${CMAKE_COMMAND}" --build "${WORK_DIR}/${project}")
endforeach()

# The consumer built by hand with pkg-config's flags; a C++20 compiler is
# the header's one demand that pkg-config cannot carry.
file(GLOB_RECURSE pc_file "${PREFIX}/brenmoor.pc")
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} "${pc_dir}")
if(SYSROOT)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "${SYSROOT}")
endif()
set(static_option)
if(LINKAGE STREQUAL "static")
  set(static_option --static)
endif()
execute_process(COMMAND pkg-config --cflags --libs ${static_option} brenmoor
                RESULT_VARIABLE status OUTPUT_VARIABLE pc_flags OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pkg-config --cflags --libs ${static_option} brenmoor: exit ${status}")
endif()
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(compile_flags UNIX_COMMAND "${CXX_FLAGS} ${LINK_FLAGS}")
set(pc_consumer "${WORK_DIR}/consumer_pkg_config")
run_checked("${CXX_COMPILER}" -std=c++20 ${compile_flags} "${CONSUMER_DIR}/consumer.cpp"
            ${pc_flags} -o "${pc_consumer}")

# Each consumer links the library as installed: the shared one by its
# SONAME, which the one built by hand finds through LD_LIBRARY_PATH.
set(consumers "${WORK_DIR}/consumer/consumer" "${pc_consumer}")
set(run_env "${CMAKE_COMMAND}" -E env "LD_LIBRARY_PATH=${pc_dir}/..")
foreach(consumer IN LISTS consumers)
  execute_process(COMMAND readelf -d "${consumer}" OUTPUT_VARIABLE dynamic)
  string(FIND "${dynamic}" "[libbrenmoor.so.${MAJOR}]" needs_shared)
  set(linked shared)
  if(needs_shared EQUAL -1)
    set(linked static)
  endif()
  if(NOT linked STREQUAL LINKAGE)
    message(FATAL_ERROR "${consumer} links the ${linked} library, not the ${LINKAGE}:\n${dynamic}")
  endif()
endforeach()

# Fails the test unless the two files hold the same bytes.
function(expect_same_file made expected)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${made}" "${expected}"
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${made} is not the program's ${expected}")
  endif()
endfunction()

# heights: the program's PNG heightmap, and the three heights its PGM records.
set(dir "${WORK_DIR}/heights")
file(MAKE_DIRECTORY "${dir}")
execute_process(COMMAND "${WORK_DIR}/examples/heights" 17 60 400 example.png
                WORKING_DIRECTORY "${dir}" RESULT_VARIABLE status OUTPUT_VARIABLE printed)
set(answers --seed 17 --height 60 --iterations 400)
run_checked("${BRENMOOR_EXE}" ${answers} --heightmap program.png
            WORKING_DIRECTORY "${dir}")
run_checked("${BRENMOOR_EXE}" ${answers} --heightmap program.pgm
            WORKING_DIRECTORY "${dir}")
expect_same_file("${dir}/example.png" "${dir}/program.png")
file(STRINGS "${dir}/program.pgm" comment LIMIT_COUNT 2 REGEX "^# ")
string(REGEX REPLACE "^# MinHeight (-?[0-9]+) SeaLevel (-?[0-9]+) MaxHeight (-?[0-9]+).*"
       "lowest \\1, sea level \\2, highest \\3\n" expected "${comment}")
if(NOT status EQUAL 0 OR NOT printed STREQUAL expected)
  message(FATAL_ERROR "heights: exit ${status}, printed \"${printed}\", expected \"${expected}\"")
endif()

# consumer: every call, each file against the program's.
set(dir "${WORK_DIR}/consumer_run")
file(MAKE_DIRECTORY "${dir}/program")
set(answers --seed 23 --height 70 --iterations 600 --water 55 --ice 15)
set(program "${BRENMOOR_EXE}" ${answers})
run_checked(${program} --projection square -o program/square.png
            --heightmap program/square-heights.png
            WORKING_DIRECTORY "${dir}")
run_checked(${program} --heightmap program/square-heights.pgm --heightmap-scale steps
            WORKING_DIRECTORY "${dir}")
run_checked(${program} --heightmap program/square-heights.r16 WORKING_DIRECTORY "${dir}")
run_checked(${program} --heightmap program/square-heights.tif --texture program/square-texture.png
            --normal-map program/square-normals.png --relief 2.5 WORKING_DIRECTORY "${dir}")
run_checked(${program} --palette "${PALETTE}" --shade --texture program/square-texture-shaded.png
            WORKING_DIRECTORY "${dir}")
run_checked(${program} --projection square --shade --relief 0.5 -o program/square-shaded.png
            WORKING_DIRECTORY "${dir}")
run_checked(${program} --projection orthographic-np --rotation 30 --palette "${PALETTE}"
            -o program/globe-palette.gif WORKING_DIRECTORY "${dir}")
run_checked(${program} --projection orthographic-np --rotation 30 -o program/globe.gif
            WORKING_DIRECTORY "${dir}")
run_checked(${program} --projection spherical --rotation 10 --frames 6 --delay 12
            -o program/turning.gif WORKING_DIRECTORY "${dir}")
foreach(consumer IN LISTS consumers)
  run_checked(${run_env} "${consumer}" 23 70 600 55 15 program/square-heights.pgm "${PALETTE}"
              WORKING_DIRECTORY "${dir}")
  foreach(name square.png square-heights.png square-heights.pgm square-heights.r16
               square-heights.tif square-texture.png square-normals.png
               square-texture-shaded.png square-shaded.png globe.gif globe-palette.gif
               turning.gif)
    expect_same_file("${dir}/${name}" "${dir}/program/${name}")
    file(REMOVE "${dir}/${name}")
  endforeach()
endforeach()
set(two_planets "${WORK_DIR}/examples/two_planets")

# seed, map height, iterations, water, ice, rotation, colour mode, projection:
# a Mercator map with ice caps and a two-colour disc of odd height.
set(words_a "31 90 700 60 12 45 0 1")
set(words_b "32 77 500 40 0 300 1 8")

separate_arguments(arguments UNIX_COMMAND "${words_a} ${words_b}")
file(MAKE_DIRECTORY "${WORK_DIR}/run")
run_checked("${two_planets}" ${arguments} WORKING_DIRECTORY "${WORK_DIR}/run")
foreach(planet a b)
  set(dir "${WORK_DIR}/program_${planet}")
  set(words "${words_${planet}}")
  file(MAKE_DIRECTORY "${dir}")
  file(WRITE "${dir}/answers.txt" "${words} out\n")
  run_checked("${BRENMOOR_EXE}" INPUT_FILE "${dir}/answers.txt" WORKING_DIRECTORY "${dir}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/run/${planet}.gif"
                          "${dir}/out.gif" RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${planet}.gif is not the program's file for ${words}")
  endif()
endforeach()

# Bad arguments: each gets a message and exit 2, and no file is written.
set(bad_arguments
  "31 90 700 60 12 45 0"                           # too few
  "${words_a} ${words_b} 1"                        # too many
  "x 90 700 60 12 45 0 1 ${words_b}"               # a word that is not a number
  "31 90 700 60 12 45 0 1.5 ${words_b}"            # not a whole number
  "${words_a} 32 0 500 40 0 300 1 8"               # map height out of range
  "${words_a} 32 77 500 40 0 361 1 8"              # rotation out of range
  "31 90 700 60 12 45 0 9 ${words_b}"              # no such projection
  "31 90 700 60 12 45 0 99999999999 ${words_b}"    # past 32 bits
)
set(case 0)
foreach(words IN LISTS bad_arguments)
  math(EXPR case "${case} + 1")
  set(dir "${WORK_DIR}/bad_${case}")
  file(MAKE_DIRECTORY "${dir}")
  separate_arguments(arguments UNIX_COMMAND "${words}")
  execute_process(COMMAND "${two_planets}" ${arguments} WORKING_DIRECTORY "${dir}"
                  RESULT_VARIABLE status ERROR_VARIABLE err)
  file(GLOB written "${dir}/*")
  if(NOT status EQUAL 2 OR err STREQUAL "" OR written)
    message(FATAL_ERROR "two_planets ${words}: exit ${status}, message \"${err}\", "
                        "files \"${written}\"; expected exit 2, a message and no file")
  endif()
endforeach()
