// The two polar ice caps: whole regions of one colour index of the graded map
// frozen by flood fill, row by row from each pole.
#pragma once

#include <cstdint>
#include <vector>

namespace pipeline {

inline constexpr std::int32_t SeaIce = 32;         // frozen sea, whatever its shade
inline constexpr std::int32_t LandIceOffset = 17;  // frozen land: 16 becomes 33, 31 becomes 48

struct IceCapState {
    std::int32_t FilledPixels = 0;       // cells frozen since the current pass began
    std::vector<std::uint32_t> Pending;  // room for a fill's stack of frozen cells whose
                                         // column runs are still to be frozen
};
extern IceCapState IceCaps;


// Freezes cell (x, y), if it holds v (1 to 31), and every cell reachable from
// it over cells holding v: up (never from row 1 into row 0), down, and left
// and right around the ring of columns. Adds each frozen cell to FilledPixels.
void FloodFill4(std::int32_t x, std::int32_t y, std::int32_t v);

// Grows the north cap from row 0, then the south cap from the last row, each
// until more than the ice target has frozen in that pass.
void GrowIceCaps(std::int32_t IceCapPercentage);

}  // namespace pipeline
