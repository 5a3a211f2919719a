// The double estimates of the disc projections against the literal terms:
// whole-number terms are left to the literal path, the quotient rounding the
// bounds rely on, arguments right next to the integer thresholds, and whole
// lookups of rotated views. The long sweeps are in
// filtered_lookup_sweep_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>
#include <vector>

#include "disc_terms.hpp"
#include "projection/lookups.hpp"
#include "projection/drawing.hpp"
#include "support/test_cases.hpp"

namespace {

using testsupport::CaseName;

using namespace projectiontests;
using projection::MapCell;
using projection::TruncTerm;

// Pixels whose exact term is a whole number, on a map of height 512 (1608 x
// 804 cells, or 1608 x 512 for Stereographic; Radius 256) or 2048 (6433 x 3216
// cells; Radius 1024): the literal term may land on either side of it, so the
// estimate must not decide. Zero is no such threshold: every value within 1
// of it truncates to 0.
struct WholeCase {
    const char* name;
    std::int32_t projection;
    bool row;  // the row term, else the column term
    std::int32_t dx, dy;
    bool left_open;  // the estimate leaves the truncation to the literal term
    std::int32_t map_height = DialogueMapHeight;
};

constexpr std::array<WholeCase, 17> WholeCases{{
    // atan(-0) on the left ray: XRange.
    {"PolarColumnLeftRay", 4, false, -17, 0, true},
    // atan(0): XRange / 2.
    {"PolarColumnRightRay", 4, false, 17, 0, true},
    // atan(1) = pi/4: 5 XRange / 8 = 1005.
    {"PolarColumnDiagonal", 4, false, 9, 9, true},
    // dy / 0: infinite, and 0 / 0 at the centre.
    {"PolarColumnAboveCentre", 4, false, 0, -1, true},
    {"PolarColumnCentre", 4, false, 0, 0, true},
    // dx = 0: XRange / 2; t = 0 on the rim: infinite.
    {"SphericalColumnCentreLine", 2, false, 0, 31, true},
    {"SphericalColumnRim", 2, false, 256, 0, true},
    // acos(0) = pi/2: YRange / 2; acos(1/2) = pi/3: YRange / 3 = 268.
    {"SphericalRowEquator", 2, true, 40, 0, true},
    {"SphericalRowSixtyDegrees", 2, true, 40, 128, true},
    // acos(0) on the rim: YRange / 2 = 402.
    {"OrthographicRowRim", 3, true, 0, 256, true},
    // acos(1) = 0 at the centre, exactly 0 in both evaluations.
    {"OrthographicRowCentre", 3, true, 0, 0, false},
    // atan(1) on the rim: YRange / 4 = 201.
    {"GnomicRowRim", 7, true, 0, 256, true},
    // Map height 2048: XRange on the left ray, YRange / 2 = 1608 on the equator
    // and the orthographic rim, YRange / 3 = 1072, YRange / 4 = 804.
    {"PolarColumnLeftRayAt2048", 4, false, -1000, 0, true, 2048},
    {"SphericalRowEquatorAt2048", 2, true, 700, 0, true, 2048},
    {"SphericalRowSixtyDegreesAt2048", 2, true, 40, 512, true, 2048},
    {"OrthographicRowRimAt2048", 3, true, 0, 1024, true, 2048},
    {"GnomicRowRimAt2048", 7, true, 0, 1024, true, 2048},
}};

class WholeTerm : public testing::TestWithParam<WholeCase> {};

TEST_P(WholeTerm, IsLeftToTheLiteralPath) {
    const WholeCase& c = GetParam();
    const Geometry g = GeometryOf(c.projection, c.map_height);
    const DiscView& view = DiscViewOf(c.projection);
    const Rule& rule = c.row ? view.row : view.column;
    const Pixel p{.dx = c.dx, .dy = c.dy, .d2 = c.dx * c.dx + c.dy * c.dy};
    const std::optional<std::int32_t> decided = Decided(rule, p, g);
    EXPECT_EQ(!decided.has_value(), c.left_open);
    if (decided) {
        EXPECT_EQ(*decided, LiteralTruncation(rule, p, g));
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, WholeTerm, testing::ValuesIn(WholeCases), CaseName<WholeCase>);

// The bounds take dy / dx, dy / Radius and z / Radius to be the literal
// arguments: a double divided by an integer up to 2048 rounds the same way
// once or twice. Checked for every dy / dx and dy / Radius of the discs up to
// the largest; for z / Radius, every z of the discs up to the dialogue's
// largest and of the largest odd Radius, 2047, the nearest to breaking it,
// and a spread of the others.
TEST(FilteredArguments, QuotientsByAnIntegerUpTo2048RoundOnce) {
    constexpr std::int32_t LargestRadius = LargestMapHeight / 2;
    for (std::int32_t divisor = 1; divisor <= LargestRadius; ++divisor) {
        for (std::int32_t dy = -LargestRadius; dy <= LargestRadius; ++dy) {
            const double once = static_cast<double>(dy) / static_cast<double>(divisor);
            ASSERT_EQ(world::RoundToDouble(static_cast<Extended>(dy) / divisor), once)
                << dy << " / " << divisor;
        }
        const std::int32_t squared = divisor * divisor;
        const bool every_z = divisor <= DialogueMapHeight / 2 || divisor == LargestRadius - 1;
        const std::int32_t step = every_z ? 1 : squared / 4096 + 1;
        for (std::int32_t n = 0; n <= squared; n += step) {
            const double z = world::RoundToDouble(world::Sqrt(static_cast<double>(n)));
            ASSERT_EQ(world::RoundToDouble(static_cast<Extended>(z) / divisor),
                      z / static_cast<double>(divisor))
                << "sqrt(" << n << ") / " << divisor;
        }
    }
}

// The argument at which the exact term reaches the whole number k, if the
// function reaches that angle.
std::optional<double> Threshold(const ArgumentTerm& term, std::int32_t k, const Geometry& g) {
    const Extended angle = term.angle_of_whole(k, g);
    const Extended half_pi = projection::Pi / 2;
    if (term.arc_cosine) {
        if (angle < 0 || angle > projection::Pi) return std::nullopt;
        return world::RoundToDouble(std::cos(angle));
    }
    if (!(std::fabs(angle) < half_pi)) return std::nullopt;
    return world::RoundToDouble(std::tan(angle));
}

// Steps of one ulp next to the threshold, then doubling steps out past the
// estimates' bounds.
std::vector<double> StepsAround(double threshold) {
    std::vector<double> steps{threshold};
    double up = threshold, down = threshold;
    for (int i = 0; i < 64; ++i) {
        up = std::nextafter(up, HUGE_VAL);
        down = std::nextafter(down, -HUGE_VAL);
        steps.push_back(up);
        steps.push_back(down);
    }
    for (double ulps = 128.0; ulps <= 0x1p40; ulps *= 2.0) {
        const double ulp = std::nextafter(threshold, HUGE_VAL) - threshold;
        steps.push_back(threshold + ulps * ulp);
        steps.push_back(threshold - ulps * ulp);
    }
    return steps;
}

class NextToThresholds : public testing::TestWithParam<ArgumentTerm> {};

TEST_P(NextToThresholds, DecidedTruncationIsTheLiteralOne) {
    const ArgumentTerm& term = GetParam();
    Tally tally;
    std::int64_t straddled = 0, thresholds = 0;
    for (const std::int32_t map_height :
         {1, 2, 4, 7, 8, 100, 101, 255, 256, 509, 512, 1024, 2047, 2048, 2087, 4095, 4096}) {
        const Geometry g = GeometryOf(term.projection, map_height);
        for (std::int32_t k = 0; k <= g.XRange; ++k) {
            const std::optional<double> threshold = Threshold(term, k, g);
            if (!threshold || *threshold < term.low || *threshold > term.high) continue;
            ++thresholds;
            std::int32_t lowest = 0, highest = 0;
            bool any = false;
            for (const double q : StepsAround(*threshold)) {
                if (!(q >= term.low && q <= term.high)) continue;
                const std::int32_t literal = TruncTerm(term.literal(q, g));
                lowest = any ? std::min(lowest, literal) : literal;
                highest = any ? std::max(highest, literal) : literal;
                any = true;
                const std::optional<std::int32_t> decided = world::Decide(term.estimate(q, g));
                tally.Count(decided.has_value());
                if (decided && *decided != literal) {
                    ADD_FAILURE() << "map height " << map_height << ", k " << k << ", q " << q
                                  << ": decided " << *decided << ", literal " << literal;
                    return;
                }
            }
            if (lowest != highest) ++straddled;
        }
    }
    // The steps cross the threshold, except where it ends the argument range.
    EXPECT_GT(straddled, thresholds * 9 / 10);
    std::cout << "[ straddle ] " << straddled << " of " << thresholds
              << " thresholds crossed by the steps\n";
    tally.Report();
}

INSTANTIATE_TEST_SUITE_P(Terms, NextToThresholds, testing::ValuesIn(ArgumentTerms),
                         CaseName<ArgumentTerm>);

// The whole lookup, scroll and wrap included, for views of several rotations.
TEST(CellOf, IsTheLiteralCellForRotatedViews) {
    for (const DiscView& disc : DiscViews)
        for (const std::int32_t map_height : {1, 4, 5, 100, 301})
            for (const std::int32_t rotation : {0, 1, 90, 180, 271, 359}) {
                SCOPED_TRACE(testing::Message() << disc.name << ", map height " << map_height
                                                << ", rotation " << rotation);
                const View view(disc.projection, map_height, rotation, false);
                const projection::Scene scene = view.Scene();
                for (std::int32_t y = 0; y < view.Size.Height; ++y)
                    for (std::int32_t x = 0; x < view.Size.Width; ++x) {
                        const std::optional<MapCell> cell = projection::CellOf(scene, x, y);
                        const std::optional<MapCell> literal =
                            projection::LiteralCellOf(scene, x, y);
                        ASSERT_EQ(cell.has_value(), literal.has_value());
                        if (cell) {
                            ASSERT_EQ(cell->Column, literal->Column);
                            ASSERT_EQ(cell->Row, literal->Row);
                        }
                    }
            }
}

}  // namespace
