// The decisions that a long double wider than the x87 type could take
// differently (truncations of literal extended evaluations next to a whole
// number, roundings to float), pinned to the values of the x86-64 build: the
// cell of every disc pixel of every map height, the whole-number terms, the
// row offsets the filter leaves to the literal evaluation, the sine table of
// every size, the circles of long runs of draws, and the bins and shades of
// every height range.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <numeric>
#include <optional>

#include "platform/agreement_hashes.hpp"
#include "platform/core_adapter.hpp"
#include "platform/native_values.hpp"
#include "support/test_cases.hpp"

namespace {

using platform::Cell;
using platform::DiscView;
using testsupport::CaseName;

#ifndef BRENMOOR_PLATFORM_SUBSET
#define BRENMOOR_PLATFORM_SUBSET 0
#endif
// Under an emulator and the sanitizers each family is checked on a
// representative share.
constexpr bool Subset = BRENMOOR_PLATFORM_SUBSET != 0 || testsupport::Sanitized;

// Every map height, or the small ones, every 16th and 511.
bool Checked(std::int32_t map_height) {
    return !Subset || map_height <= 32 || map_height % 16 == 0 || map_height == 511;
}

// Blocks of about the same work: a disc of map height h has about h^2 pixels.
struct HeightBlock {
    const char* name;
    std::int32_t first, last;
};

constexpr std::array<HeightBlock, 8> HeightBlocks{{
    {"Heights1To256", 1, 256},
    {"Heights257To322", 257, 322},
    {"Heights323To369", 323, 369},
    {"Heights370To406", 370, 406},
    {"Heights407To437", 407, 437},
    {"Heights438To465", 438, 465},
    {"Heights466To489", 466, 489},
    {"Heights490To512", 490, 512},
}};

class PixelCells : public testing::TestWithParam<HeightBlock> {};

// Holds the whole-number terms and the fallbacks of the filtered lookups too.
TEST_P(PixelCells, OfEveryDiscAreTheX86Ones) {
    for (std::int32_t h = GetParam().first; h <= GetParam().last; ++h) {
        if (!Checked(h)) continue;
        EXPECT_EQ(platform::DiscCellsHash(h),
                  platform::native::DiscCells[static_cast<std::size_t>(h - 1)])
            << "map height " << h;
    }
}

INSTANTIATE_TEST_SUITE_P(MapHeights, PixelCells, testing::ValuesIn(HeightBlocks),
                         CaseName<HeightBlock>);

// Pixels whose exact terms are whole numbers, on the discs of map height 512
// (XRange 1608, YRange 804 or 512 for Stereographic, Radius 256), at these
// offsets (dx, dy) from the centre: the centre, whose 0 / 0 column counts as
// 0, the four quarter turns and the four diagonals at pi/4 (Spherical: the
// centre column and the equator row).
constexpr std::array<std::array<std::int32_t, 2>, 9> WholeOffsets{{
    {0, 0}, {100, 0}, {0, 100}, {-100, 0}, {0, -100},
    {100, 100}, {-100, 100}, {-100, -100}, {100, -100},
}};

struct WholeCase {
    const char* name;
    std::int32_t projection;
    std::array<Cell, 9> cells;  // at WholeOffsets
};

// The cells of the x86-64 build. Polar views: the column is scrolled by 1 and
// the North Pole ones turned a quarter (402 columns) back.
constexpr std::array<WholeCase, 7> WholeCases{{
    {"Spherical", 2,
     {{{804, 402}, {906, 402}, {804, 505}, {701, 402}, {804, 300}, {916, 505}, {691, 505},
       {691, 300}, {916, 300}}}},
    {"OrthographicNP", 3,
     {{{1207, 0}, {1207, 102}, {805, 102}, {403, 102}, {0, 102}, {1005, 149}, {604, 149},
       {201, 149}, {1408, 149}}}},
    {"OrthographicSP", 4,
     {{{1, 803}, {805, 701}, {1207, 701}, {1, 701}, {402, 701}, {1006, 654}, {1407, 654},
       {202, 654}, {603, 654}}}},
    {"StereographicNP", 5,
     {{{1207, 0}, {1207, 62}, {805, 62}, {403, 62}, {0, 62}, {1005, 87}, {604, 87}, {201, 87},
       {1408, 87}}}},
    {"StereographicSP", 6,
     {{{1, 511}, {805, 450}, {1207, 450}, {1, 450}, {402, 450}, {1006, 425}, {1407, 425},
       {202, 425}, {603, 425}}}},
    {"GnomicNP", 7,
     {{{1207, 0}, {1207, 95}, {805, 95}, {403, 95}, {0, 95}, {1005, 129}, {604, 129}, {201, 129},
       {1408, 129}}}},
    {"GnomicSP", 8,
     {{{1, 803}, {805, 709}, {1207, 709}, {1, 709}, {402, 709}, {1006, 675}, {1407, 675},
       {202, 675}, {603, 675}}}},
}};

class WholeNumberTerms : public testing::TestWithParam<WholeCase> {};

TEST_P(WholeNumberTerms, GiveTheCellsOfTheX86Build) {
    const WholeCase& c = GetParam();
    const DiscView view(c.projection, 512);
    const std::int32_t centre = view.Diameter() / 2;
    for (std::size_t i = 0; i < WholeOffsets.size(); ++i) {
        const std::int32_t x = centre + WholeOffsets[i][0], y = centre + WholeOffsets[i][1];
        for (const std::optional<Cell> cell : {view.CellAt(x, y), view.LiteralCellAt(x, y)}) {
            ASSERT_TRUE(cell.has_value());
            EXPECT_EQ(cell->Column, c.cells[i].Column) << "offset " << i;
            EXPECT_EQ(cell->Row, c.cells[i].Row) << "offset " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MapHeight512, WholeNumberTerms, testing::ValuesIn(WholeCases),
                         CaseName<WholeCase>);

TEST(RowOffsetFallbacks, AreTheLiteralRowsOfTheX86Build) {
    for (const platform::native::RowFallback& f : platform::native::RowFallbacks) {
        EXPECT_EQ(platform::RowOffset(f.mercator, f.x, f.scale), f.offset)
            << (f.mercator ? "Mercator" : "square") << " x " << std::hexfloat << f.x << " scale "
            << f.scale;
        EXPECT_EQ(platform::LiteralRowOffset(f.mercator, f.x, f.scale), f.offset)
            << (f.mercator ? "Mercator" : "square") << " x " << std::hexfloat << f.x << " scale "
            << f.scale;
    }
}

// Every size a map can have and more; under an emulator the small ones,
// every 8th and the largest two.
TEST(SineTable, OfEverySizeIsTheX86One) {
    for (std::int32_t columns = 1; columns <= platform::LargestXRange; ++columns) {
        if (Subset && columns > 64 && columns % 8 != 0 && columns < platform::LargestXRange - 1)
            continue;
        EXPECT_EQ(platform::SineTableHash(columns),
                  platform::native::SineTables[static_cast<std::size_t>(columns - 1)])
            << "XRange " << columns;
    }
}

// The draw angles, tilt factors and phase offsets of the largest runs.
TEST(FaultCircles, OfLongRunsOfDrawsAreTheX86Ones) {
    for (std::int32_t run = 0; run < (Subset ? 8 : platform::CircleRuns); ++run)
        EXPECT_EQ(platform::CircleRunHash(run),
                  platform::native::CircleRuns[static_cast<std::size_t>(run)])
            << "seed " << platform::CircleRunSeed(run) << ", XRange "
            << platform::CircleRunColumns(run);
}

// A bin or shade: first + trunc(offset / range * steps) for offsets from
// first_offset to range + last_past_range.
struct ShadeRule {
    const char* name;
    std::int32_t (*of)(std::int32_t offset, std::int32_t range);
    std::int32_t first, steps;
    std::int32_t first_offset, last_past_range;
};

constexpr std::array<ShadeRule, 3> ShadeRules{{
    {"HistogramBin", platform::HistogramBin, 1, 30, 1, 0},
    {"SeaShade", platform::SeaShade, 1, 15, 0, -1},
    {"LandShade", platform::LandShade, 16, 15, 0, 0},
}};

// 5000 faults keep every height within 10000 of 0.
constexpr std::int32_t WidestRange = 20001;

// The exact value in integer arithmetic.
std::int32_t ExactShade(const ShadeRule& rule, std::int32_t offset, std::int32_t range) {
    return rule.first + offset * rule.steps / range;
}

class BinsAndShades : public testing::TestWithParam<ShadeRule> {};

// Where offset * steps / range is a whole number the extended quotient may
// land on either side of it; elsewhere it lies at least 1 / range away.
TEST_P(BinsAndShades, OfWholeNumberFractionsAreExactInEveryRange) {
    const ShadeRule& rule = GetParam();
    for (std::int32_t range = 1; range <= WidestRange; range += Subset ? 7 : 1) {
        const std::int32_t step = range / std::gcd(range, rule.steps);
        const std::int32_t first = (rule.first_offset + step - 1) / step * step;
        for (std::int32_t offset = first; offset <= range + rule.last_past_range; offset += step)
            ASSERT_EQ(rule.of(offset, range), ExactShade(rule, offset, range))
                << "offset " << offset << " of " << range;
    }
}

TEST_P(BinsAndShades, OfEveryOffsetOfNarrowRangesAreExact) {
    const ShadeRule& rule = GetParam();
    for (std::int32_t range = 1; range <= (Subset ? 200 : 1000); ++range)
        for (std::int32_t offset = rule.first_offset; offset <= range + rule.last_past_range;
             ++offset)
            ASSERT_EQ(rule.of(offset, range), ExactShade(rule, offset, range))
                << "offset " << offset << " of " << range;
}

INSTANTIATE_TEST_SUITE_P(Rules, BinsAndShades, testing::ValuesIn(ShadeRules),
                         CaseName<ShadeRule>);

}  // namespace
