// The pixel source: the colour index of the cursor's pixel under the chosen
// projection, or -1 once the raster is done.
#pragma once

#include <cstdint>
#include <optional>

namespace projection {

// A cell of pipeline::World.
struct MapCell {
    std::int32_t Column;
    std::int32_t Row;
};

// The cell that the cursor's pixel shows under View.ProjectionType, inside the
// map, or none for a pixel outside the disc. Moves nothing.
std::optional<MapCell> CursorCell();

// The same cell from the literal extended-precision evaluation alone, whatever
// the build: the reference that the filtered evaluation is checked and timed
// against.
std::optional<MapCell> LiteralCursorCell();

// Delivers the cursor's pixel (its cell's value, 0 outside the disc) and
// advances the cursor; -1 once the raster is done, on this and every later call.
std::int32_t GIFNextPixel();

}  // namespace projection
