// The mesh through tinygltf: the sphere's arrays and the texture's PNG in the
// file's binary buffer, little-endian as glTF stores them, and the
// description of the scene around them.
#include "export/mesh.hpp"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <ostream>
#include <streambuf>
#include <vector>

#include "export/heightmap.hpp"
#include "export/png_writer.hpp"
#include "export/texture.hpp"
#include "world/numeric.hpp"

namespace exports {

namespace {

using Bytes = std::vector<unsigned char>;

// Hands every byte to a C stream, whose error flag keeps any failure.
class FileOutput : public std::streambuf {
public:
    explicit FileOutput(std::FILE* fp) : File(fp) {}

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), File));
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return std::fputc(c, File) == EOF ? traits_type::eof() : c;
    }

private:
    std::FILE* File;
};

// Appends the texture, the colour of every map cell as an RGB PNG, to bytes.
world::Result AppendTexture(const pipeline::Planet& planet, const MeshOptions& options,
                            const world::Execution& work, Bytes& bytes) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* memory = open_memstream(&data, &size);
    if (memory == nullptr) return world::Result::OutOfMemory;
    const world::Result written = WriteTexture(memory, planet, options.Colours, options.Shade,
                                               {.Threads = work.Threads, .Reports = {}, .Pool = work.Pool});
    const bool closed = std::fclose(memory) == 0;
    if (written == world::Result::Done && closed) bytes.insert(bytes.end(), data, data + size);
    std::free(data);
    if (written != world::Result::Done) return written;
    return closed ? world::Result::Done : world::Result::OutOfMemory;
}

// Moves values to the end of bytes, four bytes each, the least significant
// first.
template <class T>
void AppendWords(heap::Block<T>& values, Bytes& bytes) {
    static_assert(sizeof(T) == 4);
    std::size_t at = bytes.size();
    bytes.resize(at + 4 * values.size());
    for (const T value : values) {
        const auto word = world::BitCast<std::uint32_t>(value);
        for (std::uint32_t shift = 0; shift < 32; shift += 8)
            bytes[at++] = static_cast<unsigned char>(word >> shift);
    }
    values.Release();
}

// A view of the buffer from offset up to its end; target 0 for none.
int AddView(tinygltf::Model& model, std::size_t offset, int target) {
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = offset;
    view.byteLength = model.buffers[0].data.size() - offset;
    view.target = target;
    model.bufferViews.push_back(view);
    return static_cast<int>(model.bufferViews.size() - 1);
}

int AddAccessor(tinygltf::Model& model, int view, int component, int type, std::size_t count) {
    tinygltf::Accessor accessor;
    accessor.bufferView = view;
    accessor.componentType = component;
    accessor.type = type;
    accessor.count = count;
    model.accessors.push_back(accessor);
    return static_cast<int>(model.accessors.size() - 1);
}

// The least and the greatest of each coordinate, which glTF asks of positions.
void SetBounds(tinygltf::Accessor& accessor, const heap::Block<float>& positions) {
    accessor.minValues.assign(3, std::numeric_limits<double>::infinity());
    accessor.maxValues.assign(3, -std::numeric_limits<double>::infinity());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const auto value = static_cast<double>(positions[i]);
        accessor.minValues[i % 3] = std::min(accessor.minValues[i % 3], value);
        accessor.maxValues[i % 3] = std::max(accessor.maxValues[i % 3], value);
    }
}

// The sphere's arrays, one view and accessor each, then the texture. Each
// array is released once in the buffer.
world::Result PutBuffer(SphereMesh& sphere, const pipeline::Planet& planet,
                        const MeshOptions& options, const world::Execution& work, tinygltf::Model& model,
                        tinygltf::Primitive& primitive) {
    model.buffers.emplace_back();
    Bytes& bytes = model.buffers[0].data;
    bytes.reserve(4 * (sphere.Positions.size() + sphere.Normals.size() + sphere.TexCoords.size() +
                       sphere.Indices.size()));
    const std::size_t vertices = sphere.Vertices();
    const std::size_t index_count = sphere.Indices.size();
    struct Attribute {
        const char* Name;
        heap::Block<float>& Values;
        int Type;
    };
    for (const Attribute& attribute : {Attribute{"POSITION", sphere.Positions, TINYGLTF_TYPE_VEC3},
                                       Attribute{"NORMAL", sphere.Normals, TINYGLTF_TYPE_VEC3},
                                       Attribute{"TEXCOORD_0", sphere.TexCoords, TINYGLTF_TYPE_VEC2}}) {
        const int accessor = AddAccessor(model, static_cast<int>(model.bufferViews.size()),
                                         TINYGLTF_COMPONENT_TYPE_FLOAT, attribute.Type, vertices);
        if (&attribute.Values == &sphere.Positions)
            SetBounds(model.accessors.back(), sphere.Positions);
        const std::size_t offset = bytes.size();
        AppendWords(attribute.Values, bytes);
        AddView(model, offset, TINYGLTF_TARGET_ARRAY_BUFFER);
        primitive.attributes[attribute.Name] = accessor;
    }
    const std::size_t indices = bytes.size();
    AppendWords(sphere.Indices, bytes);
    primitive.indices =
        AddAccessor(model, AddView(model, indices, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, index_count);
    const std::size_t texture = bytes.size();
    const world::Result appended = AppendTexture(planet, options, work, bytes);
    if (appended != world::Result::Done) return appended;
    tinygltf::Image image;
    image.name = "texture";
    image.bufferView = AddView(model, texture, 0);
    image.mimeType = "image/png";
    model.images.push_back(image);
    return world::Result::Done;
}

// The texture's sampler, the material and the scene of one node.
void PutScene(tinygltf::Model& model, tinygltf::Primitive& primitive) {
    tinygltf::Sampler sampler;
    sampler.magFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;  // a cell's colour up to its edges
    sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
    sampler.wrapS = TINYGLTF_TEXTURE_WRAP_REPEAT;  // the columns go round the planet
    sampler.wrapT = TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
    model.samplers.push_back(sampler);
    tinygltf::Texture texture;
    texture.sampler = 0;
    texture.source = 0;
    model.textures.push_back(texture);
    tinygltf::Material material;
    material.name = "planet";
    material.pbrMetallicRoughness.baseColorTexture.index = 0;
    material.pbrMetallicRoughness.metallicFactor = 0;
    material.pbrMetallicRoughness.roughnessFactor = 1;
    model.materials.push_back(material);
    primitive.material = 0;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh mesh;
    mesh.name = "planet";
    mesh.primitives.push_back(primitive);
    model.meshes.push_back(mesh);
    tinygltf::Node node;
    node.name = "planet";
    node.mesh = 0;
    model.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes.push_back(0);
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    model.asset.version = "2.0";
    model.asset.generator = "Brenmoor";
}

world::Result WriteModel(std::FILE* fp, SphereMesh& sphere, const pipeline::Planet& planet,
                         const MeshOptions& options, const world::Execution& work) {
    tinygltf::Model model;
    tinygltf::Primitive primitive;
    const world::Result buffered = PutBuffer(sphere, planet, options, work, model, primitive);
    if (buffered != world::Result::Done) return buffered;
    PutScene(model, primitive);
    FileOutput output(fp);
    std::ostream stream(&output);
    tinygltf::TinyGLTF gltf;
    gltf.WriteGltfSceneToStream(&model, stream, false, true);
    return Finished(fp, work.Reports);
}

}  // namespace

world::Result WriteMesh(std::FILE* fp, const pipeline::Planet& planet, const MeshOptions& options,
                        const world::Execution& work) {
    const HeightRange range = RangeOf(planet);
    const SurfaceRelief relief{.Heights = pipeline::HeightsOf(planet),
                               .Lowest = range.Lowest,
                               .SeaLevel = range.SeaLevel,
                               .Highest = range.Highest,
                               .Exaggeration = options.Relief};
    // The sphere, then the file: two steps of the stage Writing.
    if (!work.Reports(world::Stage::Writing, 0, 2)) return world::Result::Cancelled;
    SphereMesh sphere;
    const world::Result built = BuildSphereMesh(options.Detail, relief, sphere);
    if (built != world::Result::Done) return built;
    if (!work.Reports(world::Stage::Writing, 1, 2)) return world::Result::Cancelled;
    // tinygltf's model and its copy of the buffer live in the standard containers.
    try {
        return WriteModel(fp, sphere, planet, options, work);
    } catch (const std::bad_alloc&) {
        return world::Result::OutOfMemory;
    }
}

}  // namespace exports
