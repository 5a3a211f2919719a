// The files of one run, each written through the core's own writers into a
// memory stream.
#include "wasm/files_from_answers.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "export/picture_png.hpp"
#include "pipeline/run_sequence.hpp"

namespace web {

namespace {

// Puts the bytes that write gives a stream into file; false when it or the
// stream failed.
template <class Write>
bool Capture(std::vector<unsigned char>& file, Write write) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* fp = open_memstream(&data, &size);
    if (fp == nullptr) return false;
    const bool written = write(fp);
    const bool closed = std::fclose(fp) == 0;
    const std::unique_ptr<char, decltype(&std::free)> owner(data, &std::free);
    if (!written || !closed) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    file.assign(bytes, bytes + size);
    return true;
}

bool Written(gif::WriteResult result) { return result == gif::WriteResult::Written; }

Files Failure(const char* reason) { return Files{.Error = reason}; }

}  // namespace

Files FilesFromAnswers(const FileAnswers& answers, Wanted wanted) {
    constexpr const char* MemoryText = "out of memory";
    constexpr const char* GifText = "the GIF could not be written";
    Files files;
    pipeline::Planet planet;
    if (pipeline::BuildHeights(planet, answers.Planet, answers.View.ProjectionType) !=
        pipeline::SetUpError::None)
        return Failure(MemoryText);
    if (wanted.Heightmap && !Capture(files.Heightmap, [&](std::FILE* fp) {
            return exports::WriteHeightmap(fp, planet, answers.Heightmap);
        }))
        return Failure("the heightmap could not be written");
    if (!wanted.Gif && !wanted.Png) return files;
    if (pipeline::ColourWorldMap(planet) != pipeline::SetUpError::None) return Failure(MemoryText);
    // An animation draws its own frames; the still picture serves the PNG and the GIF.
    const bool animation = answers.Frames > 0;
    if (wanted.Gif && animation && !Capture(files.Gif, [&](std::FILE* fp) {
            return Written(
                pipeline::WriteAnimation(fp, planet, answers.View, answers.Frames, answers.Delay));
        }))
        return Failure(GifText);
    if (!wanted.Png && (!wanted.Gif || animation)) return files;
    pipeline::Picture picture;
    if (pipeline::DrawPicture(planet, answers.View, picture) != pipeline::SetUpError::None)
        return Failure(MemoryText);
    if (wanted.Png && !Capture(files.Png, [&](std::FILE* fp) {
            return exports::WritePicturePng(fp, picture);
        }))
        return Failure("the PNG could not be written");
    if (wanted.Gif && !animation && !Capture(files.Gif, [&](std::FILE* fp) {
            return Written(pipeline::WritePicture(fp, picture));
        }))
        return Failure(GifText);
    return files;
}

}  // namespace web
