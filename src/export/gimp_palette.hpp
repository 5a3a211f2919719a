// GIMP palette files (.gpl): the colours of a palette of one's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "world/palette.hpp"

namespace exports {

// Why a palette file was refused: the line at fault (from 1) and the reason.
struct PaletteProblem {
    std::int32_t Line = 0;
    std::string Reason;
};

// Reads text, a GIMP palette: the line "GIMP Palette", optional "Name:" and
// "Columns:" lines, then one "R G B [name]" line per colour, each value 0 to
// 255, at most 256 of them; "#" lines and blank lines anywhere. Entry i
// replaces colour i of palette; the colours past the last entry stay as they
// are. On a problem palette is left as it was.
std::optional<PaletteProblem> ReadGimpPalette(std::string_view text, world::Palette& palette);

}  // namespace exports
