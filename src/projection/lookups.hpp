// The lookups of the nine projections. Each turns one pixel into a map cell
// with nothing but its arithmetic: extended precision, one operation at a
// time, every function argument rounded to a double. Scroll, wrap and clamp
// are the pixel source's.
#pragma once

#include <cstdint>
#include <optional>

#include "pipeline/numeric.hpp"
#include "pipeline/world_map.hpp"
#include "projection/pixel_source.hpp"

namespace projection {

using pipeline::Extended;

enum class Pole { None, North, South };  // the pole a polar view looks down on

// A pixel as the lookups see it: its raster position and, for the disc
// projections only, its offset from the disc centre (dx mirrored in the North
// Pole views) and the offset's squared length. curx and cury lie apart so that
// they are copied from the cursor one by one: one 8-byte read of both, right
// after BumpPixel's 4-byte write of curx, would wait for that write to retire.
struct Pixel {
    std::int32_t curx, dx;
    std::int32_t cury, dy;
    std::int32_t d2;
};

// A lookup gives the column before the scroll and the wrap; the row of a disc
// projection may be YRange, one past the last row.
using Lookup = MapCell (*)(const Pixel&, Pole);

inline constexpr Extended Pi = static_cast<Extended>(pipeline::PI);
inline constexpr Extended TwoPi = static_cast<Extended>(6.283185307179586);
static_assert(TwoPi == 2 * Pi, "the constant is exactly twice the double pi");
inline constexpr Extended Two = 2.0L;

inline Extended Ext(std::int32_t v) { return static_cast<Extended>(v); }
inline Extended Ext(double v) { return static_cast<Extended>(v); }

// trunc(term). The 0 / 0 direction of the disc centre (and of the Spherical top
// pixel) leaves a NaN column term; it counts as 0, so that pixel shows
// column ScrollDistance.
inline std::int32_t TruncTerm(Extended term) {
    return pipeline::FitsInt32(term) ? pipeline::Trunc32(term) : 0;
}

// The height of the sphere over a disc pixel, sqrt(RSquared - d2).
inline Extended Height(const Pixel& p) {
    return pipeline::Sqrt(static_cast<double>(pipeline::Output.RSquared - p.d2));
}

// ((a * XRange) / pi + XRange) / 2.0: the angle a from -pi/2 to pi/2 spans
// the half turn of columns around XRange / 2.
Extended HalfTurnColumnTerm(Extended a);
// (YRange * phi) / pi with phi = acos(q) rounded to a double: the rows from
// the North Pole down to the colatitude whose cosine is q.
Extended ArcCosineRowTerm(double q);

// cylindrical.cpp: Square (0) and Mercator (1).
MapCell MapItself(const Pixel& p, Pole);

// globe.cpp: Spherical (2) and Orthographic (3, 4).
Extended SphericalColumnTerm(const Pixel& p);
Extended SphericalRowTerm(const Pixel& p);
MapCell Spherical(const Pixel& p, Pole);
Extended OrthographicRowTerm(const Pixel& p, Pole pole);
MapCell Orthographic(const Pixel& p, Pole pole);

// azimuthal.cpp: the column of every polar view, Stereographic (5, 6) and
// Gnomic (7, 8).

// The formula of the polar column term, by the signs of dx and dy.
enum class ColumnCase {
    HalfTurn,      // dx >= 0: around XRange / 2
    FromFullTurn,  // dx < 0 and dy >= 0: back from XRange
    FromZero,      // dx < 0 and dy < 0: on from 0
};
inline ColumnCase CaseOf(const Pixel& p) {
    if (p.dx >= 0) return ColumnCase::HalfTurn;
    return p.dy >= 0 ? ColumnCase::FromFullTurn : ColumnCase::FromZero;
}
// The polar column term for the arctangent's argument q = dy / dx.
Extended PolarColumnTerm(double q, ColumnCase c);
Extended PolarColumnTerm(const Pixel& p);
// The North Pole views turn a quarter of the map back.
inline std::int32_t TurnForPole(std::int32_t column, Pole pole) {
    return pole == Pole::North ? column - pipeline::World.XRange / 4 : column;
}
std::int32_t PolarColumn(const Pixel& p, Pole pole);
// The South Pole views count their rows up from the last one.
inline std::int32_t FromPole(Pole pole, std::int32_t rows) {
    return pole == Pole::South ? pipeline::World.YRange - rows : rows;
}
// The row terms for the arctangent's argument q = s / Diameter or s / Radius.
Extended StereographicRowTerm(double q);
Extended StereographicRowTerm(const Pixel& p);
MapCell Stereographic(const Pixel& p, Pole pole);
Extended GnomicRowTerm(double q);
Extended GnomicRowTerm(const Pixel& p);
MapCell Gnomic(const Pixel& p, Pole pole);

// filtered_lookup.cpp: the truncations of the disc projections decided in
// double precision. A Fast function gives trunc of the literal term above of
// the same name and arguments, or nothing where the double estimate cannot
// decide it (then only the literal term can); the Filtered lookups take the
// literal path exactly there and give the same cells as the literal ones.
// They remember the rows of the disc being drawn (its only state).
std::optional<std::int32_t> FastPolarColumn(double q, ColumnCase c);  // q not NaN
std::optional<std::int32_t> FastArcCosineRow(double q);               // q in [-1, 1]
std::optional<std::int32_t> FastStereographicRow(double q);           // q >= 0
std::optional<std::int32_t> FastGnomicRow(double q);                  // q >= 0
std::optional<std::int32_t> FastSphericalColumn(const Pixel& p);
std::optional<std::int32_t> FastSphericalRow(const Pixel& p);
std::optional<std::int32_t> FastPolarColumn(const Pixel& p);
std::optional<std::int32_t> FastOrthographicRow(const Pixel& p, Pole pole);
std::optional<std::int32_t> FastStereographicRow(const Pixel& p);
std::optional<std::int32_t> FastGnomicRow(const Pixel& p);
MapCell FilteredSpherical(const Pixel& p, Pole);
MapCell FilteredOrthographic(const Pixel& p, Pole pole);
MapCell FilteredStereographic(const Pixel& p, Pole pole);
MapCell FilteredGnomic(const Pixel& p, Pole pole);

}  // namespace projection
