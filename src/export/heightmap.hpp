// The heights of a planet's map as a 16-bit greyscale image: PNG or PGM.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "pipeline/planet.hpp"
#include "world/execution.hpp"
#include "world/result.hpp"

namespace exports {

enum class HeightmapFormat { Png, Pgm };

// What a heightmap records besides its samples.
struct HeightRange {
    std::int32_t Lowest = 0;    // the lowest height of any cell: sample 0
    std::int32_t SeaLevel = 0;  // the lowest height that is land
    std::int32_t Highest = 0;   // the highest height of any cell
};

// The range of a planet whose heights are at hand (pipeline::HeightsOf).
HeightRange RangeOf(const pipeline::Planet& planet);

// Writes the heights of planet's map (pipeline::HeightsOf) to fp, XRange by
// YRange samples, row 0 (the North Pole) first, each the cell's height minus
// the lowest. A fault adds 0 or its step s to every cell, or s and 2s in the
// column whose row 0 takes a step of the column before: the heights of one
// fault span 2 at most, those of at most 32767 faults 65534, so that a
// 16-bit sample holds every height exactly. The stream stays open. Rows are
// reported as written, in the stage Writing.
world::Result WriteHeightmap(std::FILE* fp, const pipeline::Planet& planet,
                             HeightmapFormat format, const world::Progress& reports = {});

}  // namespace exports
