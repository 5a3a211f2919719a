// Packs LZW codes least significant bit first into data sub-blocks and keeps
// the code-width schedule.
#include "gif/code_packer.hpp"

#include <cstddef>

namespace gif {

namespace {

// Entry k keeps the low k bits.
constexpr std::array<std::uint32_t, 17> masks = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F,
                                                 0x003F, 0x007F, 0x00FF, 0x01FF, 0x03FF, 0x07FF,
                                                 0x0FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};

std::int32_t max_code(std::int32_t bits) { return (1 << bits) - 1; }

// Writes out whole bytes of the accumulator while at least min_bits are pending.
void emit_bytes(CodePacker& Packer, std::int32_t min_bits) {
    while (Packer.cur_bits >= min_bits) {
        char_out(Packer, static_cast<std::int32_t>(Packer.cur_accum & 0xFF));
        Packer.cur_accum >>= 8;
        Packer.cur_bits -= 8;
    }
}

// The width grows once the next code to assign no longer fits; a clear code
// takes it back to the initial width.
void update_width(CodePacker& Packer, std::int32_t free_ent) {
    if (free_ent <= Packer.maxcode && Packer.clear_flg == 0) return;
    if (Packer.clear_flg != 0) {
        Packer.n_bits = Packer.g_init_bits;
        Packer.maxcode = max_code(Packer.n_bits);
        Packer.clear_flg = 0;
    } else {
        ++Packer.n_bits;
        // at full width maxcode is out of reach, so the width stays until the next clear
        Packer.maxcode = Packer.n_bits == maxbits ? maxmaxcode : max_code(Packer.n_bits);
    }
}

}  // namespace

void output(CodePacker& Packer, std::int32_t code, std::int32_t free_ent) {
    const auto bits = static_cast<std::uint32_t>(code);
    Packer.cur_accum &= masks[static_cast<std::size_t>(Packer.cur_bits)];
    Packer.cur_accum = Packer.cur_bits > 0 ? Packer.cur_accum | (bits << Packer.cur_bits) : bits;
    Packer.cur_bits += Packer.n_bits;
    emit_bytes(Packer, 8);

    update_width(Packer, free_ent);

    if (code == Packer.EOFCode) {
        emit_bytes(Packer, 1);  // the last partial byte, zeros above its bits
        flush_char(Packer);
        std::fflush(Packer.g_outfile);
        if (std::ferror(Packer.g_outfile) != 0) writeerr(Packer);
    }
}

void char_init(CodePacker& Packer) {
    Packer.cur_accum = 0;
    Packer.cur_bits = 0;
    Packer.a_count = 0;
}

void char_out(CodePacker& Packer, std::int32_t c) {
    Packer.accum[static_cast<std::size_t>(Packer.a_count)] = static_cast<unsigned char>(c);
    ++Packer.a_count;
    if (Packer.a_count >= BlockSize) flush_char(Packer);
}

void flush_char(CodePacker& Packer) {
    if (Packer.a_count <= 0) return;
    putc_unlocked(Packer.a_count, Packer.g_outfile);
    fwrite_unlocked(Packer.accum.data(), 1, static_cast<std::size_t>(Packer.a_count),
                    Packer.g_outfile);
    Packer.a_count = 0;
}

void writeerr(CodePacker& Packer) { Packer.write_failed = true; }

}  // namespace gif
