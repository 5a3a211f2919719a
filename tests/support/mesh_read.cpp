// The loader takes the whole file; each accessor is then read from its view,
// little-endian as glTF stores it.
#include "support/mesh_read.hpp"

#include <tiny_gltf.h>

#include <bit>
#include <cstddef>
#include <stdexcept>

namespace testsupport {

namespace {

// The loader is built without an image decoder: keep the image's bytes.
bool KeepBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
               const unsigned char* bytes, int size, void*) {
    // Returning true lets the load go on. The image then holds its encoded bytes, not pixels, and
    // ReadGlb hands them out as Texture.
    image->image.assign(bytes, bytes + size);
    return true;
}

// The text given completes a sentence that starts with "the mesh", so callers pass a predicate
// such as "has no material".
void Require(bool holds, const std::string& what) {
    if (!holds) throw std::runtime_error("the mesh " + what);
}

// The 32-bit words of accessor, components per element each.
template <class T, std::size_t N>
std::vector<std::array<T, N>> Words(const tinygltf::Model& model, int index, int component) {
    // An absent accessor has index -1, which the cast turns into a huge number that at() refuses
    // with an exception.
    const tinygltf::Accessor& accessor = model.accessors.at(static_cast<std::size_t>(index));
    Require(accessor.componentType == component, "has an accessor of another component type");
    Require(tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type)) ==
                static_cast<int>(N),
            "has an accessor of another type");
    const tinygltf::BufferView& view =
        model.bufferViews.at(static_cast<std::size_t>(accessor.bufferView));
    // A stride of 0 means the elements are tightly packed, which the fixed step of 4 * N bytes
    // below depends on.
    Require(view.byteStride == 0, "interleaves its arrays");
    const std::vector<unsigned char>& data = model.buffers.at(static_cast<std::size_t>(view.buffer)).data;
    const std::size_t first = view.byteOffset + accessor.byteOffset;
    // Both sides count from the start of the buffer. Ten elements of three floats need 4 * 3 * 10
    // = 120 bytes between first and the end of the view.
    Require(first + 4 * N * accessor.count <= view.byteOffset + view.byteLength,
            "has an accessor past its view");
    std::vector<std::array<T, N>> words(accessor.count);
    for (std::size_t e = 0; e < accessor.count; ++e) {
        for (std::size_t c = 0; c < N; ++c) {
            // With N = 3, component 1 of element 2 lies 4 * (3 * 2 + 1) = 28 bytes after first.
            const std::size_t at = first + 4 * (N * e + c);
            // Shifting the bytes together gives the same word whatever the byte order of the host:
            // 00 00 80 3F becomes 0x3F800000, which is 1.0 as a float.
            const std::uint32_t word = std::uint32_t{data.at(at)} | std::uint32_t{data.at(at + 1)} << 8 |
                                       std::uint32_t{data.at(at + 2)} << 16 |
                                       std::uint32_t{data.at(at + 3)} << 24;
            // Keeps the bits unchanged and compiles only when T is four bytes wide, so a wider
            // type cannot slip in.
            words[e][c] = std::bit_cast<T>(word);
        }
    }
    return words;
}

}  // namespace

ReadMesh ReadGlb(const std::vector<unsigned char>& bytes) {
    tinygltf::TinyGLTF loader;
    // Has to be set before the load, because the loader calls it while it parses the images.
    loader.SetImageLoader(KeepBytes, nullptr);
    tinygltf::Model model;
    std::string error, warning;
    const bool loaded = loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(),
                                                    static_cast<unsigned>(bytes.size()));
    // A warning counts as a failure too, so a file that loads with complaints is refused.
    Require(loaded && warning.empty(), "does not load: " + error + warning);
    ReadMesh mesh;
    mesh.Meshes = static_cast<std::int32_t>(model.meshes.size());
    mesh.Materials = static_cast<std::int32_t>(model.materials.size());
    mesh.Images = static_cast<std::int32_t>(model.images.size());
    // Also guards the access to meshes[0] just below; the primitive count does the same for
    // primitives[0].
    Require(mesh.Meshes == 1, "holds no mesh or more than one");
    const std::vector<tinygltf::Primitive>& primitives = model.meshes[0].primitives;
    mesh.Primitives = static_cast<std::int32_t>(primitives.size());
    Require(mesh.Primitives == 1, "holds no primitive or more than one");
    const tinygltf::Primitive& primitive = primitives[0];
    Require(primitive.mode == TINYGLTF_MODE_TRIANGLES, "is not made of triangles");
    // Gives the accessor index of a named attribute, or throws with the name in the message.
    const auto attribute = [&](const char* name) {
        const auto found = primitive.attributes.find(name);
        Require(found != primitive.attributes.end(), std::string("has no ") + name);
        return found->second;
    };
    mesh.Positions = Words<float, 3>(model, attribute("POSITION"), TINYGLTF_COMPONENT_TYPE_FLOAT);
    mesh.Normals = Words<float, 3>(model, attribute("NORMAL"), TINYGLTF_COMPONENT_TYPE_FLOAT);
    mesh.TexCoords = Words<float, 2>(model, attribute("TEXCOORD_0"), TINYGLTF_COMPONENT_TYPE_FLOAT);
    // Words yields arrays of one element here, which the binding unwraps into a flat list. Only
    // 32-bit indices pass; the 16-bit ones glTF also allows are refused.
    for (const auto& [index] :
         Words<std::uint32_t, 1>(model, primitive.indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
        mesh.Indices.push_back(index);
    // Plain indexing is enough, as Words has already looked this accessor up through at().
    const tinygltf::Accessor& positions =
        model.accessors[static_cast<std::size_t>(attribute("POSITION"))];
    Require(positions.minValues.size() == 3 && positions.maxValues.size() == 3,
            "records no bounds of its positions");
    // Copied as the file records them, not worked out from Positions, so a caller can set one
    // against the other.
    for (std::size_t i = 0; i < 3; ++i) {
        mesh.Min[i] = positions.minValues[i];
        mesh.Max[i] = positions.maxValues[i];
    }
    Require(primitive.material >= 0, "has no material");
    const tinygltf::Material& material = model.materials[static_cast<std::size_t>(primitive.material)];
    const int texture = material.pbrMetallicRoughness.baseColorTexture.index;
    Require(texture >= 0, "has no base colour texture");
    // The path runs from material to texture to source to image; at() throws if a texture names no
    // source.
    const int source = model.textures.at(static_cast<std::size_t>(texture)).source;
    const tinygltf::Image& image = model.images.at(static_cast<std::size_t>(source));
    // An image given by a URI has no buffer view and leaves this at -1.
    Require(image.bufferView >= 0, "keeps its image outside the binary buffer");
    mesh.TextureType = image.mimeType;
    mesh.Texture = image.image;
    return mesh;
}

}  // namespace testsupport
