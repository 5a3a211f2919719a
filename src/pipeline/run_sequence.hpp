// From the answers to the finished colour map, and from the map to a picture
// of it in one projection.
#pragma once

#include <cstdint>
#include <cstdio>

#include "pipeline/planet.hpp"
#include "world/answers.hpp"
#include "world/execution.hpp"
#include "world/palette.hpp"
#include "world/result.hpp"

namespace pipeline {

// Every stage takes the threads it may use and where it reports its progress
// from run; they change no byte of the planet or the picture. Each returns
// Cancelled when a report asked the run to stop.

// Sizes and allocates the map for Projection, seeds the random source, runs
// the faults and finds the sea level: afterwards planet.World holds the
// heights. Returns which allocation failed, if one did.
world::Result BuildHeights(Planet& planet, const world::Answers& answers,
                           world::ProjectionType Projection, const world::Execution& run = {});

// Copies the heights of planet's map (after BuildHeights) into
// planet.KeptHeights, row by row.
world::Result KeepHeights(Planet& planet, const world::Execution& run = {});

// Replaces the heights by colour indices and, in the graded colour mode,
// grows the ice caps (in one thread). Reports Stage::Colours.
world::Result ColourWorldMap(Planet& planet, const world::Execution& run = {});

// Copies the colour indices of planet's map (after ColourWorldMap) into
// planet.KeptColours, row by row.
world::Result KeepColours(Planet& planet, const world::Execution& run = {});

// Draws planet as View asks (a projection of the planet's map kind). Returns
// MapMemory when the raster cannot be allocated.
world::Result DrawPicture(const Planet& planet, world::ViewChoice View, Picture& picture,
                          const world::Execution& run = {});

// Writes picture as an interlaced GIF89a with the palette Colours, index 0
// transparent. The stream stays open. Reports Stage::Writing to Reports.
world::Result WritePicture(std::FILE* fp, const Picture& picture,
                           const world::Progress& Reports = {},
                           const world::Palette& Colours = world::BuiltInPalette);

// The rotation of frame k of Frames, starting from ScrollDegrees and
// turning a whole number of degrees per frame.
std::int32_t FrameRotation(std::int32_t ScrollDegrees, std::int32_t k, std::int32_t Frames);

// Writes planet as an endless animation of Frames pictures (2 or more) as
// View asks, frame k turned to FrameRotation, each shown for Delay
// hundredths of a second. The comment is that of the first frame. Each frame
// is drawn with run's threads; the frames done are reported as
// Stage::Writing. The palette is Colours.
world::Result WriteAnimation(std::FILE* fp, const Planet& planet, world::ViewChoice View,
                             std::int32_t Frames, std::int32_t Delay,
                             const world::Execution& run = {},
                             const world::Palette& Colours = world::BuiltInPalette);

}  // namespace pipeline
