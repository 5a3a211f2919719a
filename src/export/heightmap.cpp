// Heightmaps: samples taken across the columns of the map, one row at a time.
#include "export/heightmap.hpp"

#include <algorithm>
#include <string>

#include "export/png_writer.hpp"

namespace exports {

namespace {

constexpr std::int32_t MaxSample = 65535;

struct Rows {
    const pipeline::WorldMap* World;
    std::int32_t Lowest;
};

// Row y of the heights, big-endian samples.
void FillHeightRow(const void* context, std::int32_t y, std::uint8_t* row) {
    const auto& rows = *static_cast<const Rows*>(context);
    const pipeline::WorldMap& world = *rows.World;
    for (std::int32_t x = 0; x < world.XRange; ++x) {
        const auto sample = static_cast<std::uint32_t>(world.Cell(x, y) - rows.Lowest);
        *row++ = static_cast<std::uint8_t>(sample >> 8);
        *row++ = static_cast<std::uint8_t>(sample & 0xFF);
    }
}

TextChunks RecordedText(const HeightRange& range) {
    return {{"MinHeight", std::to_string(range.Lowest)},
            {"SeaLevel", std::to_string(range.SeaLevel)},
            {"MaxHeight", std::to_string(range.Highest)}};
}

bool WritePgm(std::FILE* fp, const pipeline::WorldMap& world, const HeightRange& range,
              RowSource rows) {
    std::fprintf(fp, "P5\n# MinHeight %d SeaLevel %d MaxHeight %d\n%d %d\n%d\n", range.Lowest,
                 range.SeaLevel, range.Highest, world.XRange, world.YRange, MaxSample);
    pipeline::HeapBlock<std::uint8_t> row;
    if (!row.Allocate(2 * static_cast<std::size_t>(world.XRange))) return false;
    for (std::int32_t y = 0; y < world.YRange; ++y) {
        rows.Fill(rows.Context, y, row.data());
        std::fwrite(row.data(), 1, row.size(), fp);
    }
    return std::fflush(fp) == 0 && std::ferror(fp) == 0;
}

bool EndsWith(const std::string& name, const std::string& ending) {
    return name.size() >= ending.size() &&
           name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

std::optional<HeightmapFormat> HeightmapFormatOf(const std::string& name) {
    if (EndsWith(name, ".png")) return HeightmapFormat::Png;
    if (EndsWith(name, ".pgm")) return HeightmapFormat::Pgm;
    return std::nullopt;
}

HeightRange RangeOf(const pipeline::Planet& planet) {
    const auto& cells = planet.World.WorldMapArray;
    const auto [lowest, highest] = std::minmax_element(cells.begin(), cells.end());
    return {*lowest, planet.Classify.SeaLevel, *highest};
}

bool WriteHeightmap(std::FILE* fp, const pipeline::Planet& planet, HeightmapFormat format) {
    const HeightRange range = RangeOf(planet);
    const Rows rows{&planet.World, range.Lowest};
    const RowSource source{FillHeightRow, &rows};
    if (format == HeightmapFormat::Pgm) return WritePgm(fp, planet.World, range, source);
    return WriteGreyPng(fp, planet.World.XRange, planet.World.YRange, source,
                        RecordedText(range));
}

}  // namespace exports
