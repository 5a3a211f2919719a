// The table of the nine projections and the bookkeeping common to all of
// them (disc and background, mirroring and quarter turn, scroll and wrap, the
// row past the pole) around the truncations of the chosen one: which cell a
// pixel shows. Shared by the drawing and the cell lookups.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "projection/drawing.hpp"
#include "projection/lookups.hpp"
#include "world/numeric.hpp"

namespace projection::table {

inline constexpr std::uint8_t Background = 0;  // outside the disc: black, transparent in the file

enum class Pole { None, North, South };  // the pole a polar view looks down on

// Whether a row counts its truncated term down from the North Pole or up
// from YRange.
enum class RowCount { FromNorth, FromSouth };

// What the row of a disc pixel depends on: the squared distance from the
// centre (the polar views) or dy alone (Spherical).
enum class RowsBy { D2, Dy };

struct Projection {
    bool IsDisc;       // a disc of radius Radius on the background; else the map itself
    Pole ViewedPole;   // the North Pole views are mirrored and turned a quarter back
    Rule Column, Row;  // the truncations of a disc pixel
    RowCount Rows;
    RowsBy RowIndex;
};

// Indexed by ProjectionType: 0 Square, 1 Mercator, 2 Spherical, then the North
// and South Pole views, 3 and 4 Orthographic, 5 and 6 Stereographic, 7 and 8
// Gnomic. The map projections show one pixel per map cell; the rows of the
// two maps already follow their projection.
inline constexpr std::array<Projection, world::ProjectionCount> Projections = {{
    {false, Pole::None, {}, {}, RowCount::FromNorth, RowsBy::Dy},                             // 0
    {false, Pole::None, {}, {}, RowCount::FromNorth, RowsBy::Dy},                             // 1
    {true, Pole::None, SphericalColumn, SphericalRow, RowCount::FromSouth, RowsBy::Dy},       // 2
    {true, Pole::North, PolarColumn, OrthographicNorthRow, RowCount::FromNorth, RowsBy::D2},  // 3
    {true, Pole::South, PolarColumn, OrthographicSouthRow, RowCount::FromNorth, RowsBy::D2},  // 4
    {true, Pole::North, PolarColumn, StereographicRow, RowCount::FromNorth, RowsBy::D2},      // 5
    {true, Pole::South, PolarColumn, StereographicRow, RowCount::FromSouth, RowsBy::D2},      // 6
    {true, Pole::North, PolarColumn, GnomicRow, RowCount::FromNorth, RowsBy::D2},             // 7
    {true, Pole::South, PolarColumn, GnomicRow, RowCount::FromSouth, RowsBy::D2},             // 8
}};

inline const Projection& EntryOf(const Scene& scene) {
    return Projections[world::IndexOf(scene.View.ProjectionType)];
}

// The numbers the pixels of a scene need besides its projection.
struct Setting {
    Geometry Sizes;
    std::int32_t ScrollDistance;
};

inline Setting SettingOf(const Scene& scene) {
    const world::OutputGeometry& out = scene.Output;
    return {{.XRange = scene.World.XRange,
             .YRange = scene.World.YRange,
             .Diameter = out.Diameter,
             .Radius = out.Radius,
             .RSquared = out.RSquared},
            out.ScrollDistance};
}

// trunc of a rule's term: decided from its estimate where that can be, from
// the literal term elsewhere, or from the literal term alone. Inlined into
// each projection's drawing, where the rule is a constant: its functions are
// called directly.
template <bool Literal>
[[gnu::always_inline]] inline std::int32_t Truncated(const Rule& rule, const Pixel& p,
                                                     const Geometry& g) {
    const auto literal = [&] { return TruncTerm(rule.Literal(p, g)); };
    if constexpr (Literal)
        return literal();
    else
        return world::DecideOrLiteral(rule.Estimated(p, g), literal);
}

// The offset from the disc centre, rows growing downward; the North Pole
// views are mirrored left to right.
inline Pixel PlaceInDisc(std::int32_t x, std::int32_t y, Pole pole, const Geometry& g) {
    const std::int32_t dx = pole == Pole::North ? g.Radius - x : x - g.Radius;
    const std::int32_t dy = y - g.Radius;
    return {.dx = dx, .dy = dy, .d2 = dx * dx + dy * dy};
}

// Most columns out of the map lie within one turn of it (the quarter turn of
// the North Pole views, the scroll); they need no division.
inline std::int32_t WrapColumn(std::int32_t column, std::int32_t XRange) {
    if (column >= 0 && column < XRange) return column;
    if (column < 0 && column >= -XRange) return column + XRange;
    const std::int32_t rest = column % XRange;
    return rest < 0 ? rest + XRange : rest;
}

// The pixels next to the centre of the South Pole views (and the middle row of
// a one-row Spherical map) land one row past the pole; they show the last row.
inline std::int32_t ClampRow(std::int32_t row, std::int32_t YRange) {
    return row == YRange ? YRange - 1 : row;
}

// The cell that pixel (x, y) shows under entry, or none outside the disc;
// row_term(p) gives the truncated row term of a disc pixel p.
template <bool Literal, class RowTerm>
std::optional<MapCell> FindCell(const Projection& entry, const Setting& s, std::int32_t x,
                                std::int32_t y, RowTerm row_term) {
    const Geometry& g = s.Sizes;
    if (!entry.IsDisc) return MapCell{WrapColumn(x + s.ScrollDistance, g.XRange), y};
    const Pixel p = PlaceInDisc(x, y, entry.ViewedPole, g);
    if (p.d2 > g.RSquared) return std::nullopt;
    std::int32_t column = Truncated<Literal>(entry.Column, p, g);
    if (entry.ViewedPole == Pole::North) column -= g.XRange / 4;
    const std::int32_t term = row_term(p);
    const std::int32_t row = entry.Rows == RowCount::FromSouth ? g.YRange - term : term;
    return MapCell{WrapColumn(column + s.ScrollDistance, g.XRange), ClampRow(row, g.YRange)};
}

// The truncated row term of a disc pixel, worked out afresh.
template <bool Literal>
struct RowTermOf {
    const Projection& Entry;
    const Geometry& Sizes;
    std::int32_t operator()(const Pixel& p) const {
        return Truncated<Literal>(Entry.Row, p, Sizes);
    }
};

}  // namespace projection::table
