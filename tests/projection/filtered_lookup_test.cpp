// The filtered evaluation of the disc projections against the literal one:
// every pixel of every map height, random pixels and random arguments, and
// arguments right next to the integer thresholds. Each test reports how many
// evaluations the filter left to the literal path.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <numeric>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "pipeline/numeric.hpp"
#include "pipeline/output_geometry.hpp"
#include "pipeline/world_map.hpp"
#include "projection/lookups.hpp"
#include "projection/pixel_source.hpp"
#include "projection/raster_cursor.hpp"
#include "support/test_cases.hpp"

namespace {

using testsupport::Sanitized;

using pipeline::Extended;
using pipeline::Output;
using pipeline::World;
using projection::ColumnCase;
using projection::Lookup;
using projection::MapCell;
using projection::Pixel;
using projection::Pole;
using projection::TruncTerm;

constexpr std::int32_t LargestMapHeight = 512;

// Evaluations made and those left to the literal path.
struct Tally {
    std::int64_t evaluations = 0, fallbacks = 0;

    void Count(bool decided) {
        ++evaluations;
        if (!decided) ++fallbacks;
    }
};

void Report(const Tally& tally) {
    testing::Test::RecordProperty("evaluations", std::to_string(tally.evaluations));
    testing::Test::RecordProperty("fallbacks", std::to_string(tally.fallbacks));
    std::cout << "[ fallback ] " << tally.fallbacks << " of " << tally.evaluations
              << " evaluations took the literal path\n";
}

// The map and disc geometry of a run with this projection and map height.
void SetUpGeometry(std::int32_t projection, std::int32_t map_height) {
    pipeline::View = {.ScrollDegrees = 0, .ProjectionType = projection};
    Output = {};
    const pipeline::MapSize size = pipeline::SizeMap(map_height, projection);
    World.XRange = size.XRange;
    World.YRange = size.YRange;
    pipeline::SizeRaster(map_height);
}

Pole PoleOf(std::int32_t projection) {
    if (projection == 2) return Pole::None;
    return projection % 2 == 1 ? Pole::North : Pole::South;
}

// Raster pixel (x, y) of the current disc as the lookups get it.
Pixel DiscPixel(std::int32_t x, std::int32_t y, Pole pole) {
    const std::int32_t dx = pole == Pole::North ? Output.Radius - x : x - Output.Radius;
    const std::int32_t dy = y - Output.Radius;
    return {.curx = x, .dx = dx, .cury = y, .dy = dy, .d2 = dx * dx + dy * dy};
}

using FastTerm = std::optional<std::int32_t> (*)(const Pixel&, Pole);
using LiteralTerm = Extended (*)(const Pixel&, Pole);

// A truncated term of a disc projection, fast and literal.
struct Term {
    const char* name;
    FastTerm fast;
    LiteralTerm literal;
};

constexpr Term SphericalColumn{
    "SphericalColumn",
    [](const Pixel& p, Pole) { return projection::FastSphericalColumn(p); },
    [](const Pixel& p, Pole) { return projection::SphericalColumnTerm(p); }};
constexpr Term SphericalRow{
    "SphericalRow", [](const Pixel& p, Pole) { return projection::FastSphericalRow(p); },
    [](const Pixel& p, Pole) { return projection::SphericalRowTerm(p); }};
constexpr Term PolarColumn{
    "PolarColumn", [](const Pixel& p, Pole) { return projection::FastPolarColumn(p); },
    [](const Pixel& p, Pole) { return projection::PolarColumnTerm(p); }};
constexpr Term OrthographicRow{"OrthographicRow", projection::FastOrthographicRow,
                               projection::OrthographicRowTerm};
constexpr Term StereographicRow{
    "StereographicRow", [](const Pixel& p, Pole) { return projection::FastStereographicRow(p); },
    [](const Pixel& p, Pole) { return projection::StereographicRowTerm(p); }};
constexpr Term GnomicRow{
    "GnomicRow", [](const Pixel& p, Pole) { return projection::FastGnomicRow(p); },
    [](const Pixel& p, Pole) { return projection::GnomicRowTerm(p); }};

// One disc projection: its two lookups and the terms they truncate.
struct DiscView {
    const char* name;
    std::int32_t projection;
    Lookup literal, filtered;
    Term column, row;
};

constexpr std::array<DiscView, 7> DiscViews{{
    {"Spherical", 2, projection::Spherical, projection::FilteredSpherical, SphericalColumn,
     SphericalRow},
    {"OrthographicNP", 3, projection::Orthographic, projection::FilteredOrthographic,
     PolarColumn, OrthographicRow},
    {"OrthographicSP", 4, projection::Orthographic, projection::FilteredOrthographic,
     PolarColumn, OrthographicRow},
    {"StereographicNP", 5, projection::Stereographic, projection::FilteredStereographic,
     PolarColumn, StereographicRow},
    {"StereographicSP", 6, projection::Stereographic, projection::FilteredStereographic,
     PolarColumn, StereographicRow},
    {"GnomicNP", 7, projection::Gnomic, projection::FilteredGnomic, PolarColumn, GnomicRow},
    {"GnomicSP", 8, projection::Gnomic, projection::FilteredGnomic, PolarColumn, GnomicRow},
}};

void PrintTo(const DiscView& view, std::ostream* out) { *out << view.name; }

std::string ViewName(const testing::TestParamInfo<DiscView>& param_info) {
    return param_info.param.name;
}

// Every map height, or a spread of them under the sanitizers.
std::vector<std::int32_t> MapHeights() {
    if (Sanitized)
        return {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 33, 64, 100, 101, 128, 255, 256, 300, 511, 512};
    std::vector<std::int32_t> heights(LargestMapHeight);
    std::iota(heights.begin(), heights.end(), 1);
    return heights;
}

std::mt19937_64& Random() {
    static std::mt19937_64 random(20240611);
    return random;
}

std::int32_t RandomInt(std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(Random());
}

double RandomDouble(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(Random());
}

class EveryDiscPixel : public testing::TestWithParam<DiscView> {};

// The lookups give the column before the scroll, so this covers every rotation.
TEST_P(EveryDiscPixel, FilteredCellIsTheLiteralCell) {
    const DiscView& view = GetParam();
    const Pole pole = PoleOf(view.projection);
    Tally tally;
    for (const std::int32_t map_height : MapHeights()) {
        SetUpGeometry(view.projection, map_height);
        for (std::int32_t y = 0; y < Output.Diameter; ++y)
            for (std::int32_t x = 0; x < Output.Diameter; ++x) {
                const Pixel p = DiscPixel(x, y, pole);
                if (p.d2 > Output.RSquared) continue;
                tally.Count(view.column.fast(p, pole).has_value());
                tally.Count(view.row.fast(p, pole).has_value());
                const MapCell literal = view.literal(p, pole);
                const MapCell filtered = view.filtered(p, pole);
                if (filtered.Column != literal.Column || filtered.Row != literal.Row) {
                    ADD_FAILURE() << "map height " << map_height << ", pixel (" << x << ", "
                                  << y << "): filtered (" << filtered.Column << ", "
                                  << filtered.Row << "), literal (" << literal.Column << ", "
                                  << literal.Row << ")";
                    return;
                }
            }
    }
    Report(tally);
}

INSTANTIATE_TEST_SUITE_P(DiscProjections, EveryDiscPixel, testing::ValuesIn(DiscViews), ViewName);

// The whole lookup, scroll and wrap included, for views of several rotations.
TEST(CursorCell, IsTheLiteralCellForRotatedViews) {
    for (const DiscView& view : DiscViews)
        for (const std::int32_t map_height : {1, 4, 5, 100, 301})
            for (const std::int32_t rotation : {0, 1, 90, 180, 271, 359}) {
                SCOPED_TRACE(testing::Message() << view.name << ", map height " << map_height
                                                << ", rotation " << rotation);
                SetUpGeometry(view.projection, map_height);
                pipeline::View.ScrollDegrees = rotation;
                pipeline::ComputeScrollDistance();
                projection::SetUpCursor(Output.Diameter, Output.Diameter, 1);
                for (std::int32_t i = Output.Diameter * Output.Diameter; i > 0; --i) {
                    const std::optional<MapCell> cell = projection::CursorCell();
                    const std::optional<MapCell> literal = projection::LiteralCursorCell();
                    ASSERT_EQ(cell.has_value(), literal.has_value());
                    if (cell) {
                        ASSERT_EQ(cell->Column, literal->Column);
                        ASSERT_EQ(cell->Row, literal->Row);
                    }
                    projection::BumpPixel();
                }
            }
}

// The filtered lookups remember the rows of the disc being drawn: pixels of
// different views and sizes, taken in turn, must each get their own rows.
TEST(FilteredLookups, ForgetTheRowsOfAnotherView) {
    for (std::int32_t i = 0; i < 40; ++i) {
        const std::int32_t x = RandomInt(0, 99), y = RandomInt(0, 99);
        for (const DiscView& view : DiscViews)
            for (const std::int32_t map_height : {100, 99, 512}) {
                SetUpGeometry(view.projection, map_height);
                const Pole pole = PoleOf(view.projection);
                const Pixel p = DiscPixel(x, y, pole);
                if (p.d2 > Output.RSquared) continue;
                EXPECT_EQ(view.filtered(p, pole).Row, view.literal(p, pole).Row)
                    << view.name << ", map height " << map_height << ", pixel (" << x << ", "
                    << y << ")";
            }
    }
}

// A disc wider than the largest map (Radius 300) has more rows than the memo.
TEST(FilteredLookups, WorkOutRowsBeyondTheMemo) {
    for (const DiscView& view : DiscViews) {
        SetUpGeometry(view.projection, 600);
        const Pole pole = PoleOf(view.projection);
        for (const std::int32_t x : {0, 20, 90, 300, 599}) {
            const Pixel p = DiscPixel(x, 300, pole);
            EXPECT_EQ(view.filtered(p, pole).Row, view.literal(p, pole).Row)
                << view.name << ", pixel (" << x << ", 300)";
        }
    }
}

// Pixels whose exact term is a whole number, on a map of height 512 (1608 x
// 804 cells, or 1608 x 512 for Stereographic; Radius 256): the literal term
// may land on either side of it, so the filter must not decide.
struct WholeCase {
    const char* name;
    std::int32_t projection;
    Term term;
    std::int32_t dx, dy;
};

constexpr std::array<WholeCase, 11> WholeCases{{
    // atan(-0) on the left ray: XRange.
    {"PolarColumnLeftRay", 4, PolarColumn, -17, 0},
    // atan(0): XRange / 2.
    {"PolarColumnRightRay", 4, PolarColumn, 17, 0},
    // atan(1) = pi/4: 5 XRange / 8 = 1005.
    {"PolarColumnDiagonal", 4, PolarColumn, 9, 9},
    // dy / 0: infinite, and 0 / 0 at the centre.
    {"PolarColumnAboveCentre", 4, PolarColumn, 0, -1},
    {"PolarColumnCentre", 4, PolarColumn, 0, 0},
    // dx = 0: XRange / 2; t = 0 on the rim: infinite.
    {"SphericalColumnCentreLine", 2, SphericalColumn, 0, 31},
    {"SphericalColumnRim", 2, SphericalColumn, 256, 0},
    // acos(0) = pi/2: YRange / 2; acos(1/2) = pi/3: YRange / 3 = 268.
    {"SphericalRowEquator", 2, SphericalRow, 40, 0},
    {"SphericalRowSixtyDegrees", 2, SphericalRow, 40, 128},
    // acos(1) = 0 at the centre.
    {"OrthographicRowCentre", 3, OrthographicRow, 0, 0},
    // atan(1) on the rim: YRange / 4 = 201.
    {"GnomicRowRim", 7, GnomicRow, 0, 256},
}};

void PrintTo(const WholeCase& c, std::ostream* out) { *out << c.name; }

class WholeTerm : public testing::TestWithParam<WholeCase> {};

TEST_P(WholeTerm, IsLeftToTheLiteralPath) {
    const WholeCase& c = GetParam();
    SetUpGeometry(c.projection, LargestMapHeight);
    const Pole pole = PoleOf(c.projection);
    const Pixel p{.curx = 0, .dx = c.dx, .cury = 0, .dy = c.dy, .d2 = c.dx * c.dx + c.dy * c.dy};
    EXPECT_FALSE(c.term.fast(p, pole).has_value());
    const DiscView& view = DiscViews[static_cast<std::size_t>(c.projection - 2)];
    EXPECT_EQ(view.filtered(p, pole).Column, view.literal(p, pole).Column);
    EXPECT_EQ(view.filtered(p, pole).Row, view.literal(p, pole).Row);
}

INSTANTIATE_TEST_SUITE_P(Examples, WholeTerm, testing::ValuesIn(WholeCases),
                         [](const testing::TestParamInfo<WholeCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

// The bounds take dy / dx, dy / Radius and z / Radius to be the literal
// arguments: a double divided by a small integer rounds the same way once or
// twice. Checked for every argument a disc of the largest map can give.
TEST(FilteredArguments, QuotientsByASmallIntegerRoundOnce) {
    for (std::int32_t divisor = 1; divisor <= LargestMapHeight / 2; ++divisor) {
        for (std::int32_t dy = -LargestMapHeight / 2; dy <= LargestMapHeight / 2; ++dy) {
            const double once = static_cast<double>(dy) / static_cast<double>(divisor);
            ASSERT_EQ(pipeline::RoundToDouble(static_cast<Extended>(dy) / divisor), once)
                << dy << " / " << divisor;
        }
        for (std::int32_t n = 0; n <= divisor * divisor; ++n) {
            const double z = pipeline::RoundToDouble(pipeline::Sqrt(static_cast<double>(n)));
            ASSERT_EQ(pipeline::RoundToDouble(static_cast<Extended>(z) / divisor),
                      z / static_cast<double>(divisor))
                << "sqrt(" << n << ") / " << divisor;
        }
    }
}

std::int64_t RandomCount() { return Sanitized ? 1'000'000 : 10'000'000; }

// A random pixel of the disc of a random map height.
Pixel RandomDiscPixel(std::int32_t projection) {
    SetUpGeometry(projection, RandomInt(1, LargestMapHeight));
    for (;;) {
        const Pixel p = DiscPixel(RandomInt(0, Output.Diameter - 1),
                                  RandomInt(0, Output.Diameter - 1), PoleOf(projection));
        if (p.d2 <= Output.RSquared) return p;
    }
}

struct RandomPixelCase {
    const char* name;
    std::int32_t projection;
    Term term;
};

constexpr std::array<RandomPixelCase, 6> RandomPixelCases{{
    {"SphericalColumn", 2, SphericalColumn},
    {"SphericalRow", 2, SphericalRow},
    {"PolarColumn", 3, PolarColumn},
    {"OrthographicRow", 4, OrthographicRow},
    {"StereographicRow", 5, StereographicRow},
    {"GnomicRow", 8, GnomicRow},
}};

void PrintTo(const RandomPixelCase& c, std::ostream* out) { *out << c.name; }

class RandomPixels : public testing::TestWithParam<RandomPixelCase> {};

TEST_P(RandomPixels, DecidedTruncationIsTheLiteralOne) {
    const RandomPixelCase& c = GetParam();
    const Pole pole = PoleOf(c.projection);
    Tally tally;
    for (std::int64_t i = 0; i < RandomCount(); ++i) {
        const Pixel p = RandomDiscPixel(c.projection);
        const std::optional<std::int32_t> fast = c.term.fast(p, pole);
        tally.Count(fast.has_value());
        if (fast && *fast != TruncTerm(c.term.literal(p, pole))) {
            ADD_FAILURE() << "Radius " << Output.Radius << ", dx " << p.dx << ", dy " << p.dy
                          << ": decided " << *fast;
            return;
        }
    }
    Report(tally);
}

INSTANTIATE_TEST_SUITE_P(Terms, RandomPixels, testing::ValuesIn(RandomPixelCases),
                         [](const testing::TestParamInfo<RandomPixelCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

// A term as a function of the argument q of its arctangent or arc cosine.
struct ArgumentTerm {
    const char* name;
    std::optional<std::int32_t> (*fast)(double);
    Extended (*literal)(double);
    std::int32_t projection;  // whose map sizes it is used with
    double low, high;         // the argument range
    bool arc_cosine;          // else an arctangent
    // The angle at which the exact term reaches the whole number k, from the
    // term's definition (pi being the double pi of the formulas).
    Extended (*angle_of_whole)(std::int32_t k);
};

Extended Columns() { return World.XRange; }
Extended Rows() { return World.YRange; }

constexpr std::array<ArgumentTerm, 6> ArgumentTerms{{
    {"HalfTurnColumn",
     [](double q) { return projection::FastPolarColumn(q, ColumnCase::HalfTurn); },
     [](double q) { return projection::PolarColumnTerm(q, ColumnCase::HalfTurn); }, 3, -512.0,
     512.0, false,
     // ((a X) / pi + X) / 2 = k
     [](std::int32_t k) { return projection::Pi * (2 * k - Columns()) / Columns(); }},
    {"FromFullTurnColumn",
     [](double q) { return projection::FastPolarColumn(q, ColumnCase::FromFullTurn); },
     [](double q) { return projection::PolarColumnTerm(q, ColumnCase::FromFullTurn); }, 4,
     -512.0, 0.0, false,
     // (a X) / 2pi + X = k
     [](std::int32_t k) { return projection::TwoPi * (k - Columns()) / Columns(); }},
    {"FromZeroColumn",
     [](double q) { return projection::FastPolarColumn(q, ColumnCase::FromZero); },
     [](double q) { return projection::PolarColumnTerm(q, ColumnCase::FromZero); }, 5, 0.0,
     512.0, false,
     // (a X) / 2pi = k
     [](std::int32_t k) { return projection::TwoPi * k / Columns(); }},
    {"ArcCosineRow", projection::FastArcCosineRow, projection::ArcCosineRowTerm, 2, -1.0, 1.0,
     true,
     // (Y phi) / pi = k
     [](std::int32_t k) { return projection::Pi * k / Rows(); }},
    {"StereographicRow", projection::FastStereographicRow, projection::StereographicRowTerm, 6,
     0.0, 1.0, false,
     // (2a Y) / pi = k
     [](std::int32_t k) { return projection::Pi * k / (2 * Rows()); }},
    {"GnomicRow", projection::FastGnomicRow, projection::GnomicRowTerm, 7, 0.0, 1.0, false,
     // (Y a) / pi = k
     [](std::int32_t k) { return projection::Pi * k / Rows(); }},
}};

void PrintTo(const ArgumentTerm& term, std::ostream* out) { *out << term.name; }

std::string ArgumentTermName(const testing::TestParamInfo<ArgumentTerm>& param_info) {
    return param_info.param.name;
}

// Half the arguments uniform in the range, half spread over its magnitudes
// from 2^-20 on.
double RandomArgument(const ArgumentTerm& term) {
    if (RandomInt(0, 1) == 0) return RandomDouble(term.low, term.high);
    const double largest = std::fmax(std::fabs(term.low), std::fabs(term.high));
    const double magnitude = largest * std::exp2(RandomDouble(-20.0, 0.0));
    return term.low < 0.0 && (term.high <= 0.0 || RandomInt(0, 1) == 0) ? -magnitude
                                                                          : magnitude;
}

class RandomArguments : public testing::TestWithParam<ArgumentTerm> {};

TEST_P(RandomArguments, DecidedTruncationIsTheLiteralOne) {
    const ArgumentTerm& term = GetParam();
    Tally tally;
    for (std::int64_t i = 0; i < RandomCount(); ++i) {
        if (i % 1024 == 0) SetUpGeometry(term.projection, RandomInt(1, LargestMapHeight));
        const double q = RandomArgument(term);
        const std::optional<std::int32_t> fast = term.fast(q);
        tally.Count(fast.has_value());
        if (fast && *fast != TruncTerm(term.literal(q))) {
            ADD_FAILURE() << "XRange " << World.XRange << ", YRange " << World.YRange << ", q "
                          << q << ": decided " << *fast;
            return;
        }
    }
    Report(tally);
}

INSTANTIATE_TEST_SUITE_P(Terms, RandomArguments, testing::ValuesIn(ArgumentTerms),
                         ArgumentTermName);

// The argument at which the exact term reaches the whole number k, if the
// function reaches that angle.
std::optional<double> Threshold(const ArgumentTerm& term, std::int32_t k) {
    const Extended angle = term.angle_of_whole(k);
    const Extended half_pi = projection::Pi / 2;
    if (term.arc_cosine) {
        if (angle < 0 || angle > projection::Pi) return std::nullopt;
        return pipeline::RoundToDouble(std::cos(angle));
    }
    if (!(std::fabs(angle) < half_pi)) return std::nullopt;
    return pipeline::RoundToDouble(std::tan(angle));
}

// Steps of one ulp next to the threshold, then doubling steps out past the
// filter's margin.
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
    for (const std::int32_t map_height : {1, 2, 4, 7, 8, 100, 101, 255, 256, 509, 512}) {
        SetUpGeometry(term.projection, map_height);
        for (std::int32_t k = 0; k <= World.XRange; ++k) {
            const std::optional<double> threshold = Threshold(term, k);
            if (!threshold || *threshold < term.low || *threshold > term.high) continue;
            ++thresholds;
            std::int32_t lowest = 0, highest = 0;
            bool any = false;
            for (const double q : StepsAround(*threshold)) {
                if (!(q >= term.low && q <= term.high)) continue;
                const std::int32_t literal = TruncTerm(term.literal(q));
                lowest = any ? std::min(lowest, literal) : literal;
                highest = any ? std::max(highest, literal) : literal;
                any = true;
                const std::optional<std::int32_t> fast = term.fast(q);
                tally.Count(fast.has_value());
                if (fast && *fast != literal) {
                    ADD_FAILURE() << "map height " << map_height << ", k " << k << ", q " << q
                                  << ": decided " << *fast << ", literal " << literal;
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
    Report(tally);
}

INSTANTIATE_TEST_SUITE_P(Terms, NextToThresholds, testing::ValuesIn(ArgumentTerms),
                         ArgumentTermName);

}  // namespace
