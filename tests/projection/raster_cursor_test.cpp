// The raster cursor: interlaced and top-to-bottom row orders, each pixel once.
#include "projection/raster_cursor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/test_cases.hpp"

namespace {

using testsupport::CaseName;

using projection::BumpPixel;
using projection::RasterCursor;
using projection::SetUpCursor;

// The rows of a width x height raster in the order the cursor walks them,
// checking on the way that each row runs from column 0 to Width - 1.
std::vector<std::int32_t> WalkRows(std::int32_t width, std::int32_t height,
                                   std::int32_t interlace) {
    // The raster holds width * height pixels, so the walk reads the cursor that many times, once
    // before each bump. A row is recorded only at column 0, which makes a row that came up twice
    // appear twice in the result instead of being merged.
    RasterCursor cursor;
    SetUpCursor(cursor, width, height, interlace);
    std::vector<std::int32_t> rows;
    for (std::int32_t i = 0; i < width * height; ++i) {
        // The walk position i gives the expected column: with width 3, positions 0 to 5 expect 0,
        // 1, 2, 0, 1, 2.
        EXPECT_EQ(cursor.curx, i % width);
        if (cursor.curx == 0) rows.push_back(cursor.cury);
        BumpPixel(cursor);
    }
    return rows;
}

// The GIF89a interlace order written out pass by pass, independent of the
// cursor's step-and-skip logic.
std::vector<std::int32_t> InterlacedRows(std::int32_t height) {
    // Each pair is the first row of a pass and the distance between its rows. For height 9 the
    // passes give 0 and 8, then 4, then 2 and 6, then 1, 3, 5 and 7.
    constexpr std::array<std::pair<std::int32_t, std::int32_t>, 4> passes{
        {{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
    std::vector<std::int32_t> rows;
    // A pass whose first row lies below the raster adds nothing. Height 3 skips the pass that
    // starts at row 4 and yields 0, 2, 1.
    for (const auto& [first, step] : passes)
        for (std::int32_t row = first; row < height; row += step) rows.push_back(row);
    return rows;
}

struct RowOrderCase {
    const char* name;
    std::int32_t height;
    std::vector<std::int32_t> rows;
};

// Row orders as listed with the cursor's definition (9: two rows in pass 0).
const std::array<RowOrderCase, 8> RowOrderCases{{
    {"One", 1, {0}},
    {"Two", 2, {0, 1}},
    {"Three", 3, {0, 2, 1}},
    {"Four", 4, {0, 2, 1, 3}},
    {"Five", 5, {0, 4, 2, 1, 3}},
    {"Eight", 8, {0, 4, 2, 6, 1, 3, 5, 7}},
    {"Nine", 9, {0, 8, 4, 2, 6, 1, 3, 5, 7}},
    {"Ten", 10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}},
}};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as the type.
void PrintTo(const RowOrderCase& c, std::ostream* out) { *out << c.name; }

class InterlacedRowOrder : public testing::TestWithParam<RowOrderCase> {};

TEST_P(InterlacedRowOrder, MatchesTheTable) {
    const RowOrderCase& c = GetParam();
    EXPECT_EQ(WalkRows(3, c.height, 1), c.rows);
}

TEST_P(InterlacedRowOrder, IsTheSameWithWidthOne) {
    const RowOrderCase& c = GetParam();
    // With one column there is no step inside a row, so the row logic has to be right on each
    // bump.
    EXPECT_EQ(WalkRows(1, c.height, 1), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Heights, InterlacedRowOrder, testing::ValuesIn(RowOrderCases),
                         CaseName<RowOrderCase>);

TEST(BumpPixel, HeightNineFillsThePasses) {
    RasterCursor cursor;
    SetUpCursor(cursor, 1, 9, 1);
    std::array<std::vector<std::int32_t>, 4> rows_of_pass;
    for (std::int32_t i = 0; i < 9; ++i) {
        // Pass is read before the bump, so it belongs to the row in cury. Width 1 makes the nine
        // steps exactly the nine rows.
        rows_of_pass[static_cast<std::size_t>(cursor.Pass)].push_back(cursor.cury);
        BumpPixel(cursor);
    }
    EXPECT_EQ(rows_of_pass[0], (std::vector<std::int32_t>{0, 8}));
    EXPECT_EQ(rows_of_pass[1], (std::vector<std::int32_t>{4}));
    EXPECT_EQ(rows_of_pass[2], (std::vector<std::int32_t>{2, 6}));
    EXPECT_EQ(rows_of_pass[3], (std::vector<std::int32_t>{1, 3, 5, 7}));
}

TEST(BumpPixel, VisitsEveryRowOnceInPassOrderForManySizes) {
    // Heights up to 4 leave the pass that starts at row 4 empty, and the rest run through all
    // remainders modulo 8 several times.
    for (std::int32_t height = 1; height <= 70; ++height)
        for (const std::int32_t width : {1, 2, 7, 16}) {
            SCOPED_TRACE(testing::Message() << width << " x " << height);
            EXPECT_EQ(WalkRows(width, height, 1), InterlacedRows(height));
        }
}

TEST(BumpPixel, DeliversEachPixelOnceEndingOnTheLargestOddRow) {
    for (std::int32_t height = 1; height <= 40; ++height)
        for (std::int32_t width = 1; width <= 12; ++width) {
            SCOPED_TRACE(testing::Message() << width << " x " << height);
            RasterCursor cursor;
            SetUpCursor(cursor, width, height, 1);
            // One counter for each pixel, row by row, so a repeated and a missed pixel can be told
            // apart from a correct walk.
            std::vector<std::int32_t> seen(static_cast<std::size_t>(width * height), 0);
            std::int32_t last_x = -1, last_y = -1;
            for (std::int32_t i = 0; i < width * height; ++i) {
                // These are ASSERT checks because cury goes into the index of seen below. A
                // failure leaves the test before a row outside the raster is used.
                ASSERT_GE(cursor.cury, 0);
                ASSERT_LT(cursor.cury, height);
                ++seen[static_cast<std::size_t>(cursor.cury * width + cursor.curx)];
                last_x = cursor.curx;
                last_y = cursor.cury;
                BumpPixel(cursor);
            }
            // The loop makes exactly width * height increments. A pixel visited twice therefore
            // leaves another at 0, and neither is counted here.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), width * height);
            // The last pass takes the odd rows, so height 9 ends on row 7 and height 10 on row 9.
            // Height 1 has no odd row and ends on row 0.
            const std::int32_t largest_odd_row =
                height == 1 ? 0 : (height % 2 == 0 ? height - 1 : height - 2);
            EXPECT_EQ(last_x, width - 1);
            EXPECT_EQ(last_y, largest_odd_row);
            EXPECT_GE(cursor.cury, height);  // the spent cursor stands outside the raster
        }
}

TEST(BumpPixel, WithWidthOneEveryStepCompletesARow) {
    RasterCursor cursor;
    SetUpCursor(cursor, 1, 5, 1);
    // The list leaves out row 0, where the cursor already stands after set-up, so five rows take
    // four bumps.
    for (const std::int32_t next_row : {4, 2, 1, 3}) {
        BumpPixel(cursor);
        EXPECT_EQ(cursor.curx, 0);
        EXPECT_EQ(cursor.cury, next_row);
    }
}

TEST(BumpPixel, WithoutInterlaceWalksTopToBottomInPassZero) {
    RasterCursor cursor;
    SetUpCursor(cursor, 4, 11, 0);
    std::vector<std::int32_t> rows;
    for (std::int32_t i = 0; i < 44; ++i) {
        EXPECT_EQ(cursor.Pass, 0);
        if (cursor.curx == 0) rows.push_back(cursor.cury);
        BumpPixel(cursor);
    }
    EXPECT_EQ(rows, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(SetUpCursor, StartsAFreshRasterAtTheFirstPixel) {
    // Each field starts with a value that differs from the one expected below, so a field that
    // SetUpCursor left alone would show up.
    RasterCursor cursor{
        .Width = 9, .Height = 9, .curx = 5, .cury = 7, .CountDown = 3, .Interlace = 0, .Pass = 3};
    SetUpCursor(cursor, 6, 5, 1);
    EXPECT_EQ(cursor.Width, 6);
    EXPECT_EQ(cursor.Height, 5);
    // CountDown starts at the number of pixels, 6 * 5.
    EXPECT_EQ(cursor.CountDown, 30);
    EXPECT_EQ(cursor.Interlace, 1);
    EXPECT_EQ(cursor.Pass, 0);
    EXPECT_EQ(cursor.curx, 0);
    EXPECT_EQ(cursor.cury, 0);
}

}  // namespace
