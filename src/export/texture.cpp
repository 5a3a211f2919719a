// The texture and the normal map, each filled a band of rows at a time by
// the threads and written by libpng.
#include "export/texture.hpp"

#include "export/png_writer.hpp"

namespace exports {

namespace {

// Reaches FillTextureRow through RowSource's untyped Context. The palette is held by reference, so
// the caller's must outlive the write.
struct TextureRows {
    pipeline::Grid<std::int32_t> Colours;
    pipeline::Grid<std::int32_t> Heights;  // read when shaded
    const world::Palette& Palette;
    Shading Light;
};

// May run on several threads at once, each with its own y: it only reads the shared context and
// writes 3 x Width bytes at row.
void FillTextureRow(const void* context, std::int32_t y, std::uint8_t* row) {
    const auto& rows = *static_cast<const TextureRows*>(context);
    const world::Palette& palette = rows.Palette;
    for (std::int32_t x = 0; x < rows.Colours.Width; ++x) {
        // Must be a valid index into all three palette arrays; a negative colour would become a
        // huge index.
        const auto index = static_cast<std::size_t>(rows.Colours.At(x, y));
        const std::int32_t rgb[3] = {palette.Red[index], palette.Green[index], palette.Blue[index]};
        const double shade =
            rows.Light.Shade ? Hillshade(rows.Heights, x, y, rows.Light.Relief) : 1.0;
        // A channel of 200 stays 200 unshaded, becomes 125 at shade 0.5 and 50 in full shadow.
        for (const std::int32_t channel : rgb)
            *row++ = rows.Light.Shade ? Shaded(channel, shade) : static_cast<std::uint8_t>(channel);
    }
}

struct NormalRows {
    pipeline::Grid<std::int32_t> Heights;
    double Relief;
};

// Level ground gives (128, 128, 255): a zero slope lands on 127.5 and rounds up.
void FillNormalRow(const void* context, std::int32_t y, std::uint8_t* row) {
    const auto& rows = *static_cast<const NormalRows*>(context);
    for (std::int32_t x = 0; x < rows.Heights.Width; ++x) {
        for (const std::uint8_t channel : NormalOf(rows.Heights, x, y, rows.Relief))
            *row++ = channel;
    }
}

}  // namespace

world::Result WriteTexture(std::FILE* fp, const pipeline::Planet& planet,
                           const world::Palette& colours, Shading shading,
                           const world::Execution& work) {
    // Both grids are obtained once, before any row is filled; the threads share them through the
    // pointer to this local.
    const TextureRows rows{pipeline::ColoursOf(planet), pipeline::HeightsOf(planet), colours,
                           shading};
    // No alpha: the three bytes a pixel that FillTextureRow writes must match this.
    return WriteColourPng(fp, rows.Colours.Width, rows.Colours.Height,
                          {FillTextureRow, &rows, work.Threads, work.Pool}, false, work.Reports);
}

world::Result WriteNormalMap(std::FILE* fp, const pipeline::Planet& planet, double relief,
                             const world::Execution& work) {
    const NormalRows rows{pipeline::HeightsOf(planet), relief};
    return WriteColourPng(fp, rows.Heights.Width, rows.Heights.Height,
                          {FillNormalRow, &rows, work.Threads, work.Pool}, false, work.Reports);
}

}  // namespace exports
