// From the answers to the finished colour map, and from the map to a picture
// of it in one projection.
#pragma once

#include <cstdint>
#include <cstdio>

#include "gif/gif_encode.hpp"
#include "pipeline/classify.hpp"
#include "pipeline/dialogue.hpp"
#include "pipeline/execution.hpp"
#include "pipeline/world_map.hpp"
#include "projection/pixel_source.hpp"

namespace pipeline {

// One planet: its answers, its map and what classification found. The map is
// shaped for one projection; every projection of the same map kind can draw it.
struct Planet {
    Answers Asked;
    std::int32_t ProjectionType = 0;  // the projection the map was sized for
    WorldMap World;
    Classification Classify;
};

// The maps of two projections have the same size and faults at every height.
bool SameMapKind(std::int32_t ProjectionType, std::int32_t OtherType);

// Every stage takes the threads it may use and where it reports its progress
// from run; they change no byte of the planet or the picture.

// Sizes and allocates the map for ProjectionType, seeds the random source,
// runs the faults and finds the sea level: afterwards planet.World holds the
// heights. Returns which allocation failed, if one did.
SetUpError BuildHeights(Planet& planet, const Answers& answers, std::int32_t ProjectionType,
                        const Execution& run = {});

// Replaces the heights by colour indices and, in the graded colour mode,
// grows the ice caps (in one thread). Reports Stage::Colours.
SetUpError ColourWorldMap(Planet& planet, const Execution& run = {});

// BuildHeights, then ColourWorldMap.
SetUpError BuildWorldMap(Planet& planet, const Answers& answers, std::int32_t ProjectionType,
                         const Execution& run = {});

// A planet drawn in one projection at one rotation, with the parameter text
// of its file.
struct Picture {
    OutputGeometry Output;
    projection::Raster Image;
};

// Draws planet as View asks (a projection of the planet's map kind). Returns
// MapMemory when the raster cannot be allocated.
SetUpError DrawPicture(const Planet& planet, ViewChoice View, Picture& picture,
                       const Execution& run = {});

// Writes picture as an interlaced GIF89a with the palette, index 0
// transparent. The stream stays open. Reports Stage::Writing to Reports.
gif::WriteResult WritePicture(std::FILE* fp, const Picture& picture, const Progress& Reports = {});

// The frames of an animation, and the hundredths of a second each is shown
// (a GIF delay has 16 bits).
inline constexpr std::int32_t MinFrames = 2;
inline constexpr std::int32_t MaxFrames = 360;
inline constexpr std::int32_t MinDelay = 2;
inline constexpr std::int32_t MaxDelay = 65535;

// The rotation of frame k of Frames, starting from ScrollDegrees and
// turning a whole number of degrees per frame.
std::int32_t FrameRotation(std::int32_t ScrollDegrees, std::int32_t k, std::int32_t Frames);

// Writes planet as an endless animation of Frames pictures (2 or more) as
// View asks, frame k turned to FrameRotation, each shown for Delay
// hundredths of a second. The comment is that of the first frame. Each frame
// is drawn with run's threads; the frames done are reported as
// Stage::Writing.
gif::WriteResult WriteAnimation(std::FILE* fp, const Planet& planet, ViewChoice View,
                                std::int32_t Frames, std::int32_t Delay, const Execution& run = {});

}  // namespace pipeline
