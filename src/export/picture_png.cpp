// The picture's rows go to libpng as they lie in the raster.
#include "export/picture_png.hpp"

#include <algorithm>

#include "export/png_writer.hpp"
#include "world/palette.hpp"

namespace exports {

namespace {

void FillPictureRow(const void* context, std::int32_t y, std::uint8_t* row) {
    const auto& image = *static_cast<const projection::Raster*>(context);
    const std::size_t width = static_cast<std::size_t>(image.Width);
    const std::uint8_t* first = image.Pixels.data() + static_cast<std::size_t>(y) * width;
    std::copy_n(first, width, row);
}

}  // namespace

world::Result WritePicturePng(std::FILE* fp, const pipeline::Picture& picture,
                              const world::Progress& reports) {
    return WriteIndexedPng(fp, picture.Image.Width, picture.Image.Height,
                           {FillPictureRow, &picture.Image}, world::PackedRgb, reports);
}

}  // namespace exports
