// Heightmaps: samples taken across the columns of the map, one row at a time.
#include "export/heightmap.hpp"

#include <algorithm>
#include <string>

#include "export/png_writer.hpp"

namespace exports {

namespace {

constexpr std::int32_t MaxSample = 65535;

struct Rows {
    pipeline::Grid<std::int32_t> Heights;
    std::int32_t Lowest;
};

// Row y of the heights, big-endian samples.
void FillHeightRow(const void* context, std::int32_t y, std::uint8_t* row) {
    const auto& rows = *static_cast<const Rows*>(context);
    const pipeline::Grid<std::int32_t>& heights = rows.Heights;
    for (std::int32_t x = 0; x < heights.Width; ++x) {
        const auto sample = static_cast<std::uint32_t>(heights.At(x, y) - rows.Lowest);
        *row++ = static_cast<std::uint8_t>(sample >> 8);
        *row++ = static_cast<std::uint8_t>(sample & 0xFF);
    }
}

TextChunks RecordedText(const HeightRange& range) {
    return {{"MinHeight", std::to_string(range.Lowest)},
            {"SeaLevel", std::to_string(range.SeaLevel)},
            {"MaxHeight", std::to_string(range.Highest)}};
}

world::Result WritePgm(std::FILE* fp, std::int32_t width, std::int32_t height,
                       const HeightRange& range, RowSource rows, const world::Progress& reports) {
    world::HeapBlock<std::uint8_t> row;
    if (!row.Allocate(2 * static_cast<std::size_t>(width))) return world::Result::OutOfMemory;
    std::fprintf(fp, "P5\n# MinHeight %d SeaLevel %d MaxHeight %d\n%d %d\n%d\n", range.Lowest,
                 range.SeaLevel, range.Highest, width, height, MaxSample);
    for (std::int32_t y = 0; y < height; ++y) {
        if (!reports(world::Stage::Writing, y, height)) return world::Result::Cancelled;
        rows.Fill(rows.Context, y, row.data());
        std::fwrite(row.data(), 1, row.size(), fp);
    }
    return Finished(fp, reports);
}

}  // namespace

HeightRange RangeOf(const pipeline::Planet& planet) {
    const pipeline::Grid<std::int32_t> heights = pipeline::HeightsOf(planet);
    // Either layout holds every cell once, in one block.
    const std::size_t cells =
        static_cast<std::size_t>(heights.Width) * static_cast<std::size_t>(heights.Height);
    const auto [lowest, highest] = std::minmax_element(heights.Cells, heights.Cells + cells);
    return {*lowest, planet.Classify.SeaLevel, *highest};
}

world::Result WriteHeightmap(std::FILE* fp, const pipeline::Planet& planet,
                             HeightmapFormat format, const world::Progress& reports) {
    const pipeline::Grid<std::int32_t> heights = pipeline::HeightsOf(planet);
    const HeightRange range = RangeOf(planet);
    const Rows rows{heights, range.Lowest};
    const RowSource source{FillHeightRow, &rows};
    if (format == HeightmapFormat::Pgm)
        return WritePgm(fp, heights.Width, heights.Height, range, source, reports);
    return WriteGreyPng(fp, heights.Width, heights.Height, source, RecordedText(range),
                        HeightmapCompression, reports);
}

}  // namespace exports
