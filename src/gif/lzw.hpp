// The LZW compressor: turns the pixel stream into GIF LZW codes of up to
// maxbits bits, with a hashed string table that is cleared when it is full.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>

#include "gif/code_packer.hpp"

namespace gif {

inline constexpr std::int32_t hsize = 5003;  // hash slots, a prime

// Where the compressor takes its pixels: Next(Context) gives the next run of
// colour indices (a row of the raster, say; the first one holds a pixel at
// least), an empty run once the raster is done (EndOfPixels), or StopPixels
// to abandon the image.
struct PixelRun {
    std::span<const std::uint8_t> Pixels;
    bool Stop = false;
};
inline constexpr PixelRun EndOfPixels{};
inline constexpr PixelRun StopPixels{{}, true};
struct PixelSource {
    PixelRun (*Next)(void* Context);
    void* Context;
};

// The compressor of one image at a time; about 30 KB, so keep it off the stack.
struct LzwState {
    // key of the string in each slot, -1 when empty
    alignas(64) std::array<std::int32_t, hsize> htab{};
    // code of the string in each slot
    alignas(64) std::array<std::uint16_t, hsize> codetab{};
    std::int32_t ClearCode = 0;  // clears the string table
    std::int32_t free_ent = 0;   // next code to assign
    CodePacker Packer;           // where the codes go
};

// Compresses every pixel of Pixels into outfile, starting at init_bits bits
// per code, and ends with EOFCode; Lzw.Packer.write_failed then tells whether
// the stream's error flag was up. Sets all of Lzw first, so one state serves
// any number of images in turn. False, with no more bytes written, when
// Pixels gives StopPixels.
bool compress(LzwState& Lzw, std::int32_t init_bits, std::FILE* outfile, PixelSource Pixels);

// Empties the string table in mid-stream and writes a clear code.
void cl_block(LzwState& Lzw);

// Marks the first count slots of htab empty.
void cl_hash(LzwState& Lzw, std::int32_t count);

}  // namespace gif
