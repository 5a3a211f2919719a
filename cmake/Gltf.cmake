# The glTF library: Debian's tinygltf header and the nlohmann JSON headers it
# includes, all architecture-independent. They are copied into the build, so
# that a cross build takes them without the host's other headers; the
# library's code is compiled once, in src/export/gltf_library.cpp.
find_file(BRENMOOR_TINYGLTF_HEADER tiny_gltf.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          NO_DEFAULT_PATH)
find_path(BRENMOOR_NLOHMANN_JSON_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          NO_DEFAULT_PATH)
if(NOT BRENMOOR_TINYGLTF_HEADER OR NOT BRENMOOR_NLOHMANN_JSON_DIR)
  message(FATAL_ERROR "the mesh writer needs tinygltf and nlohmann-json: "
                      "apt-get install libtinygltf-dev nlohmann-json3-dev (scripts/ensure-deps build)")
endif()
set(gltf_include ${CMAKE_BINARY_DIR}/gltf-include)
file(COPY ${BRENMOOR_TINYGLTF_HEADER} DESTINATION ${gltf_include})
file(COPY ${BRENMOOR_NLOHMANN_JSON_DIR}/nlohmann DESTINATION ${gltf_include})
add_library(brenmoor_gltf INTERFACE)
# Not our code: its warnings are not ours to fix.
target_include_directories(brenmoor_gltf SYSTEM INTERFACE ${gltf_include})
# Without its image decoder and encoder, in every file that includes it: the
# texture is our own PNG, kept in the binary buffer.
target_compile_definitions(brenmoor_gltf INTERFACE
  TINYGLTF_NO_STB_IMAGE TINYGLTF_NO_STB_IMAGE_WRITE TINYGLTF_NO_EXTERNAL_IMAGE)
