// The lookups of the nine projections. Each turns one pixel into a map cell
// with nothing but its arithmetic: extended precision, one operation at a
// time, every function argument rounded to a double. Scroll, wrap and clamp
// are the pixel source's.
#pragma once

#include <cstdint>

#include "pipeline/numeric.hpp"
#include "projection/pixel_source.hpp"

namespace projection {

using pipeline::Extended;

enum class Pole { None, North, South };  // the pole a polar view looks down on

// A pixel as the lookups see it.
struct Pixel {
    std::int32_t curx, cury;  // raster position
    // Disc projections only: the offset from the disc centre, dx mirrored in
    // the North Pole views, and its squared length.
    std::int32_t dx, dy, d2;
};

// A lookup gives the column before the scroll and the wrap; the row of a disc
// projection may be YRange, one past the last row.
using Lookup = MapCell (*)(const Pixel&, Pole);

inline constexpr Extended Pi = pipeline::PI;
inline constexpr Extended TwoPi = 6.283185307179586;
static_assert(TwoPi == 2 * Pi, "the constant is exactly twice the double pi");
inline constexpr Extended Two = 2.0;

inline Extended Ext(std::int32_t v) { return static_cast<Extended>(v); }
inline Extended Ext(double v) { return static_cast<Extended>(v); }

// trunc(term). The 0 / 0 direction of the disc centre (and of the Spherical top
// pixel) leaves a NaN column term; it counts as 0, so that pixel shows
// column ScrollDistance.
inline std::int32_t TruncTerm(Extended term) {
    return pipeline::FitsInt32(term) ? pipeline::Trunc32(term) : 0;
}

// ((a * XRange) / pi + XRange) / 2.0: the angle a from -pi/2 to pi/2 spans
// the half turn of columns around XRange / 2.
Extended HalfTurnColumnTerm(Extended a);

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
Extended PolarColumnTerm(const Pixel& p);
std::int32_t PolarColumn(const Pixel& p, Pole pole);
Extended StereographicRowTerm(const Pixel& p);
MapCell Stereographic(const Pixel& p, Pole pole);
Extended GnomicRowTerm(const Pixel& p);
MapCell Gnomic(const Pixel& p, Pole pole);

}  // namespace projection
