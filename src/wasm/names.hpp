// The names the module's interface takes for the heightmap's formats, and
// the words of a list of names, for limits() and the Planet alike.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "driver/driver.hpp"

namespace web {

// The heightmap's formats, by the endings of the command line's files.
struct HeightmapName {
    const char* name;
    driver::FileFormat format;
};

inline constexpr std::array<HeightmapName, 4> HeightmapNames{{
    {"png", driver::FileFormat::Png},
    {"pgm", driver::FileFormat::Pgm},
    {"r16", driver::FileFormat::Raw},
    {"tif", driver::FileFormat::GeoTiff},
}};

// The names of a list, as "a", "b" or "c".
template <class Names, class Name>
std::string Alternatives(const Names& names, Name name) {
    std::string words;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) words += i + 1 == names.size() ? " or " : ", ";
        words += std::string("\"") + name(names[i]) + "\"";
    }
    return words;
}

}  // namespace web
