// The whole run inside the calling process, from the answers to the bytes of
// the file, written into memory instead of onto the disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "gif/gif_encode.hpp"
#include "pipeline/run_sequence.hpp"
#include "world/answers.hpp"
#include "world/world_map.hpp"
#include "support/answers.hpp"
#include "support/memory_stream.hpp"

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

using testsupport::RunAnswers;

// The projection numbered p in the dialogue's menu.
inline world::ProjectionType TypeOf(std::int32_t p) { return world::ProjectionType{p}; }

// The planet's answers among a (the name stays the default).
inline world::Answers PlanetAnswers(const RunAnswers& a) {
    world::Answers answers;
    answers.Seed = a.Seed;
    answers.MapHeight = a.MapHeight;
    answers.Iterations = a.Iterations;
    answers.WaterPercentage = a.WaterPercentage;
    answers.IceCapPercentage = a.IceCapPercentage;
    answers.ColorMode = a.ColorMode;
    return answers;
}

// The finished planet for these answers, built for their projection with
// each stage as run says. False when memory is short.
inline bool BuildInProcess(const RunAnswers& a, pipeline::Planet& planet,
                           const world::Execution& run = {}) {
    return pipeline::BuildHeights(planet, PlanetAnswers(a), TypeOf(a.ProjectionType), run) ==
               world::Result::Done &&
           pipeline::ColourWorldMap(planet, run) == world::Result::Done;
}

// The picture the output stage writes for these answers: the planet built
// for the projection, drawn at the rotation, each stage as run says. False
// when memory is short.
inline bool DrawInProcess(const RunAnswers& a, pipeline::Picture& picture,
                          const world::Execution& run = {}) {
    pipeline::Planet planet;
    if (!BuildInProcess(a, planet, run)) return false;
    const world::ViewChoice view{.ScrollDegrees = a.ScrollDegrees,
                                 .ProjectionType = TypeOf(a.ProjectionType)};
    return pipeline::DrawPicture(planet, view, picture, run) == world::Result::Done;
}

// The bytes of the file the output stage writes for these answers. Empty when
// memory is short or the writer reports a failure.
inline std::vector<unsigned char> RunInProcess(const RunAnswers& a,
                                               const world::Execution& run = {}) {
    pipeline::Picture picture;
    if (!DrawInProcess(a, picture, run)) return {};
    return testsupport::WrittenBytes([&](std::FILE* stream) {
        return pipeline::WritePicture(stream, picture, run.Reports) == world::Result::Done;
    });
}

}  // namespace inprocess
