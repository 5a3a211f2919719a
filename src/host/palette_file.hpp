// A palette of one's own, read from a GIMP palette file as --palette reads
// it.
#pragma once

#include <optional>
#include <string>

#include "world/palette.hpp"

namespace host {

// Puts the colours of the GIMP palette file named name into colours, in
// place of the first ones of the built-in palette; else leaves them and
// gives the refusal: "--palette: cannot read NAME: reason" or "--palette:
// NAME:LINE: reason".
std::optional<std::string> ReadPaletteFile(const std::string& name, world::Palette& colours);

}  // namespace host
