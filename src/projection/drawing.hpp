// The drawing of a map in one of the nine projections into a raster, and the
// cell behind each pixel.
#pragma once

#include <cstdint>
#include <optional>

#include "projection/raster.hpp"
#include "world/execution.hpp"
#include "world/world_map.hpp"

namespace projection {

// What a drawing looks at.
struct Scene {
    const world::WorldMap& World;         // the finished map, colour indices 1 to 48
    world::ViewChoice View;               // the projection
    const world::OutputGeometry& Output;  // the scroll and the disc geometry
};

// Draws every row of image, which has the size that world::SizeRaster gave
// for the scene: each pixel shows its map cell, or the background (0)
// outside the disc. The rows go in bands to run's threads in turn. Reports
// Stage::Drawing; false, with the raster incomplete, when the run is to stop.
bool DrawRaster(const Scene& scene, Raster& image, const world::Execution& run = {});

// A cell of the map.
struct MapCell {
    std::int32_t Column;
    std::int32_t Row;
};

// The cell that pixel (x, y) of the scene's raster shows, inside the map, or
// none for a pixel outside the disc: what DrawRaster puts there.
std::optional<MapCell> CellOf(const Scene& scene, std::int32_t x, std::int32_t y);

// The same cell from the literal extended-precision evaluation alone, whatever
// the build: the reference that the filtered evaluation is checked and timed
// against.
std::optional<MapCell> LiteralCellOf(const Scene& scene, std::int32_t x, std::int32_t y);

}  // namespace projection
