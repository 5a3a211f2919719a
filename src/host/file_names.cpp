// The endings are those the driver names its formats by.
#include "host/file_names.hpp"

#include "world/answer_text.hpp"

namespace host {

driver::FileFormat PictureFormatOf(const std::string& name) {
    const bool png = driver::FormatOfName(name) == driver::FileFormat::Png;
    return png ? driver::FileFormat::Png : driver::FileFormat::Gif;
}

std::optional<driver::FileFormat> HeightmapFormatOf(const std::string& name) {
    const std::optional<driver::FileFormat> format = driver::FormatOfName(name);
    if (format != driver::FileFormat::Png && format != driver::FileFormat::Pgm) return std::nullopt;
    return format;
}

std::string HeightmapNameText(const std::string& name) {
    return "--heightmap: '" + name + "' ends neither in .png nor in .pgm";
}

std::string AnimationNameText(const std::string& name) {
    return world::OptionName(world::Answer::Frames) +
           ": an animation is written as a GIF, not as '" + name + "'";
}

}  // namespace host
