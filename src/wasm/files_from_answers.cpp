// The files of one run, each written through the core's own writers into a
// memory stream.
#include "wasm/files_from_answers.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "export/picture_png.hpp"
#include "pipeline/run_sequence.hpp"

namespace web {

namespace {

// The bytes that write puts into a stream, or none when it or the stream failed.
template <class Write>
std::optional<std::vector<unsigned char>> Captured(Write write) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* fp = open_memstream(&data, &size);
    if (fp == nullptr) return std::nullopt;
    const bool written = write(fp);
    const bool closed = std::fclose(fp) == 0;
    const std::unique_ptr<char, decltype(&std::free)> owner(data, &std::free);
    if (!written || !closed) return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}

bool Written(gif::WriteResult result) { return result == gif::WriteResult::Written; }

Files Failure(const char* reason) { return Files{.Error = reason}; }

}  // namespace

Files FilesFromAnswers(const FileAnswers& answers) {
    constexpr const char* MemoryText = "out of memory";
    Files files;
    pipeline::Planet planet;
    if (pipeline::BuildHeights(planet, answers.Planet, answers.View.ProjectionType) !=
        pipeline::SetUpError::None)
        return Failure(MemoryText);
    if (!answers.GifOnly) {
        auto heightmap = Captured(
            [&](std::FILE* fp) { return exports::WriteHeightmap(fp, planet, answers.Heightmap); });
        if (!heightmap) return Failure("the heightmap could not be written");
        files.Heightmap = std::move(*heightmap);
    }
    if (pipeline::ColourWorldMap(planet) != pipeline::SetUpError::None) return Failure(MemoryText);
    pipeline::Picture picture;
    if (pipeline::DrawPicture(planet, answers.View, picture) != pipeline::SetUpError::None)
        return Failure(MemoryText);
    if (!answers.GifOnly) {
        auto png = Captured([&](std::FILE* fp) { return exports::WritePicturePng(fp, picture); });
        if (!png) return Failure("the PNG could not be written");
        files.Png = std::move(*png);
    }
    auto gif = Captured([&](std::FILE* fp) {
        if (answers.Frames == 0) return Written(pipeline::WritePicture(fp, picture));
        return Written(
            pipeline::WriteAnimation(fp, planet, answers.View, answers.Frames, answers.Delay));
    });
    if (!gif) return Failure("the GIF could not be written");
    files.Gif = std::move(*gif);
    return files;
}

}  // namespace web
