// The glTF library's code, compiled here once (its options are those of
// cmake/Gltf.cmake).
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
