// The whole run inside the calling process, from the answers to the bytes of
// the file, written into memory instead of onto the disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gif/gif_encode.hpp"
#include "pipeline/dialogue.hpp"
#include "pipeline/output_geometry.hpp"
#include "pipeline/palette.hpp"
#include "pipeline/run_sequence.hpp"
#include "pipeline/world_map.hpp"

namespace inprocess {

inline constexpr double Pi = 3.141592653589793;

// Columns of the map for a map height and projection, worked out in double
// arithmetic: twice the height for the Square map, h pi / 2 made even for
// Mercator, h pi for the disc projections.
inline std::int32_t MapColumns(std::int32_t MapHeight, std::int32_t ProjectionType) {
    if (ProjectionType == 0) return 2 * MapHeight;
    if (ProjectionType == 1) {
        const auto columns = static_cast<std::int32_t>(MapHeight * Pi / 2.0);
        return columns % 2 == 0 ? columns : columns + 1;
    }
    return static_cast<std::int32_t>(MapHeight * Pi);
}

// Width and height of the image: the map itself, or a square disc of even side.
struct ImageSize {
    std::int32_t Width;
    std::int32_t Height;
};
inline ImageSize ExpectedImageSize(std::int32_t MapHeight, std::int32_t ProjectionType) {
    if (ProjectionType <= 1) return {MapColumns(MapHeight, ProjectionType), MapHeight};
    const std::int32_t side = MapHeight % 2 == 0 ? MapHeight : MapHeight + 1;
    return {side, side};
}

// The eight numeric answers, in the order of the questions.
struct RunAnswers {
    std::int32_t Seed;
    std::int32_t MapHeight;
    std::int32_t Iterations;
    std::int32_t WaterPercentage;
    std::int32_t IceCapPercentage;
    std::int32_t ScrollDegrees;
    std::int32_t ColorMode;
    std::int32_t ProjectionType;
};

// The finished map, the output geometry and the parameter text for these
// answers, as the output stage has them right before it writes the file.
inline pipeline::RasterSize PrepareRun(const RunAnswers& a) {
    pipeline::View = {.ScrollDegrees = a.ScrollDegrees, .ProjectionType = a.ProjectionType};
    pipeline::Answers answers;
    answers.Seed = a.Seed;
    answers.MapHeight = a.MapHeight;
    answers.Iterations = a.Iterations;
    answers.WaterPercentage = a.WaterPercentage;
    answers.IceCapPercentage = a.IceCapPercentage;
    answers.ColorMode = a.ColorMode;
    pipeline::BuildWorldMap(answers);
    pipeline::ComputeScrollDistance();
    pipeline::FormatImageInfo(a.Seed, a.WaterPercentage, a.IceCapPercentage);
    return pipeline::SizeRaster(a.MapHeight);
}

// What the output stage writes for these answers: GIFEncode with the same
// arguments after PrepareRun. Empty when the writer reports a failure.
inline std::vector<unsigned char> RunInProcess(const RunAnswers& a) {
    const pipeline::RasterSize raster = PrepareRun(a);

    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&data, &size);
    if (stream == nullptr) return {};
    const bool written =
        gif::GIFEncode(stream, raster.Width, raster.Height, 1, 0, 8, pipeline::Red.data(),
                       pipeline::Green.data(), pipeline::Blue.data(), 1, 0);
    std::vector<unsigned char> bytes;
    if (written) bytes.assign(data, data + size);
    std::free(data);
    return bytes;
}

}  // namespace inprocess
