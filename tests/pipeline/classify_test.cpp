// Mirroring, heights, the histogram, the sea level and the colour indices.
#include "pipeline/classify.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "world/world_map.hpp"
#include "support/maps.hpp"
#include "support/test_cases.hpp"

namespace {

using testsupport::CaseName;

using testsupport::Cells;
using testsupport::ColumnMap;

using pipeline::Classification;
using world::NoStep;
using world::WorldMap;

// The formulas, one value at a time.

struct BinCase {
    const char* name;
    std::int32_t v, min_height, d;
    std::int32_t bin;
};

// Each bin is 1 + floor(30 * (v - MinHeight + 1) / D), worked out by hand.
constexpr std::array<BinCase, 9> BinCases{{
    {"ZeroInFlatMap", 0, -1, 3, 21},  // 1 + floor(60 / 3)
    {"MinInFlatMap", -1, -1, 3, 11},  // 1 + floor(30 / 3): 1/3 * 30 must not fall below 10
    {"MaxInFlatMap", 1, -1, 3, 31},   // 1 + floor(90 / 3)
    {"MinOfWideRange", -10000, -10000, 20001, 1},       // 1 + floor(30 / 20001)
    {"BelowMiddleOfWideRange", -1, -10000, 20001, 15},  // 1 + floor(300000 / 20001) = 1 + 14
    {"MiddleOfWideRange", 0, -10000, 20001, 16},        // 1 + floor(300030 / 20001) = 1 + 15
    {"MaxOfWideRange", 10000, -10000, 20001, 31},       // 1 + floor(600030 / 20001)
    {"ExactThirtieth", -15, -15, 30, 2},  // 1 + floor(30 / 30): 1/30 * 30 must reach 1
    {"ExactSeventh", -1, -7, 35, 7},      // 1 + floor(210 / 35): 6/35 * 30 must reach 6
}};

class HistogramBinCase : public testing::TestWithParam<BinCase> {};

TEST_P(HistogramBinCase, IsTheExactIntegerBin) {
    const BinCase& c = GetParam();
    EXPECT_EQ(pipeline::HistogramBin(c.v, c.min_height, c.d), c.bin);
}

INSTANTIATE_TEST_SUITE_P(Heights, HistogramBinCase, testing::ValuesIn(BinCases), CaseName<BinCase>);

struct WaterCase {
    const char* name;
    std::int32_t percentage, columns, rows;
    std::int32_t cells;
};

constexpr std::array<WaterCase, 7> WaterCases{{
    {"None", 0, 6, 3, 0},                   // 0 * 18 / 100
    {"All", 100, 6, 3, 18},                 // 1800 / 100
    {"TruncatedToZero", 1, 9, 4, 0},        // 36 / 100 = 0.36
    {"Truncated", 34, 3, 1, 1},             // 102 / 100 = 1.02
    {"LargestMap", 33, 1608, 804, 426634},  // 33 * 1292832 = 42663456, / 100 = 426634.56
    // 65 * 82773411 = 5380271715, past 2^31, / 100 = 53802717.15 (map height 4096)
    {"LargestOptionMap", 65, 12867, 6433, 53802717},
    // 100 * 21490568 = 2149056800 is the first past 2^31 (map height 2087)
    {"AllOfFirstOverflowingMap", 100, 6556, 3278, 21490568},
}};

class WaterTargetCase : public testing::TestWithParam<WaterCase> {};

TEST_P(WaterTargetCase, TruncatesThePercentage) {
    const WaterCase& c = GetParam();
    EXPECT_EQ(world::PercentOfCells(c.percentage, c.columns, c.rows), c.cells);
}

INSTANTIATE_TEST_SUITE_P(Shares, WaterTargetCase, testing::ValuesIn(WaterCases),
                         CaseName<WaterCase>);

struct BinCount {
    std::size_t bin;
    std::int32_t count;
};

struct SearchCase {
    const char* name;
    std::array<BinCount, 3> bins;  // three non-empty bins
    std::int32_t water_cells;
    std::int32_t r;
};

// Running count over bins 1 (5 cells), 11 (5 cells) and 31 (5 cells).
constexpr std::array<BinCount, 3> ThreeBins{{{1, 5}, {11, 5}, {31, 5}}};
constexpr std::array<SearchCase, 6> SearchCases{{
    {"NoWaterStopsAtFirstFilledBin", ThreeBins, 0, 1},  // 5 > 0 at bin 1
    {"BelowFirstCount", ThreeBins, 4, 1},               // 5 > 4 at bin 1
    {"EqualCountGoesOn", ThreeBins, 5, 11},             // 5 is not > 5; 10 > 5 at bin 11
    {"LastBin", ThreeBins, 14, 31},                     // 15 > 14 only at bin 31
    {"AllCellsEndsAt256", ThreeBins, 15, 256},          // 15 is never > 15
    {"BinZeroIsRead", {{{0, 1}, {21, 2}, {31, 1}}}, 0, 0},  // an entry in bin 0 counts at r = 0
}};

class SeaLevelBinCase : public testing::TestWithParam<SearchCase> {};

TEST_P(SeaLevelBinCase, IsTheFirstBinWhoseRunningCountExceedsTheTarget) {
    const SearchCase& c = GetParam();
    std::array<std::int32_t, pipeline::HistogramBins> histogram{};
    for (const BinCount& b : c.bins) histogram[b.bin] = b.count;
    EXPECT_EQ(pipeline::FindSeaLevelBin(histogram, c.water_cells), c.r);
}

INSTANTIATE_TEST_SUITE_P(Histograms, SeaLevelBinCase, testing::ValuesIn(SearchCases),
                         CaseName<SearchCase>);

struct LevelCase {
    const char* name;
    std::int32_t min_height, max_height, r;
    std::int32_t sea_level;
};

constexpr std::array<LevelCase, 4> LevelCases{{
    {"FlatMap", -1, 1, 21, 1},                // -1 + 3 * 21 / 30 = -1 + 2
    {"FlatMapAllWater", -1, 1, 256, 24},      // -1 + 768 / 30 = -1 + 25: above MaxHeight
    {"WideRange", -10000, 10000, 16, 667},    // -10000 + 320016 / 30 = -10000 + 10667
    {"Truncates", -5, 5, 11, -1},             // -5 + 121 / 30 = -5 + 4
}};

class SeaLevelCase : public testing::TestWithParam<LevelCase> {};

TEST_P(SeaLevelCase, IsMinHeightPlusTheBinsShare) {
    const LevelCase& c = GetParam();
    EXPECT_EQ(pipeline::ComputeSeaLevel(c.min_height, c.max_height, c.r), c.sea_level);
}

INSTANTIATE_TEST_SUITE_P(Bins, SeaLevelCase, testing::ValuesIn(LevelCases), CaseName<LevelCase>);

struct ColourCase {
    const char* name;
    std::int32_t v, min_height, sea_level, max_height;
    std::int32_t graded, two_colour;
};

constexpr std::array<ColourCase, 9> ColourCases{{
    {"AtMinHeight", -4, -4, 2, 6, 1, 3},        // 1 + floor(15 * 0 / 6)
    {"JustBelowSeaLevel", 1, -4, 2, 6, 13, 3},  // 1 + floor(15 * 5 / 6) = 1 + 12
    {"AtSeaLevel", 2, -4, 2, 6, 16, 20},        // 16 + floor(15 * 0 / 4)
    {"HighLand", 5, -4, 2, 6, 27, 20},          // 16 + floor(15 * 3 / 4) = 16 + 11
    {"AtMaxHeight", 6, -4, 2, 6, 31, 20},       // 16 + floor(15 * 4 / 4)
    {"ExactFifteenth", 0, -1, 14, 20, 2, 3},    // 1 + floor(15 * 1 / 15): 1/15 * 15 must reach 1
    {"MaxHeightAtSeaLevel", 1, -1, 1, 1, 1, 20},  // land range 0: the deepest sea, no 0 / 0
    {"SeaLevelAboveMax", 1, -1, 24, 1, 2, 3},   // 1 + floor(15 * 2 / 25) = 1 + 1
    {"DeepInAllWater", 0, -1, 24, 1, 1, 3},     // 1 + floor(15 * 1 / 25) = 1
}};

class ColourOfHeight : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourOfHeight, GivesTheHandWorkedIndex) {
    const ColourCase& c = GetParam();
    EXPECT_EQ(pipeline::GradedColour(c.v, c.min_height, c.sea_level, c.max_height), c.graded);
    EXPECT_EQ(pipeline::TwoColour(c.v, c.sea_level), c.two_colour);
}

INSTANTIATE_TEST_SUITE_P(Heights, ColourOfHeight, testing::ValuesIn(ColourCases),
                         CaseName<ColourCase>);

// Mirroring and integration.

constexpr std::int32_t N = NoStep;

// 5 columns by 3 rows as the fault generator leaves them: steps in columns 0
// and 1, a step that reached row 0 of column 0, columns 2 to 4 as initialised.
constexpr std::array<std::int32_t, 15> Steps5x3{
    2, 1, -1,   // column 0
    0, N, -1,   // column 1
    0, N, N,    // column 2
    0, N, N,    // column 3
    0, N, N,    // column 4: an odd XRange leaves the last column out
};

struct MirrorCase {
    const char* name;
    std::int32_t columns, rows;
    std::span<const std::int32_t> steps, heights;
};

// Mirrored, (x, y) goes to (x + m, YRange - y) for rows 1 on and row 0
// stays: 2 1 -1 | 0 N -1 | 0 -1 1 (rows 2 and 1 of column 0, reversed; row 0
// keeps its 0, not the 2) | 0 -1 N (rows 2 and 1 of column 1, NoStep copied
// as it is) | 0 N N (untouched).
constexpr std::array<std::int32_t, 15> Heights5x3{
    2, 3, 2,  0, 0, -1,  0, -1, 0,  0, -1, -1,  0, 0, 0,  // running sums from row 0
};

constexpr std::array<std::int32_t, 8> Steps2x4{5, 1, 2, 3, 0, N, N, N};
// Mirrored 5 1 2 3 | 0 3 2 1, an even YRange.
constexpr std::array<std::int32_t, 8> Heights2x4{5, 6, 8, 11, 0, 3, 5, 6};

constexpr std::array<std::int32_t, 3> OneRow{2, 0, -3};  // nothing below row 0 to copy or sum

constexpr std::array<MirrorCase, 3> MirrorCases{{
    {"OddColumnsOddRows", 5, 3, Steps5x3, Heights5x3},
    {"EvenRows", 2, 4, Steps2x4, Heights2x4},
    {"OneRow", 3, 1, OneRow, OneRow},
}};

class MirrorAndIntegrate : public testing::TestWithParam<MirrorCase> {};

TEST_P(MirrorAndIntegrate, FillTheSecondHalfAndSumEachColumn) {
    const MirrorCase& c = GetParam();
    WorldMap world = ColumnMap(c.columns, c.rows, c.steps);
    Classification Classify;
    ASSERT_EQ(pipeline::FindSeaLevel(world, Classify, 50), world::Result::Done);
    EXPECT_TRUE(std::ranges::equal(world.WorldMapArray, c.heights));
}

INSTANTIATE_TEST_SUITE_P(Maps, MirrorAndIntegrate, testing::ValuesIn(MirrorCases),
                         CaseName<MirrorCase>);

// The whole classification on small maps.

struct MapCase {
    const char* name;
    std::int32_t columns, rows;
    std::span<const std::int32_t> steps;
    std::int32_t water, colour_mode;
    std::int32_t min_height, max_height;
    std::span<const BinCount> bins;  // every non-empty histogram bin
    std::int32_t water_cells, r, sea_level;
    std::span<const std::int32_t> colours;
};

// No step anywhere: every height is 0.
constexpr std::array<std::int32_t, 18> Flat6x3{0, N, N, 0, N, N, 0, N, N,
                                               0, N, N, 0, N, N, 0, N, N};
constexpr std::array<BinCount, 1> FlatBins{{{21, 18}}};  // 1 + floor(2 / 3 * 30)
template <std::size_t Cells>
constexpr std::array<std::int32_t, Cells> Every(std::int32_t colour) {
    std::array<std::int32_t, Cells> cells{};
    cells.fill(colour);
    return cells;
}
constexpr auto AllEight = Every<18>(8);
constexpr auto AllOne = Every<18>(1);
constexpr auto AllThree = Every<18>(3);

// Heights5x3: -1 four times (bin 1 + floor(1/5 * 30) = 7), 0 eight times
// (bin 13), 2 twice (bin 25), 3 once (bin 31); D = 5.
constexpr std::array<BinCount, 4> Bins5x3{{{7, 4}, {13, 8}, {25, 2}, {31, 1}}};
// SeaLevel 1: -1 -> 1 + 0 = 1, 0 -> 1 + floor(15 / 2) = 8, 2 -> 16 + floor(15 / 2) = 23, 3 -> 31.
constexpr std::array<std::int32_t, 15> Half5x3{23, 31, 23, 8, 8, 1, 8, 1, 8, 8, 1, 1, 8, 8, 8};
// SeaLevel 0: -1 -> 1, 0 -> 16, 2 -> 16 + floor(15 * 2 / 3) = 26, 3 -> 31.
constexpr std::array<std::int32_t, 15> Dry5x3{26, 31, 26, 16, 16, 1, 16, 1,
                                              16, 16, 1, 1, 16, 16, 16};
// SeaLevel 41: -1 and 0 -> 1 (0 -> 1 + floor(15 / 42)), 2 and 3 -> 1 + floor(45 or 60 / 42) = 2.
constexpr std::array<std::int32_t, 15> Wet5x3{2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// SeaLevel 1: heights 2 and 3 are land (20), the rest sea (3).
constexpr std::array<std::int32_t, 15> Two5x3{20, 20, 20, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};

// Heights 0 1 0 | 0 -1 0: bins 11 (one cell), 21 (four), 31 (one); WaterCells 3
// is passed at bin 21, SeaLevel = -1 + 3 * 21 / 30 = 1 = MaxHeight.
constexpr std::array<std::int32_t, 6> Steps2x3{0, 1, -1, 0, N, N};
constexpr std::array<BinCount, 3> Bins2x3{{{11, 1}, {21, 4}, {31, 1}}};
// 0 -> 1 + floor(15 / 2) = 8; -1 -> 1; 1 -> 1, the zero land range.
constexpr std::array<std::int32_t, 6> Top2x3{8, 1, 8, 8, 1, 8};

// Row 0 only, heights 2 0 -3, D = 6: bins 31, 1 + floor(4/6 * 30) = 21, 1 + floor(1/6 * 30) = 6.
// WaterCells 34 * 3 / 100 = 1 is passed at bin 21: SeaLevel = -3 + 126 / 30 = 1.
constexpr std::array<BinCount, 3> BinsOneRow{{{6, 1}, {21, 1}, {31, 1}}};
// 2 -> 16 + floor(15 * 1 / 1) = 31, 0 -> 1 + floor(15 * 3 / 4) = 12, -3 -> 1.
constexpr std::array<std::int32_t, 3> ColoursOneRow{31, 12, 1};

// Row 0 only, heights 15000 0 -15000: D = 30001, wider than any run of faults
// makes. Bins 31, 1 + floor(30 * 15001 / 30001) = 16 and 1 + floor(30 / 30001) = 1;
// WaterCells 1 is passed at bin 16: SeaLevel = -15000 + 480016 / 30 = 1000.
constexpr std::array<std::int32_t, 3> TallRow{15000, 0, -15000};
constexpr std::array<BinCount, 3> BinsTallRow{{{1, 1}, {16, 1}, {31, 1}}};
// 15000 -> 31; 0 -> 1 + floor(15 * 15000 / 16000) = 1 + 14; -15000 -> 1.
constexpr std::array<std::int32_t, 3> ColoursTallRow{31, 15, 1};

constexpr std::array<MapCase, 11> MapCases{{
    // WaterCells 9 is passed at bin 21; SeaLevel -1 + 63 / 30 = 1; 0 -> 1 + floor(15 / 2).
    {"FlatHalfWater", 6, 3, Flat6x3, 50, 0, -1, 1, FlatBins, 9, 21, 1, AllEight},
    // WaterCells 0 stops at the first filled bin: the same sea level, still all sea.
    {"FlatNoWater", 6, 3, Flat6x3, 0, 0, -1, 1, FlatBins, 0, 21, 1, AllEight},
    // r = 256, SeaLevel -1 + 768 / 30 = 24; 0 -> 1 + floor(15 / 25).
    {"FlatAllWater", 6, 3, Flat6x3, 100, 0, -1, 1, FlatBins, 18, 256, 24, AllOne},
    {"FlatTwoColours", 6, 3, Flat6x3, 50, 1, -1, 1, FlatBins, 9, 21, 1, AllThree},
    // WaterCells 7: 4 cells up to bin 7, 12 > 7 at bin 13; SeaLevel -1 + 65 / 30 = 1.
    {"StepsHalfWater", 5, 3, Steps5x3, 50, 0, -1, 3, Bins5x3, 7, 13, 1, Half5x3},
    // 4 > 0 at bin 7; SeaLevel -1 + 35 / 30 = 0: the cells at 0 are lowest land.
    {"StepsNoWater", 5, 3, Steps5x3, 0, 0, -1, 3, Bins5x3, 0, 7, 0, Dry5x3},
    // 15 is never > 15: r = 256, SeaLevel -1 + 1280 / 30 = 41.
    {"StepsAllWater", 5, 3, Steps5x3, 100, 0, -1, 3, Bins5x3, 15, 256, 41, Wet5x3},
    {"StepsTwoColours", 5, 3, Steps5x3, 50, 1, -1, 3, Bins5x3, 7, 13, 1, Two5x3},
    {"SeaLevelAtMaxHeight", 2, 3, Steps2x3, 50, 0, -1, 1, Bins2x3, 3, 21, 1, Top2x3},
    {"OneRow", 3, 1, OneRow, 34, 0, -3, 2, BinsOneRow, 1, 21, 1, ColoursOneRow},
    {"TallRange", 3, 1, TallRow, 34, 0, -15000, 15000, BinsTallRow, 1, 16, 1000, ColoursTallRow},
}};

class ClassifySmallMap : public testing::TestWithParam<MapCase> {};

TEST_P(ClassifySmallMap, GivesTheHandWorkedSeaLevelAndColours) {
    const MapCase& c = GetParam();
    WorldMap world = ColumnMap(c.columns, c.rows, c.steps);
    Classification Classify;
    ASSERT_TRUE(testsupport::ClassifyWorldMap(world, Classify, c.water, c.colour_mode));

    EXPECT_EQ(Classify.MinHeight, c.min_height);
    EXPECT_EQ(Classify.MaxHeight, c.max_height);
    std::array<std::int32_t, pipeline::HistogramBins> histogram{};
    for (const BinCount& b : c.bins) histogram[b.bin] = b.count;
    EXPECT_EQ(Classify.Histogram, histogram);
    EXPECT_EQ(Classify.WaterCells, c.water_cells);
    EXPECT_EQ(Classify.SeaLevelBin, c.r);
    EXPECT_EQ(Classify.SeaLevel, c.sea_level);
    EXPECT_TRUE(std::ranges::equal(world.WorldMapArray, c.colours))
        << testing::PrintToString(Cells(world));
}

INSTANTIATE_TEST_SUITE_P(Maps, ClassifySmallMap, testing::ValuesIn(MapCases), CaseName<MapCase>);

TEST(FindSeaLevel, StartsAfreshWithAClassificationOfAnotherMap) {
    WorldMap first = ColumnMap(5, 3, Steps5x3);
    Classification Classify;
    ASSERT_TRUE(testsupport::ClassifyWorldMap(first, Classify, 50, 0));
    WorldMap second = ColumnMap(6, 3, Flat6x3);
    ASSERT_TRUE(testsupport::ClassifyWorldMap(second, Classify, 50, 0));
    EXPECT_EQ(Classify.MaxHeight, 1);  // not the 3 of the first map
    EXPECT_EQ(Classify.Histogram[21], 18);
    EXPECT_EQ(std::accumulate(Classify.Histogram.begin(), Classify.Histogram.end(), 0), 18);
}

// A generated map.

struct GeneratedCase {
    const char* name;
    std::int32_t water;
};

constexpr std::array<GeneratedCase, 4> GeneratedCases{{
    {"NoWater", 0}, {"ThirdWater", 33}, {"MostlyWater", 70}, {"AllWater", 100}}};

// A 314 x 157 map (height 100, projection 2: odd rows) after 1000 faults.
class ClassifyGeneratedMap : public testing::TestWithParam<GeneratedCase> {
  protected:
    void SetUp() override {
        steps_ = Cells(world_);
        ASSERT_EQ(pipeline::FindSeaLevel(world_, Classify, 0), world::Result::Done);
        heights_ = Cells(world_);
        testsupport::Load(world_, steps_);
    }

    // Classifies the generated map; false when memory is short.
    bool ClassifyMap(std::int32_t colour_mode) {
        return testsupport::ClassifyWorldMap(world_, Classify, GetParam().water, colour_mode);
    }

    WorldMap world_ = testsupport::FaultSteps(world::SizeMap(100, world::ProjectionType{2}), 1234, 1000);
    Classification Classify;
    std::vector<std::int32_t> steps_;
    std::vector<std::int32_t> heights_;
};

TEST_P(ClassifyGeneratedMap, PutsTheRequestedShareUnderWater) {
    const std::int32_t water = GetParam().water;
    ASSERT_TRUE(ClassifyMap(0));
    const auto cells = static_cast<std::int32_t>(heights_.size());

    const auto& h = Classify.Histogram;
    EXPECT_EQ(std::accumulate(h.begin(), h.end(), 0), cells);
    EXPECT_EQ(h[0], 0);
    EXPECT_EQ(std::accumulate(h.begin() + 32, h.end(), 0), 0);
    const auto r = static_cast<std::size_t>(Classify.SeaLevelBin);
    EXPECT_LE(std::accumulate(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(r), 0),
              Classify.WaterCells);
    if (water < 100) {
        EXPECT_GT(std::accumulate(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(r) + 1, 0),
                  Classify.WaterCells);
    } else {
        EXPECT_EQ(r, 256U);
    }

    std::int32_t sea = 0;
    for (std::size_t i = 0; i < heights_.size(); ++i) {
        const std::int32_t colour = world_.WorldMapArray[i];
        ASSERT_GE(colour, 1);
        ASSERT_LE(colour, 31);
        ASSERT_EQ(colour <= 15, heights_[i] < Classify.SeaLevel) << "cell " << i;
        if (colour <= 15) ++sea;
    }
    if (water < 100)
        EXPECT_GT(sea, Classify.WaterCells);
    else
        EXPECT_EQ(sea, cells);
}

TEST_P(ClassifyGeneratedMap, ColoursRiseWithHeight) {
    ASSERT_TRUE(ClassifyMap(0));
    std::vector<std::pair<std::int32_t, std::int32_t>> by_height;
    for (std::size_t i = 0; i < heights_.size(); ++i)
        by_height.emplace_back(heights_[i], world_.WorldMapArray[i]);
    std::ranges::sort(by_height);
    EXPECT_EQ(by_height.front().first, Classify.MinHeight);
    EXPECT_EQ(by_height.front().second, 1);
    EXPECT_EQ(by_height.back().first, Classify.MaxHeight);
    // All water: SeaLevel - MinHeight = 256 D / 30, about 8.5 D, so the highest
    // cells get 1 + floor(15 (D - 1) / 8.5 D) = 2.
    EXPECT_EQ(by_height.back().second, GetParam().water < 100 ? 31 : 2);
    for (std::size_t i = 1; i < by_height.size(); ++i)
        ASSERT_LE(by_height[i - 1].second, by_height[i].second) << "height " << by_height[i].first;
}

TEST_P(ClassifyGeneratedMap, TwoColoursSplitAtTheSameSeaLevel) {
    ASSERT_TRUE(ClassifyMap(0));
    const std::vector<std::int32_t> graded = Cells(world_);
    testsupport::Load(world_, steps_);
    ASSERT_TRUE(ClassifyMap(1));
    for (std::size_t i = 0; i < graded.size(); ++i)
        ASSERT_EQ(world_.WorldMapArray[i], graded[i] <= 15 ? 3 : 20) << "cell " << i;
}

INSTANTIATE_TEST_SUITE_P(Shares, ClassifyGeneratedMap, testing::ValuesIn(GeneratedCases),
                         CaseName<GeneratedCase>);

}  // namespace
