// The pixel source: which map cell each pixel of the nine projections shows,
// the background outside the disc, the end of the raster, and that no pixel
// of any projection reads outside the map.
#include "projection/pixel_source.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pipeline/output_geometry.hpp"
#include "pipeline/world_map.hpp"
#include "projection/raster_cursor.hpp"
#include "support/test_cases.hpp"

namespace {

using testsupport::CaseName;

using pipeline::World;
using projection::Cursor;
using projection::GIFNextPixel;

constexpr std::int32_t Outside = -1;  // expected column and row of a background pixel

// Builds the map and the output geometry as a run would and fills cell i of
// the map with i + 1, so that a pixel's value names the cell it was read from.
void SetUpView(std::int32_t projection, std::int32_t map_height, std::int32_t rotation) {
    pipeline::View = {.ScrollDegrees = rotation, .ProjectionType = projection};
    pipeline::Output = {};
    pipeline::SetUpWorldMap(pipeline::SizeMap(map_height, projection));
    std::iota(World.WorldMapArray.begin(), World.WorldMapArray.end(), 1);
    pipeline::ComputeScrollDistance();
    const pipeline::RasterSize raster = pipeline::SizeRaster(map_height);
    projection::SetUpCursor(raster.Width, raster.Height, 1);
}

struct Shown {
    std::int32_t column, row;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << "(" << s.column << ", " << s.row << ")";
}

// The cell whose value a pixel delivered, or Outside for the background.
Shown CellOfValue(std::int32_t value) {
    if (value == 0) return {Outside, Outside};
    return {(value - 1) / World.YRange, (value - 1) % World.YRange};
}

struct CellCase {
    const char* name;
    std::int32_t projection, map_height, rotation;
    std::int32_t x, y;    // raster pixel
    Shown expected;       // map cell, or Outside
};

// Unless noted otherwise the expected cells are the worked examples that come
// with the projections' definitions. Map height 100 gives 200 x 100 cells for
// Square, 158 x 100 for Mercator, 314 x 157 for 2, 3, 4, 7, 8 and 314 x 100
// for 5, 6; the discs are 100 pixels wide (Radius 50). Rotation 0 scrolls the
// polar views (3 to 8) by one column.
constexpr std::array<CellCase, 42> CellCases{{
    {"SquareUnrotated", 0, 100, 0, 37, 61, {37, 61}},
    {"SquareQuarterTurnFirstColumn", 0, 100, 90, 0, 0, {150, 0}},
    {"SquareQuarterTurnLastColumnOfMap", 0, 100, 90, 49, 0, {199, 0}},
    {"SquareQuarterTurnWrapsToColumnZero", 0, 100, 90, 50, 0, {0, 0}},
    {"SquareHalfTurnFirstColumn", 0, 100, 180, 0, 20, {100, 20}},
    {"SquareHalfTurnLastColumnOfMap", 0, 100, 180, 99, 20, {199, 20}},
    {"SquareHalfTurnWrapsToColumnZero", 0, 100, 180, 100, 20, {0, 20}},
    // By hand: 180 * 158 / 360 = 79 columns of shift.
    {"MercatorHalfTurnFirstColumn", 1, 100, 180, 0, 99, {79, 99}},
    {"MercatorHalfTurnWraps", 1, 100, 180, 79, 3, {0, 3}},
    // d2 = 5000 > 2500, and d2 = 2500 on the rim is inside.
    {"SphericalCornerIsBackground", 2, 100, 0, 0, 0, {Outside, Outside}},
    {"StereographicCornerIsBackground", 5, 100, 0, 0, 0, {Outside, Outside}},
    {"SphericalLeftRim", 2, 100, 0, 0, 50, {78, 79}},
    {"SphericalCentre", 2, 100, 0, 50, 50, {157, 79}},
    {"SphericalRightEdge", 2, 100, 0, 99, 50, {225, 79}},
    {"SphericalBottomEdge", 2, 100, 0, 50, 99, {157, 147}},
    // By hand: 90 * 314 / 360 = 78.5 scrolls by 78 columns.
    {"SphericalQuarterTurnCentre", 2, 100, 90, 50, 50, {79, 79}},
    {"OrthographicNPTopOfRim", 3, 100, 0, 50, 0, {1, 78}},
    {"OrthographicSPTopOfRim", 4, 100, 0, 50, 0, {79, 78}},
    {"StereographicNPTopOfRim", 5, 100, 0, 50, 0, {1, 29}},
    {"StereographicSPTopOfRim", 6, 100, 0, 50, 0, {79, 71}},
    {"GnomicNPTopOfRim", 7, 100, 0, 50, 0, {1, 39}},
    {"GnomicSPTopOfRim", 8, 100, 0, 50, 0, {79, 118}},
    {"OrthographicNPLeftRim", 3, 100, 0, 0, 50, {80, 78}},
    {"OrthographicNPAboveCentre", 3, 100, 0, 50, 49, {1, 0}},
    // The column is 315 before the wrap.
    {"OrthographicSPLeftRimWraps", 4, 100, 0, 0, 50, {1, 78}},
    {"OrthographicSPAboveCentre", 4, 100, 0, 50, 49, {79, 156}},
    {"StereographicNPRightOfCentre", 5, 100, 0, 52, 50, {237, 1}},
    {"StereographicSPRightOfCentre", 6, 100, 0, 52, 50, {158, 99}},
    // By hand: the top of the rim (column term 78 after the quarter turn back
    // is 0) scrolled by -78 wraps to 236.
    {"OrthographicNPQuarterTurnTopOfRim", 3, 100, 90, 50, 0, {236, 78}},
    // 12 x 6 cells, Radius 2: atan(-inf) in extended precision puts the column
    // term just below 3; double arithmetic would give column 4.
    {"OrthographicSPHeightFourAboveCentre", 4, 4, 0, 2, 1, {3, 5}},
    // Our choice for the centre, whose direction is 0 / 0: column
    // ScrollDistance, less the quarter turn of the North Pole views (1 - 78
    // wraps to 237). The South Pole views show the row past the pole as the
    // last row (156 of 157, 99 of 100).
    {"OrthographicNPCentre", 3, 100, 0, 50, 50, {237, 0}},
    {"OrthographicSPCentre", 4, 100, 0, 50, 50, {1, 156}},
    {"StereographicNPCentre", 5, 100, 0, 50, 50, {237, 0}},
    {"StereographicSPCentre", 6, 100, 0, 50, 50, {1, 99}},
    {"GnomicNPCentre", 7, 100, 0, 50, 50, {237, 0}},
    {"GnomicSPCentre", 8, 100, 0, 50, 50, {1, 156}},
    // By hand, rotation 90: ScrollDistance -78, so 0 - 78 - 78 wraps to 158.
    {"OrthographicNPQuarterTurnCentre", 3, 100, 90, 50, 50, {158, 0}},
    // Our choice for the top of the Spherical disc (dx = 0, t = 0): column
    // ScrollDistance, on the North Pole row.
    {"SphericalTopOfRim", 2, 100, 0, 50, 0, {0, 0}},
    // Map height 1 (3 x 1 cells, Radius 1), by hand: the middle raster row
    // has row 1 - trunc(0.5) = 1, past the only row; the column term is 0.75
    // on the left rim and 1.5 at the centre.
    {"SphericalOneRowCorner", 2, 1, 0, 0, 0, {Outside, Outside}},
    {"SphericalOneRowTop", 2, 1, 0, 1, 0, {0, 0}},
    {"SphericalOneRowLeftRim", 2, 1, 0, 0, 1, {0, 0}},
    {"SphericalOneRowCentre", 2, 1, 0, 1, 1, {1, 0}},
}};

void PrintTo(const CellCase& c, std::ostream* out) { *out << c.name; }

class PixelCell : public testing::TestWithParam<CellCase> {};

TEST_P(PixelCell, ShowsTheExpectedCell) {
    const CellCase& c = GetParam();
    SetUpView(c.projection, c.map_height, c.rotation);
    Cursor.curx = c.x;
    Cursor.cury = c.y;
    EXPECT_EQ(CellOfValue(GIFNextPixel()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, PixelCell, testing::ValuesIn(CellCases),
                         CaseName<CellCase>);

TEST(GIFNextPixel, EndsWithMinusOneAndLeavesTheCursorThere) {
    SetUpView(2, 3, 0);  // a 4 x 4 disc raster
    for (std::int32_t i = 0; i < 16; ++i) EXPECT_GE(GIFNextPixel(), 0);
    const projection::RasterCursor spent = Cursor;
    EXPECT_EQ(spent.CountDown, 0);
    EXPECT_EQ(GIFNextPixel(), -1);
    EXPECT_EQ(GIFNextPixel(), -1);
    EXPECT_EQ(Cursor.curx, spent.curx);
    EXPECT_EQ(Cursor.cury, spent.cury);
    EXPECT_EQ(Cursor.Pass, spent.Pass);
    EXPECT_EQ(Cursor.CountDown, 0);
}

TEST(GIFNextPixel, EveryRowOfARotatedSquareMapShowsEveryColumnOnce) {
    SetUpView(0, 100, 90);
    std::vector<std::vector<std::int32_t>> shown(100, std::vector<std::int32_t>(200, 0));
    for (std::int32_t i = 0; i < 200 * 100; ++i) {
        const std::int32_t y = Cursor.cury;
        const Shown cell = CellOfValue(GIFNextPixel());
        ASSERT_EQ(cell.row, y);
        ++shown[static_cast<std::size_t>(y)][static_cast<std::size_t>(cell.column)];
    }
    for (const auto& row : shown)
        EXPECT_EQ(std::count(row.begin(), row.end(), 1), 200);
}

// Walks every pixel of a raster: each read must lie inside the map and be the
// cell CursorCell names; then the raster ends.
void WalkRaster(std::int32_t projection, std::int32_t map_height, std::int32_t rotation) {
    SetUpView(projection, map_height, rotation);
    const std::int32_t pixels = Cursor.CountDown;
    for (std::int32_t i = 0; i < pixels; ++i) {
        const std::int32_t x = Cursor.curx, y = Cursor.cury;
        const std::optional<projection::MapCell> cell = projection::CursorCell();
        const std::int32_t value = GIFNextPixel();
        if (!cell) {
            if (value != 0) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the disc gave " << value;
                return;
            }
            continue;
        }
        if (cell->Column < 0 || cell->Column >= World.XRange || cell->Row < 0 ||
            cell->Row >= World.YRange) {
            ADD_FAILURE() << "pixel (" << x << ", " << y << ") reads cell (" << cell->Column
                          << ", " << cell->Row << ") of a " << World.XRange << " x "
                          << World.YRange << " map";
            return;
        }
        if (CellOfValue(value) != Shown{cell->Column, cell->Row}) {
            ADD_FAILURE() << "pixel (" << x << ", " << y << ") delivered " << value;
            return;
        }
    }
    EXPECT_EQ(GIFNextPixel(), -1);
    EXPECT_EQ(GIFNextPixel(), -1);
}

class EveryPixel : public testing::TestWithParam<std::int32_t> {};

TEST_P(EveryPixel, ReadsInsideTheMapForEveryHeightAndRotation) {
    std::vector<std::int32_t> heights(64);
    std::iota(heights.begin(), heights.end(), 1);
    heights.insert(heights.end(), {255, 511, 512});
    for (const std::int32_t map_height : heights)
        for (const std::int32_t rotation : {0, 1, 90, 180, 359, 360}) {
            SCOPED_TRACE(testing::Message() << "map height " << map_height << ", rotation "
                                            << rotation);
            WalkRaster(GetParam(), map_height, rotation);
            if (HasFailure()) return;
        }
}

constexpr std::array<const char*, 9> ProjectionNames{
    "Square",          "Mercator",        "Spherical",
    "OrthographicNP",  "OrthographicSP",  "StereographicNP",
    "StereographicSP", "GnomicNP",        "GnomicSP"};

INSTANTIATE_TEST_SUITE_P(Projections, EveryPixel, testing::Range(0, 9),
                         [](const testing::TestParamInfo<std::int32_t>& param_info) {
                             return std::string(
                                 ProjectionNames[static_cast<std::size_t>(param_info.param)]);
                         });

}  // namespace
