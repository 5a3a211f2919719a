// The endings are those the export writers give their formats.
#include "host/file_names.hpp"

#include "export/heightmap.hpp"
#include "world/answer_text.hpp"

namespace host {

driver::FileFormat PictureFormatOf(const std::string& name) {
    const bool png = exports::HeightmapFormatOf(name) == exports::HeightmapFormat::Png;
    return png ? driver::FileFormat::Png : driver::FileFormat::Gif;
}

std::optional<driver::FileFormat> HeightmapFormatOf(const std::string& name) {
    const std::optional<exports::HeightmapFormat> format = exports::HeightmapFormatOf(name);
    if (!format) return std::nullopt;
    return *format == exports::HeightmapFormat::Pgm ? driver::FileFormat::Pgm
                                                    : driver::FileFormat::Png;
}

std::string HeightmapNameText(const std::string& name) {
    return "--heightmap: '" + name + "' ends neither in .png nor in .pgm";
}

std::string AnimationNameText(const std::string& name) {
    return world::OptionName(world::Answer::Frames) +
           ": an animation is written as a GIF, not as '" + name + "'";
}

}  // namespace host
