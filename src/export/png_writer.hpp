// PNG files through libpng, written row by row: 16-bit greyscale, 8-bit
// indexed, RGB and RGBA images.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "world/execution.hpp"
#include "world/result.hpp"

namespace exports {

using TextChunks = std::vector<std::pair<std::string, std::string>>;

// Where the rows come from: Fill(Context, y, row) puts row y's bytes, as the
// file stores them, into row. With Threads above 1, bands of rows are filled
// by that many threads of Pool at once (Fill is then called from each of
// them); without a pool, by the calling thread.
struct RowSource {
    void (*Fill)(const void* Context, std::int32_t y, std::uint8_t* row);
    const void* Context;
    std::int32_t Threads = 1;
    world::ThreadPool* Pool = nullptr;
};

// How libpng compresses the rows: zlib's level and the row filters it may
// choose among (PNG_FILTER_* bits; 0 leaves both to libpng).
struct Compression {
    int Level = -1;  // -1: zlib's default
    int Filters = 0;
};

// libpng's own choice: zlib's default level, every filter tried on each row.
inline constexpr Compression LibpngDefault{};

// The heightmaps': zlib's level 2 and the Up filter alone, the difference to
// the row above, which a map's rows leave mostly small. At map height 4096
// this writes about 4 times as fast as libpng's own choice, in a file about
// a third larger (bench_outputs).
extern const Compression HeightmapCompression;

// The colour images': zlib's level 2 and the Sub filter alone, the
// difference to the pixel on the left. At map height 4096 this writes the
// texture, the normal map and the shaded pictures 4 to 6 times as fast as
// libpng's own choice, in files from a little smaller to half as large again
// (bench_map_files).
extern const Compression ColourCompression;

// Done when the stream took every byte and flushed and the stage Writing,
// reported complete, goes on; else WriteError or Cancelled.
world::Result Finished(std::FILE* fp, const world::Progress& reports);

// A 16-bit greyscale image (two bytes a pixel, most significant first). Rows
// are reported as written, in the stage Writing; Cancelled when reports
// says to stop.
world::Result WriteGreyPng(std::FILE* fp, std::int32_t width, std::int32_t height, RowSource rows,
                           const TextChunks& text, const Compression& compression,
                           const world::Progress& reports = {});

// An 8-bit indexed image with a 256-colour palette (red, green, blue per
// entry) whose entry 0 is fully transparent, in libpng's own compression,
// reported as WriteGreyPng reports.
world::Result WriteIndexedPng(std::FILE* fp, std::int32_t width, std::int32_t height, RowSource rows,
                              std::span<const std::uint8_t, 768> rgb,
                              const world::Progress& reports = {});

// An 8-bit colour image, red, green and blue a pixel and alpha after them
// when alpha is true, in ColourCompression, reported as WriteGreyPng reports.
world::Result WriteColourPng(std::FILE* fp, std::int32_t width, std::int32_t height, RowSource rows,
                             bool alpha, const world::Progress& reports = {});

}  // namespace exports
