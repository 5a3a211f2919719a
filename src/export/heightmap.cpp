// Heightmaps: samples taken across the columns of the map, one row at a time.
#include "export/heightmap.hpp"

#include <algorithm>
#include <string>

#include "export/geotiff.hpp"
#include "export/png_writer.hpp"

namespace exports {

namespace {

// Turns the grid of heights into rows of bytes or floats and hands them to the writer of the
// chosen format. WriteHeightmap measures the range once, packs it with the grid and the scale into
// a context, and passes that with a Fill function to the PNG, PGM, raw or GeoTIFF writer, which
// calls back for one row at a time. The integer formats take each sample from SampleOf; the
// GeoTIFF gets the heights unscaled. A Fill function must be paired with the context type it casts
// to.
constexpr std::int32_t MaxSample = 65535;

// The context of the two byte-order functions, which cast a plain pointer back to this type. It
// has to live until the writer has asked for its last row.
struct Rows {
    pipeline::Grid<std::int32_t> Heights;
    HeightRange Range;
    world::HeightmapScale Scale;
};

// Row y of the samples, each most significant byte first.
void FillBigEndianRow(const void* context, std::int32_t y, std::uint8_t* row) {
    const auto& rows = *static_cast<const Rows*>(context);
    for (std::int32_t x = 0; x < rows.Heights.Width; ++x) {
        const std::uint16_t sample = SampleOf(rows.Heights.At(x, y), rows.Range, rows.Scale);
        *row++ = static_cast<std::uint8_t>(sample >> 8);
        *row++ = static_cast<std::uint8_t>(sample & 0xFF);
    }
}

// Row y of the samples, each least significant byte first.
void FillLittleEndianRow(const void* context, std::int32_t y, std::uint8_t* row) {
    const auto& rows = *static_cast<const Rows*>(context);
    for (std::int32_t x = 0; x < rows.Heights.Width; ++x) {
        const std::uint16_t sample = SampleOf(rows.Heights.At(x, y), rows.Range, rows.Scale);
        *row++ = static_cast<std::uint8_t>(sample & 0xFF);
        *row++ = static_cast<std::uint8_t>(sample >> 8);
    }
}

// Row y of the heights as floats, which hold every height exactly.
void FillFloatRow(const void* context, std::int32_t y, float* row) {
    // The context here is the grid itself, not a Rows: floats need neither range nor scale.
    const auto& heights = *static_cast<const pipeline::Grid<std::int32_t>*>(context);
    for (std::int32_t x = 0; x < heights.Width; ++x)
        row[x] = static_cast<float>(heights.At(x, y));
}

constexpr const char* ScaleName(world::HeightmapScale scale) {
    return world::HeightmapScales[static_cast<std::size_t>(scale)];
}

// The range, and the scale unless it is that of the earlier files (Steps),
// which stay as they were.
TextChunks RecordedText(const HeightRange& range, world::HeightmapScale scale) {
    TextChunks text = {{"MinHeight", std::to_string(range.Lowest)},
                       {"SeaLevel", std::to_string(range.SeaLevel)},
                       {"MaxHeight", std::to_string(range.Highest)}};
    if (scale != world::HeightmapScale::Steps) text.emplace_back("Scale", ScaleName(scale));
    return text;
}

// head, then every row of source, one after the other, each reported as
// written. Nothing is written when the row cannot be allocated.
world::Result WriteBareRows(std::FILE* fp, std::int32_t width, std::int32_t height,
                            RowSource rows, const world::Progress& reports,
                            const std::string& head = {}) {
    world::HeapBlock<std::uint8_t> row;
    // Two bytes for each sample, which is just what the Fill functions of this file write for
    // width columns.
    if (!row.Allocate(2 * static_cast<std::size_t>(width))) return world::Result::OutOfMemory;
    std::fputs(head.c_str(), fp);
    for (std::int32_t y = 0; y < height; ++y) {
        // Asked before the row is filled; a cancelled write leaves the head and the rows before y
        // in the stream.
        if (!reports(world::Stage::Writing, y, height)) return world::Result::Cancelled;
        rows.Fill(rows.Context, y, row.data());
        // The count written is not looked at here: a failure stays in the stream's error flag,
        // which Finished reads.
        std::fwrite(row.data(), 1, row.size(), fp);
    }
    return Finished(fp, reports);
}

world::Result WritePgm(std::FILE* fp, std::int32_t width, std::int32_t height,
                       const TextChunks& text, RowSource rows, const world::Progress& reports) {
    // The range becomes a PGM comment line, as in "P5\n# MinHeight -2 SeaLevel 1 MaxHeight 4\n200
    // 100\n65535\n". A maximum above 255 means two bytes a sample, the most significant first,
    // hence FillBigEndianRow; the samples start right after the last newline.
    std::string head = "P5\n#";
    for (const auto& [key, value] : text) head.append(" ").append(key).append(" ").append(value);
    head.append("\n").append(std::to_string(width)).append(" ").append(std::to_string(height));
    head.append("\n").append(std::to_string(MaxSample)).append("\n");
    return WriteBareRows(fp, width, height, rows, reports, head);
}

}  // namespace

HeightRange RangeOf(const pipeline::Planet& planet) {
    const pipeline::Grid<std::int32_t> heights = pipeline::HeightsOf(planet);
    // Either layout holds every cell once, in one block.
    const std::size_t cells =
        static_cast<std::size_t>(heights.Width) * static_cast<std::size_t>(heights.Height);
    // Both results are dereferenced below, so the grid must have at least one cell.
    const auto [lowest, highest] = std::minmax_element(heights.Cells, heights.Cells + cells);
    return {*lowest, planet.Classify.SeaLevel, *highest};
}

std::uint16_t SampleOf(std::int32_t h, const HeightRange& range, world::HeightmapScale scale) {
    // Widened first, since the difference of two 32-bit heights may not fit in 32 bits.
    const std::int64_t above = std::int64_t{h} - range.Lowest;
    // The cast keeps the low 16 bits, so Steps is exact only while h lies at most 65535 above the
    // lowest.
    if (scale == world::HeightmapScale::Steps) return static_cast<std::uint16_t>(above);
    const std::int64_t span = std::int64_t{range.Highest} - range.Lowest;
    // A flat map has no span to divide by.
    if (span == 0) return 0;
    // Adding span before dividing by twice the span rounds to nearest, halves upward. With heights
    // from -2 to 4 and h = 1, above is 3 and span 6: (393210 + 6) / 12 = 32768, from 32767.5.
    return static_cast<std::uint16_t>((above * 2 * MaxSample + span) / (2 * span));
}

world::Result WriteHeightmap(std::FILE* fp, const pipeline::Planet& planet, HeightmapFormat format,
                             world::HeightmapScale scale, const world::Progress& reports) {
    const pipeline::Grid<std::int32_t> heights = pipeline::HeightsOf(planet);
    const HeightRange range = RangeOf(planet);
    const Rows rows{heights, range, scale};
    switch (format) {
        case HeightmapFormat::Png:
            return WriteGreyPng(fp, heights.Width, heights.Height, {FillBigEndianRow, &rows},
                                RecordedText(range, scale), HeightmapCompression, reports);
        case HeightmapFormat::Pgm:
            return WritePgm(fp, heights.Width, heights.Height, RecordedText(range, scale),
                            {FillBigEndianRow, &rows}, reports);
        case HeightmapFormat::Raw:
            return WriteBareRows(fp, heights.Width, heights.Height, {FillLittleEndianRow, &rows},
                                 reports);
        case HeightmapFormat::GeoTiff:
            // Steps is passed whatever scale was asked for, so that no Scale item is recorded
            // beside heights that are not scaled.
            return WriteGeoTiff(fp, heights.Width, heights.Height, {FillFloatRow, &heights},
                                RecordedText(range, world::HeightmapScale::Steps), reports);
    }
    // Reached only by a format outside the enumeration, as each case returns.
    return world::Result::WriteError;
}

}  // namespace exports
