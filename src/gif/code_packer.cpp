// Packs LZW codes least significant bit first into data sub-blocks and keeps
// the code-width schedule.
#include "gif/code_packer.hpp"

#include <cstdio>

#include "gif/lzw.hpp"

namespace gif {

CodePacker Packer;

namespace {

// Entry k keeps the low k bits.
constexpr std::array<std::uint32_t, 17> masks = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F,
                                                 0x003F, 0x007F, 0x00FF, 0x01FF, 0x03FF, 0x07FF,
                                                 0x0FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};

std::int32_t max_code(std::int32_t bits) { return (1 << bits) - 1; }

// Writes out whole bytes of the accumulator while at least min_bits are pending.
void emit_bytes(std::int32_t min_bits) {
    while (Packer.cur_bits >= min_bits) {
        char_out(static_cast<std::int32_t>(Packer.cur_accum & 0xFF));
        Packer.cur_accum >>= 8;
        Packer.cur_bits -= 8;
    }
}

// The width grows once the next code to assign no longer fits; a clear code
// takes it back to the initial width.
void update_width() {
    if (Lzw.free_ent <= Lzw.maxcode && Lzw.clear_flg == 0) return;
    if (Lzw.clear_flg != 0) {
        Lzw.n_bits = Lzw.g_init_bits;
        Lzw.maxcode = max_code(Lzw.n_bits);
        Lzw.clear_flg = 0;
    } else {
        ++Lzw.n_bits;
        // at full width maxcode is out of reach, so the width stays until the next clear
        Lzw.maxcode = Lzw.n_bits == maxbits ? maxmaxcode : max_code(Lzw.n_bits);
    }
}

}  // namespace

void output(std::int32_t code) {
    const auto bits = static_cast<std::uint32_t>(code);
    Packer.cur_accum &= masks[static_cast<std::size_t>(Packer.cur_bits)];
    Packer.cur_accum = Packer.cur_bits > 0 ? Packer.cur_accum | (bits << Packer.cur_bits) : bits;
    Packer.cur_bits += Lzw.n_bits;
    emit_bytes(8);

    update_width();

    if (code == Lzw.EOFCode) {
        emit_bytes(1);  // the last partial byte, zeros above its bits
        flush_char();
        std::fflush(Lzw.g_outfile);
        if (std::ferror(Lzw.g_outfile) != 0) writeerr();
    }
}

void char_init() {
    Packer.cur_accum = 0;
    Packer.cur_bits = 0;
    Packer.a_count = 0;
}

void char_out(std::int32_t c) {
    Packer.accum[static_cast<std::size_t>(Packer.a_count)] = static_cast<unsigned char>(c);
    ++Packer.a_count;
    if (Packer.a_count >= BlockSize) flush_char();
}

void flush_char() {
    if (Packer.a_count <= 0) return;
    putc_unlocked(Packer.a_count, Lzw.g_outfile);
    fwrite_unlocked(Packer.accum.data(), 1, static_cast<std::size_t>(Packer.a_count),
                    Lzw.g_outfile);
    Packer.a_count = 0;
}

void writeerr() { std::fputs("error writing output file", stderr); }

}  // namespace gif
