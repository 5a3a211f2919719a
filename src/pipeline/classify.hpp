// From fault steps to colour indices: mirroring, heights, the height
// histogram, the sea level and the colour of every cell of a world map.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pipeline/planet.hpp"
#include "world/execution.hpp"
#include "world/result.hpp"
#include "world/world_map.hpp"

namespace pipeline {

// Histogram bin (1 to 31) of height v, for D = MaxHeight - MinHeight + 1.
std::int32_t HistogramBin(std::int32_t v, std::int32_t MinHeight, std::int32_t D);

// Counts every cell into Histogram, the cells split among run's threads;
// false when its work space cannot be allocated.
bool BuildHistogram(const world::WorldMap& World, Classification& Classify,
                    const world::Execution& run = {});

// The first bin r at which the running count of bins 0 to r exceeds
// WaterCells, or 256 when no bin does.
std::int32_t FindSeaLevelBin(const std::array<std::int32_t, HistogramBins>& Histogram,
                             std::int32_t WaterCells);

// MinHeight + D * r / 30 in integer arithmetic.
std::int32_t ComputeSeaLevel(std::int32_t MinHeight, std::int32_t MaxHeight, std::int32_t r);

// Colour index of height v in the graded map: 1 to 15 sea, 16 to 31 land.
std::int32_t GradedColour(std::int32_t v, std::int32_t MinHeight, std::int32_t SeaLevel,
                          std::int32_t MaxHeight);

// Colour index of height v in the two-colour map: 3 sea, 20 land.
std::int32_t TwoColour(std::int32_t v, std::int32_t SeaLevel);

// Replaces every height by its colour index (ColorMode 1: two colours, else
// graded), the cells split among run's threads.
void ColourCells(world::WorldMap& World, const Classification& Classify, std::int32_t ColorMode,
                 const world::Execution& run = {});

// From the fault steps to the heights, with the extremes, the histogram and
// the sea level in Classify, which it resets first: the steps of the first
// half of the columns mirrored into the second (rows 1 onward reversed;
// row 0 and the last column of an odd XRange left alone), every column
// summed from row 0 down (NoStep adds nothing), the extremes found from -1
// and 1 and the histogram built, the columns split among run's threads. Reports Stage::Heights. MapMemory when memory is short,
// Cancelled when the run is to stop.
world::Result FindSeaLevel(world::WorldMap& World, Classification& Classify, std::int32_t WaterPercentage,
                  const world::Execution& run = {});

}  // namespace pipeline
