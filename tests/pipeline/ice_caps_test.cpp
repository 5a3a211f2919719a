// The ice target, the flood fill's neighbour rules and the two ice passes.
#include "pipeline/ice_caps.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "pipeline/classify.hpp"
#include "world/world_map.hpp"
#include "support/maps.hpp"
#include "support/test_cases.hpp"

namespace {

using testsupport::CaseName;
using testsupport::Cells;
using testsupport::RowMap;
using testsupport::Rows;

using pipeline::IceCapState;
using world::WorldMap;

// Hand-made maps are written row by row, row 0 first, as they would be drawn.

// Ice target.

struct TargetCase {
    const char* name;
    std::int32_t percentage, columns, rows;
    std::int32_t target;
};

constexpr std::array<TargetCase, 8> TargetCases{{
    {"None", 0, 4, 4, 0},                   // 0 / 100
    {"BelowOneCell", 6, 4, 4, 0},           // 96 / 100
    {"OneCell", 10, 4, 4, 1},               // 160 / 100
    {"Half", 50, 5, 1, 2},                  // 250 / 100 = 2.5
    {"All", 100, 4, 4, 16},                 // 1600 / 100
    {"LargestMap", 33, 1608, 804, 426634},  // 42663456 / 100
    // past 2^31 before the division, at map height 4096
    {"LargestOptionMap", 33, 12867, 6433, 27315225},  // 2731522563 / 100
    {"AllOfTheLargestOptionMap", 100, 12867, 6433, 82773411},
}};

class IceTargetCase : public testing::TestWithParam<TargetCase> {};

TEST_P(IceTargetCase, TruncatesThePercentage) {
    const TargetCase& c = GetParam();
    EXPECT_EQ(world::PercentOfCells(c.percentage, c.columns, c.rows), c.target);
}

INSTANTIATE_TEST_SUITE_P(Shares, IceTargetCase, testing::ValuesIn(TargetCases),
                         CaseName<TargetCase>);

// One fill.

struct FillCase {
    const char* name;
    std::int32_t columns, rows;
    std::span<const std::int32_t> map;
    std::int32_t x, y, v;
    std::span<const std::int32_t> frozen;
    std::int32_t filled;
};

constexpr std::array<std::int32_t, 9> Flat3x3{4, 4, 4,  4, 4, 4,  4, 4, 4};
constexpr std::array<std::int32_t, 9> Flat3x3Below{4, 4, 4,  32, 32, 32,  32, 32, 32};
constexpr std::array<std::int32_t, 9> Flat3x3All{32, 32, 32,  32, 32, 32,  32, 32, 32};

constexpr std::array<std::int32_t, 6> Notch{
    20, 20, 6,
    6,  20, 6,
};
constexpr std::array<std::int32_t, 6> NotchFromRow1{20, 20, 6,  6, 37, 6};
constexpr std::array<std::int32_t, 6> NotchFromRow0{37, 37, 6,  6, 37, 6};

constexpr std::array<std::int32_t, 12> Seam{
    2, 2, 2, 2,
    3, 2, 2, 3,
    3, 2, 2, 3,
};
constexpr std::array<std::int32_t, 12> SeamFrozen{2, 2, 2, 2,  32, 2, 2, 32,  32, 2, 2, 32};

constexpr std::array<std::int32_t, 9> Diagonal{
    9, 9, 9,
    9, 5, 9,
    5, 9, 5,
};
constexpr std::array<std::int32_t, 9> DiagonalFrozen{9, 9, 9,  9, 32, 9,  5, 9, 5};

// A winding region of 6 that climbs back up to row 1 under a row 0 of 6.
constexpr std::array<std::int32_t, 25> Winding{
    6, 6, 6, 6, 9,
    6, 6, 6, 6, 9,
    9, 9, 9, 6, 9,
    6, 6, 6, 6, 9,
    6, 9, 9, 9, 9,
};
constexpr std::array<std::int32_t, 25> WindingFromBelow{
    6,  6,  6,  6,  9,
    32, 32, 32, 32, 9,
    9,  9,  9,  32, 9,
    32, 32, 32, 32, 9,
    32, 9,  9,  9,  9,
};
constexpr std::array<std::int32_t, 25> WindingFromRow0{
    32, 32, 32, 32, 9,
    32, 32, 32, 32, 9,
    9,  9,  9,  32, 9,
    32, 32, 32, 32, 9,
    32, 9,  9,  9,  9,
};

// Column 0 holds 1 in every row; the single 1s of columns 1 and 2 touch it
// only above the bottom row.
constexpr std::array<std::int32_t, 15> UpBesideTheRun{
    1, 1, 1,
    1, 5, 5,
    1, 5, 1,
    1, 1, 5,
    1, 5, 5,
};
// From (0, 4): column 0 up to row 1, then (2, 2) and (1, 3) beside it; row 0 stays.
constexpr std::array<std::int32_t, 15> UpBesideTheRunFromBelow{
    1,  1,  1,
    32, 5,  5,
    32, 5,  32,
    32, 32, 5,
    32, 5,  5,
};

constexpr std::array<std::int32_t, 4> Ring{5, 5, 7, 5};
constexpr std::array<std::int32_t, 4> RingFrozen{32, 32, 7, 32};
constexpr std::array<std::int32_t, 4> TopLand{31, 31, 31, 31};
constexpr std::array<std::int32_t, 4> TopLandFrozen{48, 48, 48, 48};

constexpr std::array<FillCase, 12> FillCases{{
    // Rows 1 and 2 only: the step from row 1 into row 0 is never taken.
    {"FromBelowStopsAtRow1", 3, 3, Flat3x3, 1, 2, 4, Flat3x3Below, 6},
    // Down from row 0 is allowed: all nine cells.
    {"FromRow0ReachesEveryRow", 3, 3, Flat3x3, 1, 0, 4, Flat3x3All, 9},
    // (1, 1) alone: its only match, (1, 0), is above it in row 0. Land 20 -> 37.
    {"Row1DoesNotReachRow0", 3, 2, Notch, 1, 1, 20, NotchFromRow1, 1},
    // (0, 0), (1, 0) along row 0, then down to (1, 1).
    {"Row0ReachesRow1", 3, 2, Notch, 0, 0, 20, NotchFromRow0, 3},
    // Columns 0 and 3 meet across the seam, from either side.
    {"SeamFromColumn0", 4, 3, Seam, 0, 2, 3, SeamFrozen, 4},
    {"SeamFromLastColumn", 4, 3, Seam, 3, 1, 3, SeamFrozen, 4},
    // Diagonal cells are no neighbours.
    {"DiagonalIsNotANeighbour", 3, 3, Diagonal, 1, 1, 5, DiagonalFrozen, 1},
    // Ten cells of rows 1 to 4; the four 6s of row 0 lie only above row 1.
    {"WindingFromBelow", 5, 5, Winding, 0, 4, 6, WindingFromBelow, 10},
    // Row 0's four 6s, then down into row 1 and on: fourteen cells.
    {"WindingFromRow0", 5, 5, Winding, 0, 0, 6, WindingFromRow0, 14},
    // The run walked up from its bottom cell finds a 1 beside it in column 1
    // and, across the seam, one in column 2; it stops at row 1.
    {"UpBesideTheRun", 3, 5, UpBesideTheRun, 0, 4, 1, UpBesideTheRunFromBelow, 6},
    // One row: (0, 0), (1, 0) and, around the ring, (3, 0).
    {"OneRowAroundTheRing", 4, 1, Ring, 0, 0, 5, RingFrozen, 3},
    // Two columns are each other's left and right neighbour. Land 31 -> 48.
    {"TwoColumns", 2, 2, TopLand, 1, 0, 31, TopLandFrozen, 4},
}};

class FloodFill4Case : public testing::TestWithParam<FillCase> {};

TEST_P(FloodFill4Case, FreezesTheReachableRegion) {
    const FillCase& c = GetParam();
    WorldMap world = RowMap(c.columns, c.rows, c.map);
    IceCapState IceCaps;
    pipeline::FloodFill4(world, IceCaps, c.x, c.y, c.v);
    EXPECT_TRUE(std::ranges::equal(Rows(world), c.frozen)) << testing::PrintToString(Rows(world));
    EXPECT_EQ(IceCaps.FilledPixels, c.filled);
    EXPECT_FALSE(IceCaps.OutOfMemory);
}

INSTANTIATE_TEST_SUITE_P(Regions, FloodFill4Case, testing::ValuesIn(FillCases),
                         CaseName<FillCase>);

TEST(FloodFill4, FillOfAnotherValueChangesNothing) {
    WorldMap world = RowMap(3, 3, Flat3x3);
    IceCapState IceCaps;
    pipeline::FloodFill4(world, IceCaps, 1, 1, 5);
    EXPECT_TRUE(std::ranges::equal(Rows(world), Flat3x3));
    EXPECT_EQ(IceCaps.FilledPixels, 0);
}

// The two passes.

struct CapCase {
    const char* name;
    std::int32_t columns, rows;
    std::span<const std::int32_t> map;
    std::int32_t percentage;
    std::span<const std::int32_t> capped;
    std::int32_t filled;  // FilledPixels of the second pass
};

// Regions: 1 {(0,0) (1,0) (1,1)}, 2 {(2,0) (3,0) (2,1)}, 3 {(0,1) (0,2) (1,2) (1,3)},
// 16 {(3,1) (3,2)}, 17 {(2,2) (2,3) (3,3)}, 31 {(0,3)}.
constexpr std::array<std::int32_t, 16> Bands{
    1,  1, 2,  2,
    3,  1, 2,  16,
    3,  3, 17, 16,
    31, 3, 17, 17,
};
// Target 1. North: region 1 (3 cells) crosses it at once. South: 31 (1 cell,
// not > 1), then region 3 from (1, 3) (4 cells, 5 > 1).
constexpr std::array<std::int32_t, 16> BandsIce10{
    32, 32, 2,  2,
    32, 32, 2,  16,
    32, 32, 17, 16,
    48, 32, 17, 17,
};
// Target 3. North: region 1 (3, not > 3), region 2 (6 > 3). South as above.
constexpr std::array<std::int32_t, 16> BandsIce20{
    32, 32, 32, 32,
    32, 32, 32, 16,
    32, 32, 17, 16,
    48, 32, 17, 17,
};
// Target 8 or more: everything freezes. With 50 the north pass stops after
// regions 1, 2, 3 (10 > 8); the south pass freezes 31, 17 and 16 (6 cells).
// With 100 the north pass freezes all 16 cells and the south pass none.
constexpr std::array<std::int32_t, 16> BandsFrozen{
    32, 32, 32, 32,
    32, 32, 32, 33,
    32, 32, 34, 33,
    48, 32, 34, 34,
};

// Target 1 on one row. North: 4 at (0, 0), (4, 0), (3, 0) across the seam.
// South, the same row: 9 (1 cell), then 16 (2 > 1).
constexpr std::array<std::int32_t, 5> RingRow{4, 9, 16, 4, 4};
constexpr std::array<std::int32_t, 5> RingRowCapped{32, 32, 33, 32, 32};

// Every shade once: sea 1-15 -> 32, land 16-31 -> 33-48.
constexpr std::array<std::int32_t, 31> Shades = [] {
    std::array<std::int32_t, 31> a{};
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::int32_t>(i) + 1;
    return a;
}();
constexpr std::array<std::int32_t, 31> ShadesFrozen{
    32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32,
    33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
};

constexpr std::array<CapCase, 9> CapCases{{
    {"NoIce", 4, 4, Bands, 0, Bands, 0},
    {"TargetBelowOneCell", 4, 4, Bands, 6, Bands, 0},  // 96 / 100 = 0
    {"FirstFillCrossesTarget", 4, 4, Bands, 10, BandsIce10, 5},
    {"TargetReachedExactlyGoesOn", 4, 4, Bands, 20, BandsIce20, 5},
    {"HalfFreezesEverything", 4, 4, Bands, 50, BandsFrozen, 6},
    // Target 11: the north pass also takes 16 (12 > 11), the south pass 31 and 17.
    {"MoreThanHalfFreezesEverything", 4, 4, Bands, 70, BandsFrozen, 4},
    {"AllFreezesInTheNorthPass", 4, 4, Bands, 100, BandsFrozen, 0},
    {"OneRow", 5, 1, RingRow, 20, RingRowCapped, 2},
    {"EveryShade", 31, 1, Shades, 100, ShadesFrozen, 0},
}};

class GrowIceCapsCase : public testing::TestWithParam<CapCase> {};

TEST_P(GrowIceCapsCase, FreezesTheHandWorkedCells) {
    const CapCase& c = GetParam();
    WorldMap world = RowMap(c.columns, c.rows, c.map);
    IceCapState IceCaps;
    EXPECT_TRUE(pipeline::GrowIceCaps(world, IceCaps, c.percentage));
    EXPECT_TRUE(std::ranges::equal(Rows(world), c.capped)) << testing::PrintToString(Rows(world));
    EXPECT_EQ(IceCaps.FilledPixels, c.filled);
}

TEST_P(GrowIceCapsCase, GivesTheSameCellsWithAWorkSpaceOfItsOwn) {
    const CapCase& c = GetParam();
    WorldMap world = RowMap(c.columns, c.rows, c.map);
    EXPECT_TRUE(pipeline::GrowIceCaps(world, c.percentage));
    EXPECT_TRUE(std::ranges::equal(Rows(world), c.capped)) << testing::PrintToString(Rows(world));
}

INSTANTIATE_TEST_SUITE_P(Maps, GrowIceCapsCase, testing::ValuesIn(CapCases), CaseName<CapCase>);

// The largest map.

constexpr std::int32_t LargestColumns = 1608;
constexpr std::int32_t LargestRows = 804;
constexpr std::size_t LargestCells = 1292832;

class LargestMap : public testing::Test {
  protected:
    void SetUp() override { std::ranges::fill(World.WorldMapArray, 7); }

    std::size_t Count(std::int32_t v) const {
        return static_cast<std::size_t>(std::ranges::count(World.WorldMapArray, v));
    }

    WorldMap World = testsupport::EmptyMap(LargestColumns, LargestRows);
    IceCapState IceCaps;
};

TEST_F(LargestMap, OneColourFreezesInTheFirstFill) {
    ASSERT_EQ(World.WorldMapArray.size(), LargestCells);
    EXPECT_TRUE(pipeline::GrowIceCaps(World, IceCaps, 10));
    EXPECT_EQ(Count(pipeline::SeaIce), LargestCells);
    EXPECT_EQ(IceCaps.FilledPixels, 0);  // nothing was left for the south pass
    EXPECT_LE(IceCaps.Pending.size(), LargestCells);
}

TEST_F(LargestMap, FillFromRow1KeepsRow0AndStaysWithinTheMapsSize) {
    pipeline::FloodFill4(World, IceCaps, 800, 1, 7);
    EXPECT_EQ(IceCaps.FilledPixels, 1292832 - 1608);
    EXPECT_EQ(Count(7), 1608U);
    for (std::int32_t x = 0; x < LargestColumns; ++x) ASSERT_EQ(World.Cell(x, 0), 7);
    EXPECT_LE(IceCaps.Pending.size(), LargestCells);
}

TEST_F(LargestMap, CombOfRowsFillsThroughColumn0) {
    // 7 on every odd row and in column 0, 9 elsewhere: 402 rows of 1608 cells
    // and the 402 cells of column 0 in the even rows.
    for (std::int32_t x = 1; x < LargestColumns; ++x) {
        for (std::int32_t y = 0; y < LargestRows; y += 2) World.Cell(x, y) = 9;
    }
    pipeline::FloodFill4(World, IceCaps, 0, 0, 7);
    EXPECT_EQ(IceCaps.FilledPixels, 402 * 1608 + 402);
    EXPECT_EQ(Count(7), 0U);
    EXPECT_LE(IceCaps.Pending.size(), LargestCells);
}

// The disc map of map height 4096, the largest of all: a fill from its last
// cell leaves an entry at the last row of every column, the largest column
// and row numbers a pending entry packs.
TEST(FloodFill4, FillsTheLargestMapOfAllFromItsLastCell) {
    constexpr std::int32_t Columns = 12867, Rows = 6433;
    WorldMap World = testsupport::EmptyMap(Columns, Rows);
    std::ranges::fill(World.WorldMapArray, 7);
    IceCapState IceCaps;
    pipeline::FloodFill4(World, IceCaps, Columns - 1, Rows - 1, 7);
    EXPECT_FALSE(IceCaps.OutOfMemory);
    EXPECT_EQ(IceCaps.FilledPixels, std::int64_t{Columns} * (Rows - 1));  // all but row 0
    EXPECT_EQ(std::ranges::count(World.WorldMapArray, 7), Columns);
    for (std::int32_t x = 0; x < Columns; ++x) ASSERT_EQ(World.Cell(x, 0), 7) << x;
}

// Against a cell-by-cell fill on generated maps.

// The neighbour rules applied one cell at a time, with an explicit stack.
std::int32_t ReferenceFill(std::vector<std::int32_t>& map, std::int32_t columns, std::int32_t rows,
                           std::int32_t x0, std::int32_t y0) {
    const auto at = [&](std::int32_t x, std::int32_t y) -> std::int32_t& {
        return map[static_cast<std::size_t>(x * rows + y)];
    };
    const std::int32_t v = at(x0, y0);
    const std::int32_t ice = v > 15 ? v + 17 : 32;
    std::int32_t filled = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> stack{{x0, y0}};
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        if (at(x, y) != v) continue;
        at(x, y) = ice;
        ++filled;
        if (y - 1 > 0) stack.emplace_back(x, y - 1);
        if (y + 1 < rows) stack.emplace_back(x, y + 1);
        stack.emplace_back(x == 0 ? columns - 1 : x - 1, y);
        stack.emplace_back(x == columns - 1 ? 0 : x + 1, y);
    }
    return filled;
}

struct GeneratedCase {
    const char* name;
    std::int32_t iterations;
};

constexpr std::array<GeneratedCase, 2> GeneratedCases{{
    {"FewShadesLargeRegions", 60},
    {"ManyShades", 3000},
}};

class FillOnGeneratedMap : public testing::TestWithParam<GeneratedCase> {};

TEST_P(FillOnGeneratedMap, MatchesTheCellByCellFill) {
    // 188 x 94
    WorldMap world = testsupport::FaultSteps(world::SizeMap(60, world::ProjectionType{2}), 99, GetParam().iterations);
    pipeline::Classification classification;
    ASSERT_TRUE(testsupport::ClassifyWorldMap(world, classification, 50, 0));
    const std::vector<std::int32_t> classified = Cells(world);

    for (const std::int32_t y : {0, 1, 2, 47, 93}) {
        for (std::int32_t x = 0; x < world.XRange; x += 5) {
            testsupport::Load(world, classified);
            std::vector<std::int32_t> expected = classified;
            const std::int32_t filled = ReferenceFill(expected, world.XRange, world.YRange, x, y);
            IceCapState IceCaps;
            pipeline::FloodFill4(world, IceCaps, x, y, world.Cell(x, y));
            ASSERT_EQ(IceCaps.FilledPixels, filled) << "start " << x << ", " << y;
            ASSERT_EQ(Cells(world), expected) << "start " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, FillOnGeneratedMap, testing::ValuesIn(GeneratedCases),
                         CaseName<GeneratedCase>);

// Narrow rings, where the columns left and right of a run are one column (two
// columns) or the run's own (one column), filled with two values at random.
TEST(FloodFill4, FillOnNarrowRingsMatchesTheCellByCellFill) {
    constexpr std::array<std::pair<std::int32_t, std::int32_t>, 6> Sizes{
        {{1, 7}, {2, 1}, {2, 6}, {3, 5}, {4, 4}, {5, 3}}};
    std::mt19937 random(7);
    for (const auto& [columns, rows] : Sizes) {
        for (std::int32_t map = 0; map < 200; ++map) {
            std::vector<std::int32_t> cells(static_cast<std::size_t>(columns * rows));
            for (std::int32_t& cell : cells) cell = random() % 2 == 0 ? 3 : 20;
            for (std::int32_t x = 0; x < columns; ++x) {
                for (std::int32_t y = 0; y < rows; ++y) {
                    WorldMap world = testsupport::ColumnMap(columns, rows, cells);
                    std::vector<std::int32_t> expected = cells;
                    const std::int32_t filled = ReferenceFill(expected, columns, rows, x, y);
                    IceCapState IceCaps;
                    pipeline::FloodFill4(world, IceCaps, x, y, world.Cell(x, y));
                    ASSERT_EQ(IceCaps.FilledPixels, filled)
                        << columns << " x " << rows << ", start " << x << ", " << y;
                    ASSERT_EQ(Cells(world), expected)
                        << columns << " x " << rows << ", start " << x << ", " << y;
                }
            }
        }
    }
}

}  // namespace
