// Packs LZW codes least significant bit first into data sub-blocks and keeps
// the code-width schedule.
#include "gif/code_packer.hpp"

#include <cstddef>

namespace gif {

void finish_codes(CodePacker& Packer) {
    // the last partial byte, zeros above its bits
    for (; Packer.cur_bits > 0; Packer.cur_bits -= 8) {
        char_out(Packer, static_cast<std::int32_t>(Packer.cur_accum & 0xFF));
        Packer.cur_accum >>= 8;
    }
    flush_char(Packer);
    std::fflush(Packer.g_outfile);
    if (std::ferror(Packer.g_outfile) != 0) writeerr(Packer);
}

void char_init(CodePacker& Packer) {
    Packer.cur_accum = 0;
    Packer.cur_bits = 0;
    Packer.a_count = 0;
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
