// The raster cursor: which output pixel is delivered next, walked in the
// four-pass interlaced row order (or top to bottom).
#pragma once

#include <cstdint>

namespace projection {

struct RasterCursor {
    std::int32_t Width = 0;      // raster width in pixels
    std::int32_t Height = 0;     // raster height in pixels
    std::int32_t curx = 0;       // column of the next pixel
    std::int32_t cury = 0;       // row of the next pixel
    std::int32_t CountDown = 0;  // pixels not yet delivered
    std::int32_t Interlace = 0;  // non-zero: four-pass row order
    std::int32_t Pass = 0;       // current interlace pass, 0 to 3
};

// Points the cursor at pixel (0, 0) of a Width x Height raster.
void SetUpCursor(RasterCursor& Cursor, std::int32_t Width, std::int32_t Height,
                 std::int32_t Interlace);

// Moves a cursor that has just completed a row to the first pixel of the next.
void NextRow(RasterCursor& Cursor);

// Advances the cursor by one pixel.
inline void BumpPixel(RasterCursor& Cursor) {
    ++Cursor.curx;
    if (Cursor.curx == Cursor.Width) NextRow(Cursor);
}

}  // namespace projection
