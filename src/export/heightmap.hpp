// The heights of a planet's map as a 16-bit greyscale image (PNG or PGM), as
// raw 16-bit samples, or as a GeoTIFF of the heights themselves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "pipeline/planet.hpp"
#include "world/answers.hpp"
#include "world/execution.hpp"
#include "world/result.hpp"

namespace exports {

enum class HeightmapFormat { Png, Pgm, Raw, GeoTiff };

// What a heightmap records besides its samples.
struct HeightRange {
    std::int32_t Lowest = 0;    // the lowest height of any cell: sample 0
    std::int32_t SeaLevel = 0;  // the lowest height that is land
    std::int32_t Highest = 0;   // the highest height of any cell
};

// The range of a planet whose heights are at hand (pipeline::HeightsOf).
HeightRange RangeOf(const pipeline::Planet& planet);

// The 16-bit sample of height h in range: with Steps h less the lowest, with
// Full ((h - lowest) x 131070 + span) div (2 x span), where span is the
// highest less the lowest, so that the lowest cell is 0 and the highest
// 65535 (0 everywhere when every cell has the same height). A fault adds 0
// or its step s to every cell, or s and 2s in the column whose row 0 takes a
// step of the column before: the heights of one fault span 2 at most, those
// of at most 32767 faults 65534, so that Steps holds every height exactly.
std::uint16_t SampleOf(std::int32_t h, const HeightRange& range, world::HeightmapScale scale);

// Writes the heights of planet's map (pipeline::HeightsOf) to fp, XRange by
// YRange samples, row 0 (the North Pole) first: as 16-bit samples in scale
// (PNG, PGM: most significant byte first; raw: least significant first, no
// header), or the heights themselves as 32-bit floats (GeoTIFF). The PNG and
// the PGM record the range, and the scale when it is Full; the GeoTIFF the
// range. The stream stays open. Rows are reported as written, in the stage
// Writing.
world::Result WriteHeightmap(std::FILE* fp, const pipeline::Planet& planet, HeightmapFormat format,
                             world::HeightmapScale scale, const world::Progress& reports = {});

}  // namespace exports
