// Map sizes, the sine table, the initial map and the two allocation failures.
#include "world/world_map.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "world/numeric.hpp"
#include "support/test_cases.hpp"

namespace {

using testsupport::CaseName;

using world::MapSize;
using world::Result;
using world::WorldMap;

// Map sizes.

struct SizeCase {
    std::int32_t height;
    std::array<MapSize, 9> sizes;  // columns x rows for projections 0 to 8
};

// Hand-worked: h * pi and h * pi / 2 truncated; Mercator widths made even.
constexpr std::array<SizeCase, 6> SizeCases{{
    {1, {{{2, 1}, {2, 1}, {3, 1}, {3, 1}, {3, 1}, {3, 1}, {3, 1}, {3, 1}, {3, 1}}}},
    {3, {{{6, 3}, {4, 3}, {9, 4}, {9, 4}, {9, 4}, {9, 3}, {9, 3}, {9, 4}, {9, 4}}}},
    {100,
     {{{200, 100}, {158, 100}, {314, 157}, {314, 157}, {314, 157}, {314, 100}, {314, 100},
       {314, 157}, {314, 157}}}},
    {512,
     {{{1024, 512}, {804, 512}, {1608, 804}, {1608, 804}, {1608, 804}, {1608, 512}, {1608, 512},
       {1608, 804}, {1608, 804}}}},
    // 2087 pi = 6556.50, half of it 3278.25: the first disc map of more than
    // 2^31 / 100 cells (6556 x 3278 = 21490568)
    {2087,
     {{{4174, 2087}, {3278, 2087}, {6556, 3278}, {6556, 3278}, {6556, 3278}, {6556, 2087},
       {6556, 2087}, {6556, 3278}, {6556, 3278}}}},
    // 4096 pi = 12867.96, half of it 6433.98 (odd, so Mercator takes 6434)
    {4096,
     {{{8192, 4096}, {6434, 4096}, {12867, 6433}, {12867, 6433}, {12867, 6433}, {12867, 4096},
       {12867, 4096}, {12867, 6433}, {12867, 6433}}}},
}};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << "height " << c.height; }

class SizeMapCase : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeMapCase, GivesTheTabulatedSizes) {
    const SizeCase& c = GetParam();
    for (std::int32_t projection = 0; projection < 9; ++projection) {
        const MapSize size = world::SizeMap(c.height, world::ProjectionType{projection});
        const MapSize& expected = c.sizes[static_cast<std::size_t>(projection)];
        EXPECT_EQ(size.XRange, expected.XRange) << "projection " << projection;
        EXPECT_EQ(size.YRange, expected.YRange) << "projection " << projection;
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, SizeMapCase, testing::ValuesIn(SizeCases),
                         [](const testing::TestParamInfo<SizeCase>& param_info) {
                             return "Height" + std::to_string(param_info.param.height);
                         });

// The widths and heights come out the same with the products in double
// precision: no h * pi nor h * pi / 2 lies near enough to an integer.
TEST(SizeMap, EveryHeightGivesAnEvenMercatorWidthAndFitsTheLargestMap) {
    constexpr std::int64_t LargestMap = 12867 * 6433;
    for (std::int32_t height = 1; height <= world::MaxMapHeight; ++height) {
        EXPECT_EQ(world::SizeMap(height, world::ProjectionType{1}).XRange % 2, 0) << "height " << height;
        const double h = height;
        const auto width = static_cast<std::int32_t>(h * world::PI);
        const auto half_width = static_cast<std::int32_t>(h * (world::PI / 2.0));
        EXPECT_EQ(world::SizeMap(height, world::ProjectionType{2}).XRange, width) << "height " << height;
        EXPECT_EQ(world::SizeMap(height, world::ProjectionType{2}).YRange, half_width) << "height " << height;
        EXPECT_EQ(world::SizeMap(height, world::ProjectionType{1}).XRange, half_width + half_width % 2) << height;
        for (std::int32_t projection = 0; projection < 9; ++projection) {
            const MapSize size = world::SizeMap(height, world::ProjectionType{projection});
            EXPECT_GE(size.YRange, 1) << height << " " << projection;
            EXPECT_GE(size.XRange, 2) << height << " " << projection;
            EXPECT_LE(std::int64_t{size.XRange} * size.YRange, LargestMap)
                << height << " " << projection;
        }
    }
}

// Sine table.

// A map set up for size, or an empty one (failing the test) when memory is short.
WorldMap SetUpMap(MapSize size) {
    WorldMap world;
    EXPECT_EQ(world::SetUpWorldMap(world, size), world::Result::Done);
    return world;
}

TEST(SetUpWorldMap, SineTableHoldsOnePeriodTwice) {
    const WorldMap small = SetUpMap({4, 3});
    const auto& sine = small.SinIterPhi;
    ASSERT_EQ(sine.size(), 8u);
    EXPECT_EQ(sine[0], 0.0f);
    EXPECT_EQ(sine[4], 0.0f);
    EXPECT_EQ(sine[1], 1.0f);
    EXPECT_EQ(sine[5], 1.0f);
    EXPECT_EQ(sine[3], -1.0f);
    EXPECT_EQ(sine[7], -1.0f);

    const WorldMap largest = SetUpMap({1608, 804});
    const auto& table = largest.SinIterPhi;
    ASSERT_EQ(table.size(), 3216u);
    EXPECT_EQ(table[0], 0.0f);
    EXPECT_EQ(table[1608], 0.0f);
    EXPECT_EQ(table[402], 1.0f);  // a quarter turn
    for (std::size_t i = 0; i < 1608; ++i) ASSERT_EQ(table[i], table[i + 1608]) << i;
}

TEST(SetUpWorldMap, SineTableArgumentIsFormedInExtendedPrecision) {
    // 22 columns: entry 11 is half a turn. 22 * pi / 22 in extended precision is
    // exactly the double pi, whose sine is 1.2246467991473532e-16 (as a float,
    // 0x1.1a6264p-53). In double arithmetic 22 * pi rounds, the quotient is
    // the double below pi, and the float would be 0x1.469898p-51.
    const WorldMap world = SetUpMap({22, 11});
    EXPECT_EQ(world.SinIterPhi[11], 0x1.1a6264p-53f);
    EXPECT_EQ(world.SinIterPhi[33], 0x1.1a6264p-53f);
}

// Initial map.

TEST(SetUpWorldMap, PutsZeroInRowZeroAndNoStepBelow) {
    WorldMap world = SetUpMap({9, 4});
    std::ranges::fill(world.WorldMapArray, 7);  // a used map
    ASSERT_EQ(world::SetUpWorldMap(world, world::SizeMap(100, world::ProjectionType{4})), world::Result::Done);
    ASSERT_EQ(world.XRange, 314);
    ASSERT_EQ(world.YRange, 157);
    ASSERT_EQ(world.WorldMapArray.size(), 314u * 157u);
    ASSERT_EQ(world.SinIterPhi.size(), 2u * 314u);
    for (std::int32_t x = 0; x < world.XRange; ++x) {
        ASSERT_EQ(world.Cell(x, 0), 0) << x;
        for (std::int32_t y = 1; y < world.YRange; ++y)
            ASSERT_EQ(world.Cell(x, y), world::NoStep) << x << "," << y;
    }
    EXPECT_EQ(world.YRangeDiv2, 78.0f);  // 157 div 2, not 78.5
    // 157 / pi = 49.974652131, nearest float 49.97465133666992 (mpmath).
    EXPECT_EQ(world.YRangeDivPI, 49.97465133666992f);
}

TEST(SetUpWorldMap, SingleRowMapHoldsOnlyZeros) {
    const WorldMap world = SetUpMap(world::SizeMap(1, world::ProjectionType{2}));
    EXPECT_EQ(std::vector<std::int32_t>(world.WorldMapArray.begin(), world.WorldMapArray.end()),
              std::vector<std::int32_t>(3, 0));
    EXPECT_EQ(world.YRangeDiv2, 0.0f);
}

// Allocation failures.

bool FailCells(world::HeapBlock<std::int32_t>&, std::size_t) { return false; }
bool FailSines(world::HeapBlock<float>&, std::size_t) { return false; }

struct FailureCase {
    const char* name;
    world::Allocator allocator;
    world::Result error;
};

const std::array<FailureCase, 2> FailureCases{{
    {"Map", {FailCells, world::DefaultAllocator.Sines}, world::Result::MapMemory},
    {"SineTable", {world::DefaultAllocator.Cells, FailSines}, world::Result::SineMemory},
}};

class AllocationFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(AllocationFailure, IsReturnedAndLeavesNoBlock) {
    const FailureCase& c = GetParam();
    WorldMap world;
    EXPECT_EQ(world::SetUpWorldMap(world, {1608, 804}, c.allocator), c.error);
    EXPECT_TRUE(world.WorldMapArray.empty());
    EXPECT_TRUE(world.SinIterPhi.empty());
}

INSTANTIATE_TEST_SUITE_P(Blocks, AllocationFailure, testing::ValuesIn(FailureCases),
                         CaseName<FailureCase>);

}  // namespace
