// The ice caps grown from the regions of the graded map, labelled first in
// several threads: the cells a fill freezes are whole regions, so the passes
// only need the regions in the order the passes reach them.
#pragma once

#include <cstdint>

#include "world/execution.hpp"
#include "world/world_map.hpp"

namespace pipeline {

// Freezes the cells that GrowIceCaps freezes: the regions are labelled in
// run's threads (a union of the column runs of rows 1 on, and the runs of
// row 0 along the ring), the passes take them in the rows' order, and the ice
// is put in in run's threads. False, with the map unchanged, when memory for
// the labels is short.
bool GrowIceCapsByRegions(world::WorldMap& World, std::int32_t IceCapPercentage,
                          const world::Execution& run);

}  // namespace pipeline
