// Output geometry: the scroll distance of a rotation, the raster and disc
// sizes, and the parameter text.
#include "world/output_geometry.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "world/world_map.hpp"
#include "support/test_cases.hpp"

namespace {

using testsupport::CaseName;

using world::OutputGeometry;

// Checks the geometry in three parts: table-driven cases for the scroll distance, table-driven
// cases for the raster and disc sizes, and single tests of the parameter text. Results reach the
// tests mostly through an OutputGeometry that the called functions fill in; only the raster's
// width and height are returned. The parts meet in FormatImageInfo, which prints the scroll
// distance already stored there, so that value has to be set or computed before the text is
// formatted.
struct ScrollCase {
    const char* name;
    std::int32_t projection, columns, rotation;
    std::int32_t expected;
};

// Columns: 200 for Square height 100, 158 Mercator height 100, 314 the disc
// projections at height 100, 1608 at height 512. Expected values by hand.
constexpr std::array<ScrollCase, 12> ScrollCases{{
    {"SquareUnrotated", 0, 200, 0, 0},
    {"SquareFullTurn", 0, 200, 360, 0},
    {"SphericalUnrotatedStays", 2, 314, 0, 0},
    // An unshifted polar view is shifted by one column.
    {"OrthographicNPUnrotated", 3, 314, 0, 1},
    {"GnomicSPFullTurn", 8, 314, 360, 1},
    {"SquareHalfTurn", 0, 200, 180, -100},
    // 90 * 314 / 360 = 78.5 truncates to 78.
    {"OrthographicSPQuarterTurn", 4, 314, 90, -78},
    // 359 * 200 / 360 = 199.44.
    {"SquareAlmostFullTurn", 0, 200, 359, -199},
    // 314 / 360 truncates to 0, which becomes 1 for a polar view ...
    {"StereographicNPOneDegree", 5, 314, 1, 1},
    // ... but stays 0 for the map projections.
    {"MercatorOneDegree", 1, 158, 1, 0},
    // The widest map: 359 * 1608 / 360 = 1603.53.
    {"WidestMapAlmostFullTurn", 2, 1608, 359, -1603},
    // 360 / 360 is exactly 1 column.
    {"ExactColumn", 6, 360, 1, -1},
}};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScrollCase; without it a failure would show the parameter as raw bytes.
void PrintTo(const ScrollCase& c, std::ostream* out) { *out << c.name; }

class ScrollDistance : public testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollDistance, FollowsTheRotation) {
    const ScrollCase& c = GetParam();
    OutputGeometry output;
    // The column count is passed directly, so a row can use any width without a map being set up.
    // The designated initializers must keep the order in which the members are declared.
    world::ComputeScrollDistance(
        output, {.ScrollDegrees = c.rotation, .ProjectionType = world::ProjectionType{c.projection}}, c.columns);
    // The sign tells a real shift from the polar substitute: one degree of 360 columns gives -1,
    // while a polar shift that truncates to 0 becomes +1.
    EXPECT_EQ(output.ScrollDistance, c.expected);
}

// GoogleTest needs the suffixes that CaseName returns to be unique within the suite and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rotations, ScrollDistance, testing::ValuesIn(ScrollCases),
                         CaseName<ScrollCase>);

// The inputs are projection and map_height; the other numbers are expected results. For a disc,
// height 101 gives diameter 102, radius 51 and 51 * 51 = 2601. Projection 2 counts as a disc here,
// although its unrotated scroll stays 0, unlike that of the polar views.
struct RasterCase {
    const char* name;
    std::int32_t projection, map_height;
    std::int32_t width, height, diameter, radius, r_squared;
};

// By hand: an odd map height rounds the diameter up; the map projections
// draw one pixel per cell and leave the disc geometry at 0.
constexpr std::array<RasterCase, 7> RasterCases{{
    {"SphericalOddHeight", 2, 101, 102, 102, 102, 51, 2601},
    {"GnomicSPOddHeight", 8, 101, 102, 102, 102, 51, 2601},
    {"StereographicNPEvenHeight", 5, 100, 100, 100, 100, 50, 2500},
    {"OrthographicSPSmallest", 4, 1, 2, 2, 2, 1, 1},
    {"OrthographicNPLargest", 3, 512, 512, 512, 512, 256, 65536},
    {"Square", 0, 100, 200, 100, 0, 0, 0},
    {"Mercator", 1, 100, 158, 100, 0, 0, 0},
}};

void PrintTo(const RasterCase& c, std::ostream* out) { *out << c.name; }

class SizeRaster : public testing::TestWithParam<RasterCase> {};

TEST_P(SizeRaster, GivesTheRasterAndDisc) {
    const RasterCase& c = GetParam();
    OutputGeometry output;
    // The map size comes first because the map projections take their raster from it: Mercator at
    // height 100 has 157.08 columns, truncated and made even, hence 158. The discs depend on the
    // map height instead.
    const world::MapSize map = world::SizeMap(c.map_height, world::ProjectionType{c.projection});
    const world::RasterSize raster =
        world::SizeRaster(output, world::ProjectionType{c.projection}, map, c.map_height);
    EXPECT_EQ(raster.Width, c.width);
    EXPECT_EQ(raster.Height, c.height);
    EXPECT_EQ(output.Diameter, c.diameter);
    EXPECT_EQ(output.Radius, c.radius);
    EXPECT_EQ(output.RSquared, c.r_squared);
}

INSTANTIATE_TEST_SUITE_P(Projections, SizeRaster, testing::ValuesIn(RasterCases),
                         CaseName<RasterCase>);

TEST(FormatImageInfo, RightAlignsEachValueInTenColumns) {
    OutputGeometry output{.ScrollDistance = -78};
    // The arguments are seed, water ratio and ice-cap size; the fourth line comes from output.
    world::FormatImageInfo(output, 12345, 65, 10);
    EXPECT_STREQ(output.ImageInfo.data(),
                 "     Random Seed:      12345\n"
                 "Water/Land ratio:         65\n"
                 " Size of ice-cap:         10\n"
                 " Scroll distance:        -78");
}

TEST(FormatImageInfo, ShowsTheFinalScrollOfAnUnrotatedPolarView) {
    OutputGeometry output;
    // A full turn counts as no rotation, and the polar view then gets its one column, so the text
    // must show 1 and not 0 or 360.
    world::ComputeScrollDistance(output, {.ScrollDegrees = 360, .ProjectionType = world::ProjectionType::GnomicNP}, 314);
    world::FormatImageInfo(output, 0, 0, 0);
    EXPECT_STREQ(output.ImageInfo.data(),
                 "     Random Seed:          0\n"
                 "Water/Land ratio:          0\n"
                 " Size of ice-cap:          0\n"
                 " Scroll distance:          1");
}

TEST(FormatImageInfo, Is115CharactersAtTheWidestValues) {
    OutputGeometry output{.ScrollDistance = -1603};
    world::FormatImageInfo(output, 2147483647, 100, 100);
    // Each line is a 17-character label, a blank and ten columns, 28 in all; four lines and three
    // newlines make 4 * 28 + 3 = 115. The last line has no newline.
    EXPECT_EQ(std::strlen(output.ImageInfo.data()), 115u);
    EXPECT_STREQ(output.ImageInfo.data(),
                 "     Random Seed: 2147483647\n"
                 "Water/Land ratio:        100\n"
                 " Size of ice-cap:        100\n"
                 " Scroll distance:      -1603");
}

TEST(FormatImageInfo, PrintsTheSeedUnsigned) {
    OutputGeometry output;
    // As an unsigned 32-bit number, -1 is 2^32 - 1 = 4294967295, whose ten digits just fill the
    // column.
    world::FormatImageInfo(output, -1, 50, 5);
    // 28 characters are exactly the first line without its newline, so the other values play no
    // part.
    EXPECT_EQ(std::string(output.ImageInfo.data()).substr(0, 28), "     Random Seed: 4294967295");
}

}  // namespace
