// What the projection tests share: the geometry and the view of a run, the
// disc projections with their truncated terms, and the terms as functions of
// the argument of their arctangent or arc cosine.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>

#include "world/numeric.hpp"
#include "world/output_geometry.hpp"
#include "world/world_map.hpp"
#include "projection/lookups.hpp"
#include "projection/drawing.hpp"

namespace projectiontests {

using world::Extended;
using projection::ColumnCase;
using projection::Geometry;
using projection::Pixel;
using projection::Rule;

// The largest map height the dialogue asks for, and that of the option runs.
inline constexpr std::int32_t DialogueMapHeight = 512;
inline constexpr std::int32_t LargestMapHeight = world::MaxMapHeight;

// A run's map, view and output geometry for a projection, map height and
// rotation. The map's cells are allocated only when asked for: the lookups
// read its size alone.
struct View {
    world::WorldMap World;
    world::ViewChoice Choice;
    world::OutputGeometry Output;
    world::RasterSize Size{};

    View(std::int32_t type, std::int32_t map_height, std::int32_t rotation, bool with_cells)
        : Choice{.ScrollDegrees = rotation, .ProjectionType = world::ProjectionType{type}} {
        const world::MapSize map = world::SizeMap(map_height, world::ProjectionType{type});
        if (with_cells) {
            EXPECT_EQ(world::SetUpWorldMap(World, map), world::Result::Done);
        } else {
            World.XRange = map.XRange;
            World.YRange = map.YRange;
        }
        world::ComputeScrollDistance(Output, Choice, World.XRange);
        Size = world::SizeRaster(Output, world::ProjectionType{type}, map, map_height);
    }

    projection::Scene Scene() const { return {.World = World, .View = Choice, .Output = Output}; }

    Geometry Sizes() const {
        return {.XRange = World.XRange,
                .YRange = World.YRange,
                .Diameter = Output.Diameter,
                .Radius = Output.Radius,
                .RSquared = Output.RSquared};
    }
};

// The lookups' geometry of a run with this projection and map height.
inline Geometry GeometryOf(std::int32_t type, std::int32_t map_height) {
    return View(type, map_height, 0, false).Sizes();
}

// Raster pixel (x, y) of a disc as the lookups get it; the North Pole views
// are mirrored.
inline Pixel DiscPixel(std::int32_t x, std::int32_t y, bool north, const Geometry& g) {
    const std::int32_t dx = north ? g.Radius - x : x - g.Radius;
    const std::int32_t dy = y - g.Radius;
    return {.dx = dx, .dy = dy, .d2 = dx * dx + dy * dy};
}

// The truncation a rule's estimate decides, or none where it leaves it to
// the literal term.
inline std::optional<std::int32_t> Decided(const Rule& rule, const Pixel& p, const Geometry& g) {
    const std::optional<world::Estimate> estimate = rule.Estimated(p, g);
    if (!estimate) return std::nullopt;
    return world::Decide(*estimate);
}

inline std::int32_t LiteralTruncation(const Rule& rule, const Pixel& p, const Geometry& g) {
    return projection::TruncTerm(rule.Literal(p, g));
}

// Evaluations made and those left to the literal path.
struct Tally {
    std::int64_t evaluations = 0, fallbacks = 0;

    void Count(bool decided) {
        ++evaluations;
        if (!decided) ++fallbacks;
    }

    void Report() const {
        testing::Test::RecordProperty("evaluations", std::to_string(evaluations));
        testing::Test::RecordProperty("fallbacks", std::to_string(fallbacks));
        std::cout << "[ fallback ] " << fallbacks << " of " << evaluations
                  << " evaluations took the literal path\n";
    }
};

// A disc projection and the terms it truncates.
struct DiscView {
    const char* name;
    std::int32_t projection;
    bool north;  // mirrored
    Rule column, row;
};

inline constexpr std::array<DiscView, 7> DiscViews{{
    {"Spherical", 2, false, projection::SphericalColumn, projection::SphericalRow},
    {"OrthographicNP", 3, true, projection::PolarColumn, projection::OrthographicNorthRow},
    {"OrthographicSP", 4, false, projection::PolarColumn, projection::OrthographicSouthRow},
    {"StereographicNP", 5, true, projection::PolarColumn, projection::StereographicRow},
    {"StereographicSP", 6, false, projection::PolarColumn, projection::StereographicRow},
    {"GnomicNP", 7, true, projection::PolarColumn, projection::GnomicRow},
    {"GnomicSP", 8, false, projection::PolarColumn, projection::GnomicRow},
}};

inline const DiscView& DiscViewOf(std::int32_t type) {
    return DiscViews[static_cast<std::size_t>(type - 2)];
}

// A term as a function of the argument q of its arctangent or arc cosine.
struct ArgumentTerm {
    const char* name;
    world::Estimate (*estimate)(double, const Geometry&);
    Extended (*literal)(double, const Geometry&);
    std::int32_t projection;  // whose map sizes it is used with
    double low, high;         // the argument range
    bool arc_cosine;          // else an arctangent
    // The angle at which the exact term reaches the whole number k, from the
    // term's definition (pi being the double pi of the formulas).
    Extended (*angle_of_whole)(std::int32_t k, const Geometry&);
};

inline Extended Columns(const Geometry& g) { return g.XRange; }
inline Extended Rows(const Geometry& g) { return g.YRange; }

// The polar column of one case of the signs of dx and dy.
template <ColumnCase Case>
world::Estimate ColumnEstimate(double q, const Geometry& g) {
    return projection::PolarColumnEstimate(q, Case, g);
}
template <ColumnCase Case>
Extended ColumnTerm(double q, const Geometry& g) {
    return projection::PolarColumnTerm(q, Case, g);
}

// |dy / dx| is at most Radius, 2048 on the largest disc, and at least 1 / Radius.
inline constexpr double MaxQuotient = LargestMapHeight / 2;

inline constexpr std::array<ArgumentTerm, 6> ArgumentTerms{{
    {"HalfTurnColumn", ColumnEstimate<ColumnCase::HalfTurn>, ColumnTerm<ColumnCase::HalfTurn>, 3,
     -MaxQuotient, MaxQuotient, false,
     // ((a X) / pi + X) / 2 = k
     [](std::int32_t k, const Geometry& g) {
         return projection::Pi * (2 * k - Columns(g)) / Columns(g);
     }},
    {"FromFullTurnColumn", ColumnEstimate<ColumnCase::FromFullTurn>,
     ColumnTerm<ColumnCase::FromFullTurn>, 4, -MaxQuotient, 0.0, false,
     // (a X) / 2pi + X = k
     [](std::int32_t k, const Geometry& g) {
         return projection::TwoPi * (k - Columns(g)) / Columns(g);
     }},
    {"FromZeroColumn", ColumnEstimate<ColumnCase::FromZero>, ColumnTerm<ColumnCase::FromZero>, 5,
     0.0, MaxQuotient, false,
     // (a X) / 2pi = k
     [](std::int32_t k, const Geometry& g) { return projection::TwoPi * k / Columns(g); }},
    {"ArcCosineRow", projection::ArcCosineRowEstimate, projection::ArcCosineRowTerm, 2, -1.0, 1.0,
     true,
     // (Y phi) / pi = k
     [](std::int32_t k, const Geometry& g) { return projection::Pi * k / Rows(g); }},
    {"StereographicRow", projection::StereographicRowEstimate, projection::StereographicRowTerm, 6,
     0.0, 1.0, false,
     // (2a Y) / pi = k
     [](std::int32_t k, const Geometry& g) { return projection::Pi * k / (2 * Rows(g)); }},
    {"GnomicRow", projection::GnomicRowEstimate, projection::GnomicRowTerm, 7, 0.0, 1.0, false,
     // (Y a) / pi = k
     [](std::int32_t k, const Geometry& g) { return projection::Pi * k / Rows(g); }},
}};

// The cases print as their names in test names and failure messages.
inline void PrintTo(const DiscView& view, std::ostream* out) { *out << view.name; }
inline void PrintTo(const ArgumentTerm& term, std::ostream* out) { *out << term.name; }

}  // namespace projectiontests
