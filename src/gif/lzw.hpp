// The LZW compressor: turns the pixel stream into GIF LZW codes of up to
// maxbits bits, with a hashed string table that is cleared when it is full.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "projection/pixel_source.hpp"

namespace gif {

inline constexpr std::int32_t maxbits = 12;               // widest code, in bits
inline constexpr std::int32_t maxmaxcode = 1 << maxbits;  // codes are assigned below this
inline constexpr std::int32_t hsize = 5003;               // hash slots, a prime

// Where the compressor takes its pixels: the next colour index, or -1 at the end.
using PixelSource = std::int32_t (*)();

struct LzwState {
    // key of the string in each slot, -1 when empty
    alignas(64) std::array<std::int32_t, hsize> htab{};
    // code of the string in each slot
    alignas(64) std::array<std::uint16_t, hsize> codetab{};
    std::int32_t g_init_bits = 0;                      // code width after every clear
    std::FILE* g_outfile = nullptr;                    // stream the packer writes to
    std::int32_t ClearCode = 0;                        // clears the string table
    std::int32_t EOFCode = 0;                          // ends the code stream
    std::int32_t free_ent = 0;                         // next code to assign
    std::int32_t clear_flg = 0;                        // 1 from a clear until its code is written
    std::int32_t n_bits = 0;                           // current code width
    std::int32_t maxcode = 0;                          // largest code the current width carries
    PixelSource NextPixel = projection::GIFNextPixel;  // tests feed their own pixels
};
extern LzwState Lzw;  // the one compressor of the run

// Compresses every pixel of NextPixel into stream, starting at init_bits
// bits per code, and ends with EOFCode.
void compress(std::int32_t init_bits, std::FILE* outfile);

// Empties the string table in mid-stream and writes a clear code.
void cl_block();

// Marks the first count slots of htab empty.
void cl_hash(std::int32_t count);

}  // namespace gif
