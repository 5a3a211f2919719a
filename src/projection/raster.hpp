// A drawn raster of colour indices, and its pixels read in the cursor's order
// as the GIF writer takes them.
#pragma once

#include <cstdint>
#include <span>

#include "projection/raster_cursor.hpp"
#include "world/world_map.hpp"

namespace projection {

// One colour index per pixel, row by row from the top.
struct Raster {
    std::int32_t Width = 0, Height = 0;
    world::HeapBlock<std::uint8_t> Pixels;
};

// Gives image Width x Height pixels (contents unspecified); false, leaving
// it empty, when memory is short.
bool AllocateRaster(Raster& image, std::int32_t Width, std::int32_t Height);

// A drawn raster read in the cursor's order.
struct RasterSource {
    const Raster* Image = nullptr;
    RasterCursor Cursor;
};

// Points Source at pixel (0, 0) of image, to be read in the four-pass order
// when Interlace is non-zero.
void SetUpSource(RasterSource& Source, const Raster& image, std::int32_t Interlace);

// The cursor's row of pixels, the cursor moved on to the start of the next
// row in its order; empty once the raster is done. The cursor stands at the
// start of a row (as SetUpSource leaves it).
std::span<const std::uint8_t> NextPixelRow(RasterSource& Source);

// Delivers the cursor's pixel and advances the cursor; -1 once the raster is
// done, on this and every later call.
std::int32_t GIFNextPixel(RasterSource& Source);
// The same for a RasterSource behind Source, in the form the GIF writer calls.
std::int32_t GIFNextPixel(void* Source);

}  // namespace projection
