// The picture's rows go to libpng as they lie in the raster; shaded, each
// pixel is looked up again to find the cell it shows.
#include "export/picture_png.hpp"

#include <algorithm>
#include <optional>

#include "export/png_writer.hpp"

namespace exports {

namespace {

// Supplies the rows of a picture's PNG, either as palette indices or as lit colours.
// WritePicturePng has this function copy the raster's rows unchanged, beside the packed palette.
// WriteShadedPicturePng gathers picture, planet, heights and palette in a ShadedRows, from which
// FillShadedRow works out each pixel's colour and alpha.
void FillPictureRow(const void* context, std::int32_t y, std::uint8_t* row) {
    const auto& image = *static_cast<const projection::Raster*>(context);
    const std::size_t width = static_cast<std::size_t>(image.Width);
    const std::uint8_t* first = image.Pixels.data() + static_cast<std::size_t>(y) * width;
    std::copy_n(first, width, row);
}

// Mostly references, so the picture, the planet and the palette must outlive the writing of the
// rows.
struct ShadedRows {
    const pipeline::Picture& Picture;
    const pipeline::Planet& Planet;
    pipeline::Grid<std::int32_t> Heights;
    const world::Palette& Colours;
    double Relief;
};

constexpr std::uint8_t Opaque = 255;
constexpr std::uint8_t Transparent = 0;

// Several threads may run this at once for different rows: it reads the shared context as const
// and writes only to its own row.
void FillShadedRow(const void* context, std::int32_t y, std::uint8_t* row) {
    const auto& rows = *static_cast<const ShadedRows*>(context);
    const projection::Raster& image = rows.Picture.Image;
    const world::Palette& palette = rows.Colours;
    const std::uint8_t* pixels =
        image.Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width);
    for (std::int32_t x = 0; x < image.Width; ++x) {
        const auto index = static_cast<std::size_t>(pixels[x]);
        const std::optional<projection::MapCell> cell =
            pipeline::CellShown(rows.Planet, rows.Picture, x, y);
        const std::int32_t rgb[3] = {palette.Red[index], palette.Green[index], palette.Blue[index]};
        // With no cell there is no height to light: the pixel keeps its palette colour with alpha
        // 0. It still takes four bytes, or the pixels after it would shift.
        if (!cell) {
            for (const std::int32_t channel : rgb) *row++ = static_cast<std::uint8_t>(channel);
            *row++ = Transparent;
            continue;
        }
        const double shade = Hillshade(rows.Heights, cell->Column, cell->Row, rows.Relief);
        for (const std::int32_t channel : rgb) *row++ = Shaded(channel, shade);
        *row++ = Opaque;
    }
}

}  // namespace

world::Result WritePicturePng(std::FILE* fp, const pipeline::Picture& picture,
                              const world::Palette& colours, const world::Progress& reports) {
    return WriteIndexedPng(fp, picture.Image.Width, picture.Image.Height,
                           {FillPictureRow, &picture.Image}, world::PackedOf(colours), reports);
}

world::Result WriteShadedPicturePng(std::FILE* fp, const pipeline::Picture& picture,
                                    const pipeline::Planet& planet, const world::Palette& colours,
                                    double relief, const world::Execution& work) {
    const ShadedRows rows{picture, planet, pipeline::HeightsOf(planet), colours, relief};
    // The argument true asks for an alpha channel, and so for rows of four bytes a pixel, as many
    // as FillShadedRow writes.
    return WriteColourPng(fp, picture.Image.Width, picture.Image.Height,
                          {FillShadedRow, &rows, work.Threads, work.Pool}, true, work.Reports);
}

}  // namespace exports
