// The row offsets of arguments at the ends of their range, decided and
// literal, against values worked out by hand.
#include "terrain/row_offset.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "support/test_cases.hpp"

namespace {

using testsupport::CaseName;

struct SpecialCase {
    const char* name;
    double x;
    float scale;
    std::int32_t square, mercator;  // the row offsets, worked out by hand
};

constexpr float Scale18 = 5.7295780f;       // 18 rows / pi, rounded up to float
constexpr float LargestScale = 2047.6875f;  // 6433 rows / pi, the largest map's
constexpr double LargestTilt = 5.44e14;
constexpr double LargestProduct = 1.1579208e77;  // FLT_MAX^2

constexpr std::array<SpecialCase, 13> SpecialCases{{
    // Zero of either sign truncates to 0.
    {"PlusZero", 0.0, 256.0f, 0, 0},
    {"MinusZero", -0.0, 256.0f, 0, 0},
    // The smallest subnormal: the value is far below one row.
    {"Subnormal", 4.9406564584124654e-324, 256.0f, 0, 0},
    {"NegativeSubnormal", -4.9406564584124654e-324, 256.0f, 0, 0},
    // A one-row map has scale 0 in Mercator: every offset is 0.
    {"ScaleZero", 1e10, 0.0f, 0, 0},
    // atan(x) within 2e-15 of pi/2: 256 * (pi/2 - 2e-15) = 402.1, and
    // 256 * tan(pi/4 - 1e-15) just below 256.
    {"LargestTilt", LargestTilt, 256.0f, 402, 255},
    {"NegativeLargestTilt", -LargestTilt, 256.0f, -402, -255},
    // The extreme case: 5.7295780 * (pi/2 - 1e-14) = 9.0000001 > 9 rows; the
    // Mercator value 5.72957 * (1 - 2e-14) stays below 5.73.
    {"ExtremeRowOfEighteenRows", -1e14, Scale18, -9, -5},
    // The largest product of two floats: atan(x) = pi/2 to 1e-77, and x^2
    // (1.3e154) still fits in a double. 255.5 keeps the Mercator value, which
    // reaches the scale itself within 1e-77, off a boundary.
    {"LargestProduct", LargestProduct, 255.5f, 401, 255},
    // atan(1) = pi/4: 256 * 0.785398 = 201.06; tan(pi/8) = 0.414214 gives 106.04.
    {"One", 1.0, 256.0f, 201, 106},
    // The largest map: 2047.6875 * 0.785398 = 1608.25, * 0.414214 = 848.18;
    // and 2047.6875 * (pi/2 - 2e-15) = 3216.500003, the last row, while the
    // Mercator value stays just below 2047.6875.
    {"OneAtTheLargestScale", 1.0, LargestScale, 1608, 848},
    {"LargestTiltAtTheLargestScale", LargestTilt, LargestScale, 3216, 2047},
    // Past the tables (scale 2048), left to the literal evaluation:
    // 3000 * 0.785398 = 2356.2 and 3000 * 0.414214 = 1242.6.
    {"ScalePastTheSquareTables", 1.0, 3000.0f, 2356, 1242},
}};

class FilteredRowOffset : public testing::TestWithParam<SpecialCase> {};

TEST_P(FilteredRowOffset, GivesTheRowOffset) {
    const SpecialCase& c = GetParam();
    EXPECT_EQ(terrain::RowTable(terrain::RowShape::Square, c.scale).RowOffset(c.x), c.square);
    EXPECT_EQ(terrain::RowTable(terrain::RowShape::Mercator, c.scale).RowOffset(c.x), c.mercator);
    EXPECT_EQ(terrain::SquareRowOffset(c.x, c.scale), c.square);
    EXPECT_EQ(terrain::MercatorRowOffset(c.x, c.scale), c.mercator);
}

INSTANTIATE_TEST_SUITE_P(EndsOfTheRange, FilteredRowOffset, testing::ValuesIn(SpecialCases),
                         CaseName<SpecialCase>);

}  // namespace
