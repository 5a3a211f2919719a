// Heightmaps of hand-made maps read back through libpng and from the PGM
// format: every sample in its place and byte order, the lowest cell as 0, the
// recorded range; the format a name asks for; failed writes.
#include "export/heightmap.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "support/maps.hpp"
#include "support/memory_stream.hpp"
#include "support/png_decode.hpp"
#include "support/test_cases.hpp"

namespace {

using exports::HeightmapFormat;
using testsupport::CaseName;

// Each hand-made map carries its own expected result, so one table drives the PNG, PGM and range
// tests: PlanetOf builds a planet from the heights and the sea level, Written exports it to bytes,
// and what is decoded is compared with the remaining fields. A sample here is the height minus
// lowest. Later tests vary the scale, the format and the output device. The spans only view their
// arrays, which have to outlive the table.
struct HandMap {
    const char* name;
    std::int32_t columns, rows;
    std::span<const std::int32_t> heights;  // row by row, row 0 first
    std::int32_t sea_level;
    std::span<const std::uint16_t> samples;  // row by row
    std::int32_t lowest, highest;
};

// The widest range a sample holds, with samples above one byte in every row.
constexpr std::array<std::int32_t, 6> WideHeights = {-32768, 5, 32767, 0, -1, 300};
// each height plus 32768, by hand
constexpr std::array<std::uint16_t, 6> WideSamples = {0, 32773, 65535, 32768, 32767, 33068};

// No cell below 3: the lowest cell, not 0 or the sea's lowest bin, is sample 0.
constexpr std::array<std::int32_t, 6> HighHeights = {3, 4, 9, 3, 12, 5};
// Each height less 3: 4 gives 1, 9 gives 6 and 12 gives 9.
constexpr std::array<std::uint16_t, 6> HighSamples = {0, 1, 6, 0, 9, 2};

// One column: a map two cells high and one wide, its rows in order.
constexpr std::array<std::int32_t, 2> ColumnHeights = {-7, 7};
// The lowest cell is -7, so the samples are -7 + 7 = 0 and 7 + 7 = 14.
constexpr std::array<std::uint16_t, 2> ColumnSamples = {0, 14};

// No sea level here equals a cell of its map, so one taken from the cells instead of from the
// planet would show.
const HandMap HandMaps[] = {
    {"WidestRangeThreeByTwo", 3, 2, WideHeights, 7, WideSamples, -32768, 32767},
    {"AllAboveZeroTwoByThree", 2, 3, HighHeights, 8, HighSamples, 3, 12},
    {"OneColumn", 1, 2, ColumnHeights, 0, ColumnSamples, -7, 7},
};

// Only the map and the sea level are set; the rest of the planet keeps its defaults, so the export
// has to manage with these two.
pipeline::Planet PlanetOf(const HandMap& map) {
    pipeline::Planet planet;
    planet.World = testsupport::RowMap(map.columns, map.rows, map.heights);
    planet.Classify.SeaLevel = map.sea_level;
    return planet;
}

// The step scale keeps one sample step per unit of height, so the expected samples are plain
// differences.
std::vector<unsigned char> Written(const pipeline::Planet& planet, HeightmapFormat format) {
    return testsupport::WrittenBytes(
        [&](std::FILE* stream) {
            return exports::WriteHeightmap(stream, planet, format, world::HeightmapScale::Steps);
        });
}

// Copied to a vector because std::span has no equality operator to compare with the decoded
// samples.
std::vector<std::uint16_t> Expected(const HandMap& map) {
    return {map.samples.begin(), map.samples.end()};
}

class HeightmapOfHandMap : public testing::TestWithParam<HandMap> {};

TEST_P(HeightmapOfHandMap, PngHoldsEverySampleAndTheRangeAsText) {
    const HandMap& map = GetParam();
    const testsupport::DecodedPng png =
        testsupport::DecodePng(Written(PlanetOf(map), HeightmapFormat::Png));
    EXPECT_EQ(png.width, map.columns);
    EXPECT_EQ(png.height, map.rows);
    // Sixteen bits even for OneColumn, whose highest sample is only 14.
    EXPECT_EQ(png.bit_depth, 16);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_GRAY);
    EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
    // A wrong byte order shows here: PNG stores the high byte first, and 32773, which is 0x8005,
    // would come back as 1408 if swapped.
    EXPECT_EQ(png.samples, Expected(map));
    const std::vector<std::pair<std::string, std::string>> recorded = {
        {"MinHeight", std::to_string(map.lowest)},
        {"SeaLevel", std::to_string(map.sea_level)},
        {"MaxHeight", std::to_string(map.highest)}};
    // Exactly three entries, in this order; the step scale adds no Scale entry. The count is
    // asserted first because the loop indexes png.text.
    ASSERT_EQ(png.text.size(), recorded.size());
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(png.text[i].key, recorded[i].first);
        EXPECT_EQ(png.text[i].text, recorded[i].second);
        EXPECT_EQ(png.text[i].compression, PNG_TEXT_COMPRESSION_NONE) << "not a tEXt chunk";
    }
}

TEST_P(HeightmapOfHandMap, PgmHoldsEverySampleAndTheRangeOnItsCommentLine) {
    const HandMap& map = GetParam();
    const std::vector<unsigned char> bytes = Written(PlanetOf(map), HeightmapFormat::Pgm);
    const testsupport::DecodedPgm pgm = testsupport::DecodePgm(bytes);
    EXPECT_EQ(pgm.width, map.columns);
    EXPECT_EQ(pgm.height, map.rows);
    // The maximum is that of a 16-bit sample, not the map's own highest sample, which is 9 in
    // AllAboveZeroTwoByThree.
    EXPECT_EQ(pgm.maxval, 65535);
    EXPECT_EQ(pgm.samples, Expected(map));
    // For OneColumn this is " MinHeight -7 SeaLevel 0 MaxHeight 7". The leading space counts as
    // part of the comment; only the # is left out.
    const std::string comment = " MinHeight " + std::to_string(map.lowest) + " SeaLevel " +
                                std::to_string(map.sea_level) + " MaxHeight " +
                                std::to_string(map.highest);
    EXPECT_EQ(pgm.comments, std::vector<std::string>{comment});
    // the comment on a line of its own right after the magic number
    const std::string head = "P5\n#" + comment + "\n";
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head.size())),
              head);
}

TEST_P(HeightmapOfHandMap, RangeIsTheLowestAndHighestCellAndTheSeaLevel) {
    const HandMap& map = GetParam();
    const exports::HeightRange range = exports::RangeOf(PlanetOf(map));
    EXPECT_EQ(range.Lowest, map.lowest);
    EXPECT_EQ(range.SeaLevel, map.sea_level);
    EXPECT_EQ(range.Highest, map.highest);
}

INSTANTIATE_TEST_SUITE_P(Maps, HeightmapOfHandMap, testing::ValuesIn(HandMaps), CaseName<HandMap>);

// The full scale of the heights 3 to 12 above: 65535 (h - 3) / 9, rounded,
// by hand: 7281.67, 43690, 65535, 14563.33.
constexpr std::array<std::uint16_t, 6> FullSamples = {0, 7282, 43690, 0, 65535, 14563};

// The same map as AllAboveZeroTwoByThree, so HighSamples and FullSamples are the expected samples
// of one planet under the two scales.
pipeline::Planet HighPlanet() {
    pipeline::Planet planet;
    planet.World = testsupport::RowMap(2, 3, HighHeights);
    planet.Classify.SeaLevel = 8;
    return planet;
}

TEST(FullScale, StretchesTheLowestToZeroAndTheHighestTo65535) {
    const testsupport::DecodedPng png = testsupport::DecodePng(testsupport::WrittenBytes(
        [&](std::FILE* stream) {
            return exports::WriteHeightmap(stream, HighPlanet(), HeightmapFormat::Png,
                                           world::HeightmapScale::Full);
        }));
    EXPECT_EQ(png.samples, std::vector<std::uint16_t>(FullSamples.begin(), FullSamples.end()));
    // The Scale entry comes after the three that the step scale also writes, and index 3 is read
    // only once the count holds.
    ASSERT_EQ(png.text.size(), 4u);
    EXPECT_EQ(png.text[3].key, "Scale");
    EXPECT_EQ(png.text[3].text, "full");
    const std::vector<unsigned char> pgm = testsupport::WrittenBytes([&](std::FILE* stream) {
        return exports::WriteHeightmap(stream, HighPlanet(), HeightmapFormat::Pgm,
                                       world::HeightmapScale::Full);
    });
    EXPECT_EQ(testsupport::DecodePgm(pgm).comments,
              std::vector<std::string>{" MinHeight 3 SeaLevel 8 MaxHeight 12 Scale full"});
}

TEST(FullScale, OfAFlatMapIsZeroEverywhere) {
    // Highest and lowest are equal here, so the stretch 65535 (h - lowest) / (highest - lowest)
    // would come to zero divided by zero; the expected sample is 0.
    const std::array<std::int32_t, 4> flat = {5, 5, 5, 5};
    pipeline::Planet planet;
    planet.World = testsupport::RowMap(4, 1, flat);
    const testsupport::DecodedPng png = testsupport::DecodePng(testsupport::WrittenBytes(
        [&](std::FILE* stream) {
            return exports::WriteHeightmap(stream, planet, HeightmapFormat::Png,
                                           world::HeightmapScale::Full);
        }));
    EXPECT_EQ(png.samples, std::vector<std::uint16_t>(4, 0));
}

TEST(RawHeightmap, IsTheSamplesLeastSignificantByteFirstAndNothingElse) {
    for (const auto scale : {world::HeightmapScale::Full, world::HeightmapScale::Steps}) {
        const std::vector<unsigned char> bytes = testsupport::WrittenBytes([&](std::FILE* stream) {
            return exports::WriteHeightmap(stream, HighPlanet(), HeightmapFormat::Raw, scale);
        });
        const std::span<const std::uint16_t> samples =
            scale == world::HeightmapScale::Full ? std::span<const std::uint16_t>(FullSamples)
                                                 : std::span<const std::uint16_t>(HighSamples);
        // Two bytes a sample in total leave no room for a header or the recorded range.
        ASSERT_EQ(bytes.size(), 2 * samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The full-scale sample 7282 is 0x1C72, so its bytes are 0x72 and then 0x1C.
            EXPECT_EQ(bytes[2 * i], samples[i] & 0xFF) << i;
            EXPECT_EQ(bytes[2 * i + 1], samples[i] >> 8) << i;
        }
    }
}

// The header that says little-endian whatever the machine: "II", 42 and the
// offset of the first directory, least significant byte first.
TEST(GeoTiffHeightmap, IsLittleEndianOnEveryMachine) {
    // The full scale is asked for, yet the first sample is expected to be the height 3 itself as a
    // 32-bit float, not the 0 that the integer formats give this cell.
    const std::vector<unsigned char> bytes = testsupport::WrittenBytes([&](std::FILE* stream) {
        return exports::WriteHeightmap(stream, HighPlanet(), HeightmapFormat::GeoTiff,
                                       world::HeightmapScale::Full);
    });
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes[0], 'I');
    EXPECT_EQ(bytes[1], 'I');
    EXPECT_EQ(bytes[2], 42);
    EXPECT_EQ(bytes[3], 0);
    // the samples follow the header: 3.0f is 0x40400000
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 8, bytes.begin() + 12),
              (std::vector<unsigned char>{0x00, 0x00, 0x40, 0x40}));
}

struct FormatCase {
    const char* name;
    HeightmapFormat format;
};

constexpr FormatCase Formats[] = {{"Png", HeightmapFormat::Png},
                                  {"Pgm", HeightmapFormat::Pgm},
                                  {"Raw", HeightmapFormat::Raw},
                                  {"GeoTiff", HeightmapFormat::GeoTiff}};

class HeightmapWriteFailure : public testing::TestWithParam<FormatCase> {};

// A map large enough that the stream's buffer fills before the end.
TEST_P(HeightmapWriteFailure, OnAFullDeviceReportsAWriteErrorAndPrintsNothing) {
    // The default seed gives the same heights, 0 to 4000, in every run. Noise hardly compresses,
    // which keeps the PNG larger than the buffer too.
    std::minstd_rand noise;
    std::vector<std::int32_t> heights(512 * 256);
    for (std::int32_t& height : heights) height = static_cast<std::int32_t>(noise() % 4001);
    pipeline::Planet planet;
    planet.World = testsupport::RowMap(512, 256, heights);
    // Linux lets /dev/full be opened but fails writes to it as if no space were left; with a
    // buffered stream the failure appears only when the buffer is flushed.
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    // The default error handlers of libpng print to standard error, so the PNG case passes only if
    // the writer keeps them quiet. The capture spans just the export.
    testing::internal::CaptureStderr();
    const world::Result written = exports::WriteHeightmap(full, planet, GetParam().format,
                                                          world::HeightmapScale::Steps);
    const std::string printed = testing::internal::GetCapturedStderr();
    // The result of closing is not looked at, as the one under test was taken while the stream was
    // still open.
    std::fclose(full);
    EXPECT_EQ(written, world::Result::WriteError);
    EXPECT_EQ(printed, "") << "the caller reports the failure";
}

INSTANTIATE_TEST_SUITE_P(Formats, HeightmapWriteFailure, testing::ValuesIn(Formats),
                         CaseName<FormatCase>);

}  // namespace
