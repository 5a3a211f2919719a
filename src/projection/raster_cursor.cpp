// The raster cursor and the four-pass interlaced row order.
#include "projection/raster_cursor.hpp"

#include <array>
#include <cstddef>

namespace projection {

namespace {

// Interlace passes: every eighth row from 0, every eighth from 4, every fourth
// from 2, every second from 1.
constexpr std::array<std::int32_t, 4> PassFirstRow = {0, 4, 2, 1};
constexpr std::array<std::int32_t, 4> PassRowStep = {8, 8, 4, 2};
constexpr std::int32_t LastPass = 3;

std::int32_t FirstRow(std::int32_t Pass) { return PassFirstRow[static_cast<std::size_t>(Pass)]; }
std::int32_t RowStep(std::int32_t Pass) { return PassRowStep[static_cast<std::size_t>(Pass)]; }

}  // namespace

void SetUpCursor(RasterCursor& Cursor, std::int32_t Width, std::int32_t Height,
                 std::int32_t Interlace) {
    Cursor.Interlace = Interlace;
    Cursor.Width = Width;
    Cursor.Height = Height;
    Cursor.CountDown = Width * Height;
    Cursor.Pass = 0;
    Cursor.cury = 0;
    Cursor.curx = 0;
}

void NextRow(RasterCursor& c) {
    c.curx = 0;
    if (c.Interlace == 0) {
        ++c.cury;
        return;
    }
    c.cury += RowStep(c.Pass);
    // A pass that ends moves on to the next; one without a row in the raster is
    // skipped. The last pass has no end: the walk is over once it runs out.
    while (c.Pass < LastPass && c.cury >= c.Height) {
        ++c.Pass;
        c.cury = FirstRow(c.Pass);
    }
}

}  // namespace projection
