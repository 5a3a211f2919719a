// PNG files through libpng, written row by row: 16-bit greyscale, 8-bit
// indexed, RGB and RGBA images.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "world/result.hpp"

namespace exports {

using TextChunks = std::vector<std::pair<std::string, std::string>>;

// Where the rows come from: Fill(Context, y, row) puts row y's bytes, as the
// file stores them, into row. With Threads above 1, bands of rows are filled
// by that many threads at once (Fill is then called from each of them).
struct RowSource {
    void (*Fill)(const void* Context, std::int32_t y, std::uint8_t* row);
    const void* Context;
    std::int32_t Threads = 1;
};

// Done when the stream took every byte and flushed; else WriteError.
world::Result Flushed(std::FILE* fp);

// A 16-bit greyscale image (two bytes a pixel, most significant first).
world::Result WriteGreyPng(std::FILE* fp, std::int32_t width, std::int32_t height, RowSource rows,
                           const TextChunks& text);

// An 8-bit indexed image with a 256-colour palette (red, green, blue per
// entry) whose entry 0 is fully transparent.
world::Result WriteIndexedPng(std::FILE* fp, std::int32_t width, std::int32_t height, RowSource rows,
                              std::span<const std::uint8_t, 768> rgb);

// An 8-bit colour image: red, green and blue a pixel, and alpha after them
// when alpha is true.
world::Result WriteColourPng(std::FILE* fp, std::int32_t width, std::int32_t height, RowSource rows,
                             bool alpha);

}  // namespace exports
