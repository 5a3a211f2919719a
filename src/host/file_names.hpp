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

// A heightmap: a PNG, a PGM, raw samples or a GeoTIFF for a name that ends
// in .png, .pgm, .r16 or .raw, .tif or .tiff, in any case; none for any
// other name.
std::optional<driver::FileFormat> HeightmapFormatOf(const std::string& name);

// "--output: 'NAME' is not a format brenmoor writes: ...", for a picture.
std::string PictureNameText(const std::string& name);

// "--heightmap: 'NAME' ends in none of .png, .pgm, .r16, .raw, .tif".
std::string HeightmapNameText(const std::string& name);

// "--texture: 'NAME' does not end in .png", for the option of a colour file
// of the map (--texture, --normal-map), which is a PNG.
std::string MapPngNameText(const char* option, const std::string& name);

// "--mesh: 'NAME' does not end in .glb".
std::string MeshNameText(const std::string& name);

// "--shade: a GIF is not shaded: ...".
std::string ShadedGifText();

// "--frames: an animation is written as a GIF, not as 'NAME'": the refusal
// of an animation under a name that asks for another format.
std::string AnimationNameText(const std::string& name);

}  // namespace host
