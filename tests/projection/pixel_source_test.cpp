// The drawing and the pixel source: which map cell each pixel of the nine
// projections shows, the background outside the disc, that every drawn pixel
// shows its cell inside the map, rows drawn in parts, and the drawn raster
// delivered in the cursor's order, then -1.
#include "projection/drawing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "disc_terms.hpp"
#include "support/test_cases.hpp"

namespace {

using testsupport::CaseName;

using projection::MapCell;
using projectiontests::View;

constexpr std::int32_t Outside = -1;  // expected column and row of a background pixel

struct Shown {
    std::int32_t column, row;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << "(" << s.column << ", " << s.row << ")";
}

Shown ShownBy(const std::optional<MapCell>& cell) {
    if (!cell) return {Outside, Outside};
    return {cell->Column, cell->Row};
}

struct CellCase {
    const char* name;
    std::int32_t projection, map_height, rotation;
    std::int32_t x, y;  // raster pixel
    Shown expected;     // map cell, or Outside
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

class PixelCell : public testing::TestWithParam<CellCase> {};

TEST_P(PixelCell, ShowsTheExpectedCell) {
    const CellCase& c = GetParam();
    const View view(c.projection, c.map_height, c.rotation, false);
    EXPECT_EQ(ShownBy(projection::CellOf(view.Scene(), c.x, c.y)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, PixelCell, testing::ValuesIn(CellCases), CaseName<CellCase>);

TEST(CellOf, EveryRowOfARotatedSquareMapShowsEveryColumnOnce) {
    const View view(0, 100, 90, false);
    for (std::int32_t y = 0; y < 100; ++y) {
        std::vector<std::int32_t> shown(200, 0);
        for (std::int32_t x = 0; x < 200; ++x) {
            const Shown cell = ShownBy(projection::CellOf(view.Scene(), x, y));
            ASSERT_EQ(cell.row, y);
            ++shown[static_cast<std::size_t>(cell.column)];
        }
        EXPECT_EQ(std::count(shown.begin(), shown.end(), 1), 200) << "row " << y;
    }
}

// A map whose cells tell their column and their row apart, one at a time:
// the raster holds a byte per pixel, never 0 for a cell.
std::int32_t ColumnCode(const MapCell& cell) { return cell.Column % 255 + 1; }
std::int32_t RowCode(const MapCell& cell) { return cell.Row % 255 + 1; }
using CellCode = std::int32_t (*)(const MapCell&);

void FillMap(world::WorldMap& world, CellCode code) {
    for (std::int32_t x = 0; x < world.XRange; ++x)
        for (std::int32_t y = 0; y < world.YRange; ++y) world.Cell(x, y) = code({x, y});
}

// Draws the view's map coded by column, then by row: each pixel must show the
// cell CellOf names, inside the map, and the background outside the disc.
void CheckDrawing(View& view) {
    const projection::Scene scene = view.Scene();
    projection::Raster image;
    ASSERT_TRUE(projection::AllocateRaster(image, view.Size.Width, view.Size.Height));
    for (const CellCode code : {ColumnCode, RowCode}) {
        FillMap(view.World, code);
        projection::DrawRaster(scene, image);
        for (std::int32_t y = 0; y < image.Height; ++y)
            for (std::int32_t x = 0; x < image.Width; ++x) {
                const std::optional<MapCell> cell = projection::CellOf(scene, x, y);
                const std::int32_t drawn = image.Pixels[static_cast<std::size_t>(y) *
                                                            static_cast<std::size_t>(image.Width) +
                                                        static_cast<std::size_t>(x)];
                if (cell && (cell->Column < 0 || cell->Column >= view.World.XRange ||
                             cell->Row < 0 || cell->Row >= view.World.YRange)) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows cell " << ShownBy(cell)
                                  << " of a " << view.World.XRange << " x " << view.World.YRange
                                  << " map";
                    return;
                }
                if (drawn != (cell ? code(*cell) : 0)) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") drawn as " << drawn
                                  << ", its cell is " << ShownBy(cell);
                    return;
                }
            }
    }
}

constexpr std::array<const char*, 9> ProjectionNames{
    "Square",          "Mercator",        "Spherical", "OrthographicNP", "OrthographicSP",
    "StereographicNP", "StereographicSP", "GnomicNP",  "GnomicSP"};

std::string ProjectionName(const testing::TestParamInfo<std::int32_t>& param_info) {
    return ProjectionNames[static_cast<std::size_t>(param_info.param)];
}

class EveryPixel : public testing::TestWithParam<std::int32_t> {};

TEST_P(EveryPixel, IsDrawnFromItsCellForEveryHeightAndRotation) {
    std::vector<std::int32_t> heights(64);
    std::iota(heights.begin(), heights.end(), 1);
    heights.insert(heights.end(), {255, 511, 512});
    for (const std::int32_t map_height : heights)
        for (const std::int32_t rotation : {0, 1, 90, 180, 359, 360}) {
            SCOPED_TRACE(testing::Message()
                         << "map height " << map_height << ", rotation " << rotation);
            View view(GetParam(), map_height, rotation, true);
            CheckDrawing(view);
            if (HasFailure()) return;
        }
}

INSTANTIATE_TEST_SUITE_P(Projections, EveryPixel, testing::Range(0, 9), ProjectionName);

// A disc wider than the largest map height gives (Radius 300) still gets
// every row of its own.
TEST(DrawRaster, DrawsADiscLargerThanAnyMapHeight) {
    for (std::int32_t type = 2; type <= 8; ++type) {
        SCOPED_TRACE(ProjectionNames[static_cast<std::size_t>(type)]);
        View view(type, 600, 45, true);
        CheckDrawing(view);
    }
}

// Bands of rows dealt out to threads make the same raster as one thread
// drawing every row.
TEST(DrawRaster, RowsDrawnInBandsByThreadsMakeTheWholeRaster) {
    for (std::int32_t type = 0; type < world::ProjectionCount; ++type) {
        SCOPED_TRACE(ProjectionNames[static_cast<std::size_t>(type)]);
        View view(type, 101, 90, true);
        std::iota(view.World.WorldMapArray.begin(), view.World.WorldMapArray.end(), 1);
        projection::Raster whole, parts;
        ASSERT_TRUE(projection::AllocateRaster(whole, view.Size.Width, view.Size.Height));
        ASSERT_TRUE(projection::AllocateRaster(parts, view.Size.Width, view.Size.Height));
        ASSERT_EQ(projection::DrawRaster(view.Scene(), whole), world::Result::Done);
        ASSERT_EQ(projection::DrawRaster(view.Scene(), parts, {.Threads = 5, .Reports = {}}),
                  world::Result::Done);
        EXPECT_TRUE(std::equal(whole.Pixels.begin(), whole.Pixels.end(), parts.Pixels.begin()));
    }
}

TEST(AllocateRaster, ReportsShortMemoryAndLeavesTheRasterEmpty) {
    if (testsupport::Sanitized) GTEST_SKIP() << "the sanitizer stops an allocation this large";
    projection::Raster image;
    ASSERT_TRUE(projection::AllocateRaster(image, 3, 2));
    constexpr std::int32_t Huge = std::numeric_limits<std::int32_t>::max();
    EXPECT_FALSE(projection::AllocateRaster(image, Huge, Huge));
    EXPECT_EQ(image.Width, 0);
    EXPECT_EQ(image.Height, 0);
    EXPECT_TRUE(image.Pixels.empty());
}

// A 5 x 9 raster whose pixels differ: the source delivers, in both forms, the
// pixel under the cursor before each step, every pixel once, then -1.
TEST(GIFNextPixel, DeliversThePixelUnderTheCursorThenMinusOne) {
    projection::Raster image;
    ASSERT_TRUE(projection::AllocateRaster(image, 5, 9));
    std::iota(image.Pixels.begin(), image.Pixels.end(), std::uint8_t{1});
    projection::RasterSource source{}, twin{};
    projection::SetUpSource(source, image, 1);
    projection::SetUpSource(twin, image, 1);
    std::int32_t (*const next)(void*) = projection::GIFNextPixel;
    std::vector<std::int32_t> seen(45, 0);
    for (std::int32_t i = 0; i < 45; ++i) {
        const std::int32_t expected = 5 * source.Cursor.cury + source.Cursor.curx + 1;
        EXPECT_EQ(projection::GIFNextPixel(source), expected);
        EXPECT_EQ(next(&twin), expected);
        ++seen[static_cast<std::size_t>(expected - 1)];
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 45);
    EXPECT_EQ(source.Cursor.CountDown, 0);
    EXPECT_EQ(projection::GIFNextPixel(source), -1);
    EXPECT_EQ(next(&twin), -1);
}

TEST(GIFNextPixel, EndsWithMinusOneAndLeavesTheCursorThere) {
    projection::Raster image;
    ASSERT_TRUE(projection::AllocateRaster(image, 4, 4));
    std::fill(image.Pixels.begin(), image.Pixels.end(), std::uint8_t{7});
    projection::RasterSource source{};
    projection::SetUpSource(source, image, 1);
    for (std::int32_t i = 0; i < 16; ++i) EXPECT_EQ(projection::GIFNextPixel(source), 7);
    const projection::RasterCursor spent = source.Cursor;
    EXPECT_EQ(spent.CountDown, 0);
    EXPECT_EQ(projection::GIFNextPixel(source), -1);
    EXPECT_EQ(projection::GIFNextPixel(source), -1);
    EXPECT_EQ(source.Cursor.curx, spent.curx);
    EXPECT_EQ(source.Cursor.cury, spent.cury);
    EXPECT_EQ(source.Cursor.Pass, spent.Pass);
    EXPECT_EQ(source.Cursor.CountDown, 0);
}

}  // namespace
