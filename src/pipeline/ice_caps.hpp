// The two polar ice caps: whole regions of one colour index of the graded map
// frozen by flood fill, row by row from each pole.
#pragma once

#include <cstdint>

#include "world/execution.hpp"
#include "world/world_map.hpp"

namespace pipeline {

inline constexpr std::int32_t SeaIce = 32;         // frozen sea, whatever its shade
inline constexpr std::int32_t LandIceOffset = 17;  // frozen land: 16 becomes 33, 31 becomes 48
inline constexpr std::int32_t LastSea = 15;

// The ice that colour index v (1 to 31) becomes.
inline std::int32_t IceOf(std::int32_t v) { return v > LastSea ? v + LandIceOffset : SeaIce; }

// The work of the fills on one map.
struct IceCapState {
    std::int64_t FilledPixels = 0;          // cells frozen since the current pass began
    world::HeapBlock<std::uint32_t> Pending;       // room for a fill's stack of frozen cells whose
                                            // column runs are still to be frozen
    bool OutOfMemory = false;               // the stack could not grow: the fill is incomplete
};

// Freezes cell (x, y) of World, if it holds v (1 to 31), and every cell
// reachable from it over cells holding v: up (never from row 1 into row 0),
// down, and left and right around the ring of columns. Adds each frozen cell
// to IceCaps.FilledPixels.
void FloodFill4(world::WorldMap& World, IceCapState& IceCaps, std::int32_t x, std::int32_t y,
                std::int32_t v);

// Grows the north cap from row 0, then the south cap from the last row, each
// until more than the ice target has frozen in that pass. False when memory
// ran short. IceCaps keeps the work of the second pass.
bool GrowIceCaps(world::WorldMap& World, IceCapState& IceCaps, std::int32_t IceCapPercentage);

// The same with a work space of its own for the fills, released on return;
// on a large map with more than one of run's threads, the regions are
// labelled first in them (GrowIceCapsByRegions), the fills the fallback when
// memory for the labels is short.
bool GrowIceCaps(world::WorldMap& World, std::int32_t IceCapPercentage,
                 const world::Execution& run = {});

}  // namespace pipeline
