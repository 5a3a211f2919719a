# The folders of src/ form one line: each includes only the folders before
# it, and the front ends reach the core only through the driver.
#   cmake -DSOURCE_DIR=... -P layers.cmake
cmake_minimum_required(VERSION 3.25)

# What each folder may include besides itself; "pipeline/planet.hpp" alone
# of the pipeline for the file writers, which read a planet but never run one.
set(allowed_world "")
set(allowed_terrain world)
set(allowed_projection world)
set(allowed_gif world)
set(allowed_pipeline world terrain projection gif)
set(allowed_export world pipeline/planet.hpp)
set(allowed_driver world pipeline export)
set(allowed_output_file world)
set(allowed_host world driver output_file)
set(allowed_cli world driver output_file host)
set(allowed_api world driver brenmoor)
set(allowed_wasm world driver)
set(allowed_python world host)

set(faults "")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.cpp"
     "${SOURCE_DIR}/src/*.hpp")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  if(NOT folder STREQUAL source AND NOT DEFINED allowed_${folder})
    string(APPEND faults "\n  src/${folder}: a folder with no place in the line of layers.cmake")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${source}" includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" included "${header}")
    if(included STREQUAL folder OR included IN_LIST allowed_${folder} OR
       header IN_LIST allowed_${folder})
      continue()
    endif()
    string(APPEND faults "\n  src/${source} includes ${header}")
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "includes out of line:${faults}")
endif()
