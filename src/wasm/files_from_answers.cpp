// The files of one run, each written by the driver into a memory stream.
#include "wasm/files_from_answers.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace web {

namespace {

// Keeps the bytes of every file in the files the run's products name.
class MemorySink final : public driver::Sink {
public:
    // Targets holds pointers to members of files, one per product, so files must outlive the sink
    // and stay where it is while the run lasts.
    MemorySink(Files& files, std::vector<std::vector<unsigned char>*> targets)
        : Made(files), Targets(std::move(targets)) {}

    // Item.Product is the index of a product in the run's list, and Targets is in that same order,
    // so it picks the vector to fill.
    world::Result Put(const driver::FileItem& item, const driver::Content& content) override {
        std::vector<unsigned char>& file = *Targets[item.Product];
        char* data = nullptr;
        std::size_t size = 0;
        std::FILE* fp = open_memstream(&data, &size);
        if (fp == nullptr) return world::Result::OutOfMemory;
        world::Result result = content(fp);
        // Closing flushes the stream and settles data and size, so neither may be read before it.
        // A failed close counts as a write error only when content succeeded; an earlier failure
        // keeps its own result.
        const bool closed = std::fclose(fp) == 0;
        // The stream allocates its buffer with malloc and may move it until closed, so ownership
        // is taken only now, and every return below frees it.
        const std::unique_ptr<char, decltype(&std::free)> owner(data, &std::free);
        if (result == world::Result::Done && !closed) result = world::Result::WriteError;
        if (result != world::Result::Done) {
            Made.Error = FailureText(item, result);
            return result;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(data);
        file.assign(bytes, bytes + size);
        return world::Result::Done;
    }

    // The module's words for a failure.
    std::string FailureText(const driver::FileItem& item, world::Result result) const {
        if (result != world::Result::WriteError) return "out of memory";
        // The target's address is compared rather than the product's kind, because the PNG and the
        // GIF are both of kind Picture.
        if (Targets[item.Product] == &Made.Heightmap) return "the heightmap could not be written";
        if (Targets[item.Product] == &Made.Texture) return "the texture could not be written";
        if (Targets[item.Product] == &Made.NormalMap) return "the normal map could not be written";
        if (Targets[item.Product] == &Made.Mesh) return "the mesh could not be written";
        if (Targets[item.Product] == &Made.Png) return "the PNG could not be written";
        return "the GIF could not be written";
    }

private:
    Files& Made;
    std::vector<std::vector<unsigned char>*> Targets;  // per product
};

}  // namespace

Files FilesFromAnswers(const FileAnswers& answers, Wanted wanted) {
    Files files;
    std::vector<driver::Product> products;
    std::vector<std::vector<unsigned char>*> targets;
    // Adds to both lists in one step, so that entry i of targets is the vector for entry i of
    // products.
    const auto want = [&](driver::ProductKind kind, driver::FileFormat format,
                          std::vector<unsigned char>& bytes) {
        products.push_back({kind, format});
        targets.push_back(&bytes);
    };
    if (wanted.Heightmap) want(driver::ProductKind::Heightmap, answers.Heightmap, files.Heightmap);
    if (wanted.NormalMap)
        want(driver::ProductKind::NormalMap, driver::FileFormat::Png, files.NormalMap);
    if (wanted.Texture) want(driver::ProductKind::Texture, driver::FileFormat::Png, files.Texture);
    if (wanted.Mesh) want(driver::ProductKind::Mesh, driver::FileFormat::Glb, files.Mesh);
    if (wanted.Png) want(driver::ProductKind::Picture, driver::FileFormat::Png, files.Png);
    if (wanted.Gif) want(driver::ProductKind::Picture, driver::FileFormat::Gif, files.Gif);
    // One seed is a range with equal ends: seed 42 gives {42, 42}.
    const driver::SeedRange seeds[] = {{answers.Planet.Seed, answers.Planet.Seed}};
    const world::ProjectionType projections[] = {answers.View.ProjectionType};
    driver::RunDescription run;
    run.Planet = answers.Planet;
    run.Seeds = seeds;
    run.Projections = projections;
    run.Rotation = answers.View.ScrollDegrees;
    run.Frames = answers.Frames;
    run.Delay = answers.Delay;
    run.Products = products;
    run.Scale = answers.Scale;
    run.Look = answers.Look;
    run.MeshDetail = answers.MeshDetail;
    MemorySink sink(files, std::move(targets));
    const world::Result result = driver::Run(run, sink);
    // An error worded by the sink is kept. This fills in for failures that set none, such as a
    // memory stream that could not be opened.
    if (result != world::Result::Done && files.Error.empty()) files.Error = "out of memory";
    // Files finished before the failure are dropped, so a caller gets either bytes or an error,
    // not both.
    if (!files.Error.empty()) return Files{.Error = files.Error};
    return files;
}

}  // namespace web
