// The colour palette: 0 background, 1-15 sea (deep to shallow), 16-31 land
// (low to high), 32-48 ice (32 frozen sea, 33-48 frozen land). Entries 49 to
// 255 of the built-in table are zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace world {

inline constexpr std::size_t PaletteSize = 256;
inline constexpr std::int32_t ColoursUsed = 49;

inline constexpr std::array<std::int32_t, PaletteSize> Red = {
    0, 0, 0, 0, 0, 0, 0, 0, 34, 68, 102, 119, 136, 153, 170, 187,
    0, 34, 34, 119, 187, 255, 238, 221, 204, 187, 170, 153, 136, 119, 85, 68,
    255, 250, 245, 240, 235, 230, 225, 220, 215, 210, 205, 200, 195, 190, 185, 180,
    175,
};

inline constexpr std::array<std::int32_t, PaletteSize> Green = {
    0, 0, 17, 51, 85, 119, 153, 204, 221, 238, 255, 255, 255, 255, 255, 255,
    68, 102, 136, 170, 221, 187, 170, 136, 136, 102, 85, 85, 68, 51, 51, 34,
    255, 250, 245, 240, 235, 230, 225, 220, 215, 210, 205, 200, 195, 190, 185, 180,
    175,
};

inline constexpr std::array<std::int32_t, PaletteSize> Blue = {
    0, 68, 102, 136, 170, 187, 221, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    0, 0, 0, 0, 0, 34, 34, 34, 34, 34, 34, 34, 34, 34, 17, 0,
    255, 250, 245, 240, 235, 230, 225, 220, 215, 210, 205, 200, 195, 190, 185, 180,
    175,
};

// The colours of the indices: the built-in table, or one read from a file.
// Each value is 0 to 255.
struct Palette {
    std::array<std::int32_t, PaletteSize> Red;
    std::array<std::int32_t, PaletteSize> Green;
    std::array<std::int32_t, PaletteSize> Blue;
};

inline constexpr Palette BuiltInPalette{Red, Green, Blue};

using PackedPalette = std::array<std::uint8_t, 3 * PaletteSize>;

// The palette as red, green and blue bytes, entry after entry.
constexpr PackedPalette PackedOf(const Palette& palette) {
    PackedPalette rgb{};
    for (std::size_t i = 0; i < PaletteSize; ++i) {
        rgb[3 * i] = static_cast<std::uint8_t>(palette.Red[i]);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(palette.Green[i]);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(palette.Blue[i]);
    }
    return rgb;
}

inline constexpr PackedPalette PackedRgb = PackedOf(BuiltInPalette);

}  // namespace world
