# brenmoor_add_library(NAME SOURCES ... [LINK lib ...]) adds the static
# library NAME and, for the reference build, NAME_literal, which evaluates
# every truncation literally in extended precision. The literal variant links
# the literal variant of every library in LINK that has one, and is built only
# when something needs it.
function(brenmoor_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  set(literal_links)
  foreach(lib IN LISTS ARG_LINK)
    if(TARGET ${lib}_literal)
      list(APPEND literal_links ${lib}_literal)
    else()
      list(APPEND literal_links ${lib})
    endif()
  endforeach()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE brenmoor_warnings brenmoor_numeric)
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>)
  add_library(${name}_literal STATIC EXCLUDE_FROM_ALL ${ARG_SOURCES})
  target_link_libraries(${name}_literal PUBLIC ${literal_links}
                        PRIVATE brenmoor_warnings brenmoor_numeric)
  target_include_directories(${name}_literal PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${name}_literal PRIVATE BRENMOOR_LITERAL_ONLY=1)
endfunction()
