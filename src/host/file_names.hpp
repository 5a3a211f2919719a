// The formats that the names of a run's files ask for by their endings, as
// the program and the Python module read them, and the words for a name that
// asks for none.
#pragma once

#include <optional>
#include <string>

#include "driver/driver.hpp"

namespace host {

// A picture: a PNG for a name ending in .png, in any case; none for the
// ending of another image format (.jpg, .bmp, .tif, ...), which is not
// written; a GIF for every other name.
std::optional<driver::FileFormat> PictureFormatOf(const std::string& name);

// A heightmap: a PNG or a PGM for a name that ends in .png or .pgm; none for
// any other name.
std::optional<driver::FileFormat> HeightmapFormatOf(const std::string& name);

// "--output: 'NAME' is not a format brenmoor writes: ...", for a picture.
std::string PictureNameText(const std::string& name);

// "--heightmap: 'NAME' ends neither in .png nor in .pgm".
std::string HeightmapNameText(const std::string& name);

// "--frames: an animation is written as a GIF, not as 'NAME'": the refusal
// of an animation under a name that asks for another format.
std::string AnimationNameText(const std::string& name);

}  // namespace host
