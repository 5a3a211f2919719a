// The code packer: LZW codes become a bit string, least significant bit
// first, cut into data sub-blocks of at most BlockSize bytes.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

namespace gif {

inline constexpr std::int32_t maxbits = 12;               // widest code, in bits
inline constexpr std::int32_t maxmaxcode = 1 << maxbits;  // codes are assigned below this
inline constexpr std::int32_t BlockSize = 254;  // bytes in every data sub-block but the last

// One code stream on its way out: the code widths, the pending bits, the
// current sub-block and the stream they go to.
struct CodePacker {
    std::FILE* g_outfile = nullptr;          // stream the sub-blocks are written to
    std::int32_t g_init_bits = 0;            // code width after every clear
    std::int32_t n_bits = 0;                 // current code width
    std::int32_t maxcode = 0;                // largest code the current width carries
    std::int32_t clear_flg = 0;              // 1 from a table clear until its code is written
    std::int32_t EOFCode = 0;                // ends the code stream
    std::uint32_t cur_accum = 0;             // pending bits, oldest in the lowest positions
    std::int32_t cur_bits = 0;               // number of pending bits in cur_accum
    std::int32_t a_count = 0;                // bytes in the current sub-block
    std::array<unsigned char, 256> accum{};  // the current sub-block
    bool write_failed = false;               // the stream's error flag was up after the data
};

// Starts a code stream: no pending bits and an empty sub-block.
void char_init(CodePacker& Packer);

// Writes the current sub-block, if it holds any byte, after its count byte.
void flush_char(CodePacker& Packer);

// Records a failed write, for the caller to return.
void writeerr(CodePacker& Packer);

// After EOFCode: writes out every pending bit and byte, flushes the stream
// and checks it once for a write error.
void finish_codes(CodePacker& Packer);

// Appends the low 8 bits of c to the current sub-block, writing it when full.
inline void char_out(CodePacker& Packer, std::int32_t c) {
    Packer.accum[static_cast<std::size_t>(Packer.a_count)] = static_cast<unsigned char>(c);
    ++Packer.a_count;
    if (Packer.a_count >= BlockSize) flush_char(Packer);
}

// Packs code at the current width, then grows the width when free_ent, the
// code to be assigned next, no longer fits it or, after a clear code, returns
// it to the initial width. On EOFCode it finishes the stream (finish_codes).
// Inline: the compressor calls it for every code.
inline void output(CodePacker& Packer, std::int32_t code, std::int32_t free_ent) {
    // the pending bits only
    const std::uint32_t mask = (std::uint32_t{1} << Packer.cur_bits) - 1;
    const auto bits = static_cast<std::uint32_t>(code);
    Packer.cur_accum &= mask;
    Packer.cur_accum = Packer.cur_bits > 0 ? Packer.cur_accum | (bits << Packer.cur_bits) : bits;
    Packer.cur_bits += Packer.n_bits;
    for (; Packer.cur_bits >= 8; Packer.cur_bits -= 8) {
        char_out(Packer, static_cast<std::int32_t>(Packer.cur_accum & 0xFF));
        Packer.cur_accum >>= 8;
    }
    // The width grows once the next code to assign no longer fits; a clear
    // code takes it back to the initial width.
    if (Packer.clear_flg != 0) {
        Packer.n_bits = Packer.g_init_bits;
        Packer.maxcode = (1 << Packer.n_bits) - 1;
        Packer.clear_flg = 0;
    } else if (free_ent > Packer.maxcode) {
        ++Packer.n_bits;
        // at full width maxcode is out of reach, so the width stays until the next clear
        Packer.maxcode = Packer.n_bits == maxbits ? maxmaxcode : (1 << Packer.n_bits) - 1;
    }
    if (code == Packer.EOFCode) finish_codes(Packer);
}

}  // namespace gif
