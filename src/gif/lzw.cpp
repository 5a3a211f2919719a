// LZW string table: an open-addressed hash of (prefix code, pixel) keys with
// a secondary probe, cleared only when all codes are in use.
#include "gif/lzw.hpp"

#include <algorithm>
#include <cstddef>

namespace gif {

namespace {

constexpr std::int32_t EmptySlot = -1;

// 8 minus the doublings that take hsize past 65535: spreads the pixel over the slots.
constexpr std::int32_t hash_shift() {
    std::int32_t doublings = 0;
    for (std::int32_t fcode = hsize; fcode < 65536; fcode *= 2) ++doublings;
    return 8 - doublings;
}
constexpr std::int32_t hshift = hash_shift();

// The slot that holds key fcode or, when there is none, the free slot where
// it goes. A key of 0 at the first slot counts as occupied, but met while
// probing it ends the probe like an empty slot and is overwritten.
std::int32_t find_slot(const LzwState& Lzw, std::int32_t fcode, std::int32_t prefix,
                       std::int32_t c) {
    std::int32_t i = (c << hshift) ^ prefix;
    const auto key_at = [&Lzw](std::int32_t slot) {
        return Lzw.htab[static_cast<std::size_t>(slot)];
    };
    if (key_at(i) == fcode || key_at(i) < 0) return i;
    const std::int32_t disp = i == 0 ? 1 : hsize - i;
    do {
        i -= disp;
        if (i < 0) i += hsize;
    } while (key_at(i) != fcode && key_at(i) > 0);
    return i;
}

}  // namespace

bool compress(LzwState& Lzw, std::int32_t init_bits, std::FILE* outfile, PixelSource Pixels) {
    CodePacker& Packer = Lzw.Packer;
    Packer.g_init_bits = init_bits;
    Packer.g_outfile = outfile;
    Packer.clear_flg = 0;
    Packer.n_bits = Packer.g_init_bits;
    Packer.maxcode = (1 << Packer.n_bits) - 1;
    Packer.write_failed = false;
    Lzw.ClearCode = 1 << (init_bits - 1);
    Packer.EOFCode = Lzw.ClearCode + 1;
    Lzw.free_ent = Lzw.ClearCode + 2;

    char_init(Packer);
    PixelRun run = Pixels.Next(Pixels.Context);
    if (run.Stop) return false;
    const std::uint8_t* next = run.Pixels.data();
    const std::uint8_t* end = next + run.Pixels.size();
    std::int32_t ent = *next++;  // the raster is never empty
    cl_hash(Lzw, hsize);
    output(Packer, Lzw.ClearCode, Lzw.free_ent);

    for (;;) {
        for (; next != end; ++next) {
            const std::int32_t c = *next;
            const std::int32_t fcode = (c << maxbits) + ent;
            const auto slot = static_cast<std::size_t>(find_slot(Lzw, fcode, ent, c));
            if (Lzw.htab[slot] == fcode) {
                ent = Lzw.codetab[slot];
                continue;
            }
            // out before the entry is made: output sees free_ent as the code to come
            output(Packer, ent, Lzw.free_ent);
            ent = c;
            if (Lzw.free_ent < maxmaxcode) {
                Lzw.codetab[slot] = static_cast<std::uint16_t>(Lzw.free_ent);
                ++Lzw.free_ent;
                Lzw.htab[slot] = fcode;
            } else {
                cl_block(Lzw);
            }
        }
        run = Pixels.Next(Pixels.Context);
        if (run.Stop) return false;
        if (run.Pixels.empty()) break;
        next = run.Pixels.data();
        end = next + run.Pixels.size();
    }
    output(Packer, ent, Lzw.free_ent);
    output(Packer, Packer.EOFCode, Lzw.free_ent);
    return true;
}

void cl_block(LzwState& Lzw) {
    cl_hash(Lzw, hsize);
    Lzw.free_ent = Lzw.ClearCode + 2;
    Lzw.Packer.clear_flg = 1;
    output(Lzw.Packer, Lzw.ClearCode, Lzw.free_ent);
}

void cl_hash(LzwState& Lzw, std::int32_t count) { std::fill_n(Lzw.htab.begin(), count, EmptySlot); }

}  // namespace gif
