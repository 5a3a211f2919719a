// The endings are those the driver names its formats by.
#include "host/file_names.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "world/answer_text.hpp"

namespace host {

namespace {

// The endings of image formats that a picture is not written in: such a name
// would get a GIF under another format's name.
constexpr std::array<std::string_view, 16> UnwrittenFormats = {
    "jpg",  "jpeg", "jpe", "bmp", "tif", "tiff", "webp", "avif",
    "heic", "jxl",  "jp2", "ppm", "pgm", "pnm",  "tga",  "ico"};

// The ending of name after its last dot, in lower case; empty without one.
std::string Extension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return {};
    std::string ending = name.substr(dot + 1);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending;
}

}  // namespace

std::optional<driver::FileFormat> PictureFormatOf(const std::string& name) {
    if (driver::FormatOfName(name) == driver::FileFormat::Png) return driver::FileFormat::Png;
    if (std::find(UnwrittenFormats.begin(), UnwrittenFormats.end(), Extension(name)) !=
        UnwrittenFormats.end())
        return std::nullopt;
    return driver::FileFormat::Gif;
}

std::optional<driver::FileFormat> HeightmapFormatOf(const std::string& name) {
    const std::optional<driver::FileFormat> format = driver::FormatOfName(name);
    if (format == driver::FileFormat::Gif) return std::nullopt;
    return format;
}

std::string PictureNameText(const std::string& name) {
    return "--output: '" + name +
           "' is not a format brenmoor writes: a picture is a GIF, or a PNG for a name ending "
           "in .png";
}

std::string HeightmapNameText(const std::string& name) {
    return "--heightmap: '" + name + "' ends in none of .png, .pgm, .r16, .raw, .tif";
}

std::string MapPngNameText(const char* option, const std::string& name) {
    return std::string(option) + ": '" + name + "' does not end in .png";
}

std::string MeshNameText(const std::string& name) {
    return "--mesh: '" + name + "' does not end in .glb";
}

std::string ShadedGifText() {
    return "--shade: a GIF is not shaded: name a PNG picture with -o NAME.png";
}

std::string AnimationNameText(const std::string& name) {
    return world::OptionName(world::Answer::Frames) +
           ": an animation is written as a GIF, not as '" + name + "'";
}

}  // namespace host
