// Test-only reading of a binary glTF file through tinygltf's loader: the one
// primitive's arrays, the bounds of its positions and its texture's bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct ReadMesh {
    std::vector<std::array<float, 3>> Positions;
    std::vector<std::array<float, 3>> Normals;
    std::vector<std::array<float, 2>> TexCoords;
    std::vector<std::uint32_t> Indices;
    std::array<double, 3> Min{}, Max{};  // what the file records of the positions
    std::string TextureType;             // the image's media type
    std::vector<unsigned char> Texture;  // the image's bytes
    std::int32_t Meshes = 0, Primitives = 0, Materials = 0, Images = 0;
};

// Reads a GLB file with one mesh of one triangle primitive whose material's
// base colour is an image in the binary buffer; throws std::runtime_error
// with the loader's message when it does not load or holds something else.
ReadMesh ReadGlb(const std::vector<unsigned char>& bytes);

}  // namespace testsupport
