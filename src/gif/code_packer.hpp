// The code packer: LZW codes become a bit string, least significant bit
// first, cut into data sub-blocks of at most BlockSize bytes.
#pragma once

#include <array>
#include <cstdint>

namespace gif {

inline constexpr std::int32_t BlockSize = 254;  // bytes in every data sub-block but the last

struct CodePacker {
    std::uint32_t cur_accum = 0;             // pending bits, oldest in the lowest positions
    std::int32_t cur_bits = 0;               // number of pending bits in cur_accum
    std::int32_t a_count = 0;                // bytes in the current sub-block
    std::array<unsigned char, 256> accum{};  // the current sub-block
};
extern CodePacker Packer;  // the one packer of the run

// Packs code at the current width, then grows the width or, after a clear
// code, returns it to the initial width. On EOFCode it writes out every
// pending bit and byte, flushes the stream and reports a write error once.
void output(std::int32_t code);

// Starts a code stream: no pending bits and an empty sub-block.
void char_init();

// Appends the low 8 bits of c to the current sub-block, writing it when full.
void char_out(std::int32_t c);

// Writes the current sub-block, if it holds any byte, after its count byte.
void flush_char();

// Reports a failed write on standard error.
void writeerr();

}  // namespace gif
