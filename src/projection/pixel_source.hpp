// The drawing of a map in one of the nine projections into a raster, the
// cell behind each pixel, and the pixel source that hands the drawn raster
// to the GIF writer in the cursor's order.
#pragma once

#include <cstdint>
#include <optional>

#include "pipeline/execution.hpp"
#include "pipeline/world_map.hpp"
#include "projection/raster_cursor.hpp"

namespace projection {

// What a drawing looks at.
struct Scene {
    const pipeline::WorldMap& World;         // the finished map, colour indices 1 to 48
    pipeline::ViewChoice View;               // the projection
    const pipeline::OutputGeometry& Output;  // the scroll and the disc geometry
};

// One colour index per pixel, row by row from the top.
struct Raster {
    std::int32_t Width = 0, Height = 0;
    pipeline::HeapBlock<std::uint8_t> Pixels;
};

// Gives image Width x Height pixels (contents unspecified); false, leaving
// it empty, when memory is short.
bool AllocateRaster(Raster& image, std::int32_t Width, std::int32_t Height);

// Draws the rows first_row to end_row - 1 of image, which has the size that
// pipeline::SizeRaster gave for the scene: each pixel shows its map cell, or
// the background (0) outside the disc.
void DrawRows(const Scene& scene, Raster& image, std::int32_t first_row, std::int32_t end_row);
// Every row, in bands of rows handed to run's threads in turn. Reports
// Stage::Drawing.
void DrawRaster(const Scene& scene, Raster& image, const pipeline::Execution& run = {});

// A cell of the map.
struct MapCell {
    std::int32_t Column;
    std::int32_t Row;
};

// The cell that pixel (x, y) of the scene's raster shows, inside the map, or
// none for a pixel outside the disc: what DrawRows puts there.
std::optional<MapCell> CellOf(const Scene& scene, std::int32_t x, std::int32_t y);

// The same cell from the literal extended-precision evaluation alone, whatever
// the build: the reference that the filtered evaluation is checked and timed
// against.
std::optional<MapCell> LiteralCellOf(const Scene& scene, std::int32_t x, std::int32_t y);

// A drawn raster read in the cursor's order.
struct RasterSource {
    const Raster* Image = nullptr;
    RasterCursor Cursor;
};

// Points Source at pixel (0, 0) of image, to be read in the four-pass order
// when Interlace is non-zero.
void SetUpSource(RasterSource& Source, const Raster& image, std::int32_t Interlace);

// Delivers the cursor's pixel and advances the cursor; -1 once the raster is
// done, on this and every later call.
std::int32_t GIFNextPixel(RasterSource& Source);
// The same for a RasterSource behind Source, in the form the GIF writer calls.
std::int32_t GIFNextPixel(void* Source);

}  // namespace projection
