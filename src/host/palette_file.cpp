// The file's text, then the driver's reading of it.
#include "host/palette_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "driver/driver.hpp"

namespace host {

namespace {

// The text of a file, or the system's reason why it cannot be read.
bool ReadText(const std::string& name, std::string& text, std::string& reason) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
    const bool read = std::ferror(file) == 0;
    if (!read) reason = std::strerror(errno);
    std::fclose(file);
    return read;
}

}  // namespace

std::optional<std::string> ReadPaletteFile(const std::string& name, world::Palette& colours) {
    std::string text, reason;
    if (!ReadText(name, text, reason)) return "--palette: cannot read " + name + ": " + reason;
    world::Palette read = world::BuiltInPalette;
    if (const std::optional<driver::PaletteProblem> problem = driver::ReadPalette(text, read))
        return "--palette: " + name + ":" + std::to_string(problem->Line) + ": " + problem->Reason;
    colours = read;
    return std::nullopt;
}

}  // namespace host
