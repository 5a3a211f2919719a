// From fault steps to colour indices: mirroring, heights, the height
// histogram, the sea level and the colour of every cell of a world map.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pipeline/execution.hpp"
#include "pipeline/world_map.hpp"

namespace pipeline {

inline constexpr std::size_t HistogramBins = 256;

// The results of classification, kept with the planet (and for inspection).
struct Classification {
    std::array<std::int32_t, HistogramBins> Histogram{};  // cells per bin; only 1 to 31 count
    std::int32_t MinHeight = -1;                          // lowest height, never above -1
    std::int32_t MaxHeight = 1;                           // highest height, never below 1
    std::int32_t WaterCells = 0;                          // how many cells the sea should cover
    std::int32_t SeaLevelBin = 0;  // first bin whose running count exceeds WaterCells, else 256
    std::int32_t SeaLevel = 0;     // lowest height that is land
};

// Copies the steps of the first half of the columns into the second half,
// rows 1 to YRange - 1 in reverse order. Row 0 and, for an odd XRange, the
// last column are left alone.
void MirrorSteps(WorldMap& World);

// Turns each column into running sums from row 0 down; NoStep adds nothing.
void IntegrateHeights(WorldMap& World);

// Sets MinHeight and MaxHeight, starting from -1 and 1.
void FindExtremes(const WorldMap& World, Classification& Classify);

// Histogram bin (1 to 31) of height v, for D = MaxHeight - MinHeight + 1.
std::int32_t HistogramBin(std::int32_t v, std::int32_t MinHeight, std::int32_t D);

// Counts every cell into Histogram, the cells split among Threads threads;
// false when its work space cannot be allocated.
bool BuildHistogram(const WorldMap& World, Classification& Classify, std::int32_t Threads = 1);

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
// graded), the cells split among Threads threads.
void ColourCells(WorldMap& World, const Classification& Classify, std::int32_t ColorMode,
                 std::int32_t Threads = 1);

// From the fault steps to the heights, with the extremes, the histogram and
// the sea level in Classify, which it resets first: MirrorSteps,
// IntegrateHeights, FindExtremes and BuildHistogram, the columns split among
// run's threads. Reports Stage::Heights. False when memory is short.
bool FindSeaLevel(WorldMap& World, Classification& Classify, std::int32_t WaterPercentage,
                  const Execution& run = {});

// The whole step, from the fault steps to the colour indices. False when
// memory is short.
bool ClassifyWorldMap(WorldMap& World, Classification& Classify, std::int32_t WaterPercentage,
                      std::int32_t ColorMode);

}  // namespace pipeline
