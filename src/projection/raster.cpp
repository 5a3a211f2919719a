// The raster's memory, and its pixels handed out in the cursor's order.
#include "projection/raster.hpp"

#include <cstddef>

namespace projection {

namespace {

// Negative, so it stands outside 0 to 255, the range of a stored pixel, and the end cannot be
// mistaken for a colour index.
constexpr std::int32_t EndOfRaster = -1;

}  // namespace

bool AllocateRaster(Raster& image, std::int32_t Width, std::int32_t Height) {
    // The size stays 0 x 0 until the block has been obtained, so a failed call does not leave the
    // dimensions of an earlier raster behind.
    image.Width = 0;
    image.Height = 0;
    if (!image.Pixels.Allocate(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height)))
        return false;
    image.Width = Width;
    image.Height = Height;
    return true;
}

void SetUpSource(RasterSource& Source, const Raster& image, std::int32_t Interlace) {
    // Source keeps the address, not a copy: image must outlive the reading and stay where it is.
    Source.Image = &image;
    SetUpCursor(Source.Cursor, image.Width, image.Height, Interlace);
}

std::span<const std::uint8_t> NextPixelRow(RasterSource& Source) {
    RasterCursor& cursor = Source.Cursor;
    if (cursor.CountDown == 0) return {};
    // Whole rows come off the count, so it meets 0 exactly only when reading started at the first
    // pixel of a row.
    cursor.CountDown -= cursor.Width;
    // Worked out before NextRow, which changes cury.
    const std::uint8_t* row =
        Source.Image->Pixels.data() +
        static_cast<std::size_t>(cursor.cury) * static_cast<std::size_t>(cursor.Width);
    NextRow(cursor);
    return {row, static_cast<std::size_t>(cursor.Width)};
}

std::int32_t GIFNextPixel(RasterSource& Source) {
    RasterCursor& cursor = Source.Cursor;
    if (cursor.CountDown == 0) return EndOfRaster;
    --cursor.CountDown;
    const std::size_t at =
        static_cast<std::size_t>(cursor.cury) * static_cast<std::size_t>(cursor.Width) +
        static_cast<std::size_t>(cursor.curx);
    const std::int32_t value = Source.Image->Pixels[at];
    BumpPixel(cursor);
    return value;
}

std::int32_t GIFNextPixel(void* Source) {
    return GIFNextPixel(*static_cast<RasterSource*>(Source));
}

}  // namespace projection
