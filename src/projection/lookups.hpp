// The truncations of the seven disc projections. Each is a rule: its literal
// term (extended precision, one operation at a time, every function argument
// rounded to a double) and a double estimate of that term with its bound. The
// drawing decides each truncation from the estimate where it can and from the
// literal term elsewhere; the mirroring, the quarter turn, the scroll, the
// wrap and the row clamp are the drawing's too.
#pragma once

#include <cstdint>
#include <optional>

#include "world/numeric.hpp"

namespace projection {

using world::Estimate;
using world::Extended;

// The sizes the lookups read: the map's, and the disc's.
struct Geometry {
    std::int32_t XRange = 0, YRange = 0;  // map columns and rows
    std::int32_t Diameter = 0;            // side of the disc raster
    std::int32_t Radius = 0;              // Diameter / 2
    std::int32_t RSquared = 0;            // Radius * Radius
};

// A disc pixel as the lookups see it: its offset from the disc centre (dx
// mirrored in the North Pole views, dy growing downward) and the offset's
// squared length.
struct Pixel {
    std::int32_t dx = 0, dy = 0;
    std::int32_t d2 = 0;
};

// One truncated term of a disc projection.
struct Rule {
    Extended (*Literal)(const Pixel&, const Geometry&);
    // Empty where the estimate's quotient is infinite or NaN.
    std::optional<Estimate> (*Estimated)(const Pixel&, const Geometry&);
};

inline constexpr Extended Pi = static_cast<Extended>(world::PI);
inline constexpr Extended TwoPi = static_cast<Extended>(6.283185307179586);
static_assert(TwoPi == 2 * Pi, "the constant is exactly twice the double pi");
inline constexpr Extended Two = 2.0L;

inline Extended Ext(std::int32_t v) { return static_cast<Extended>(v); }
inline Extended Ext(double v) { return static_cast<Extended>(v); }

// trunc(term). The 0 / 0 direction of the disc centre (and of the Spherical top
// pixel) leaves a NaN column term; it counts as 0, so that pixel shows
// column ScrollDistance.
inline std::int32_t TruncTerm(Extended term) {
    return world::FitsInt32(term) ? world::Trunc32(term) : 0;
}

// The height of the sphere over a disc pixel, sqrt(RSquared - d2).
inline Extended Height(const Pixel& p, const Geometry& g) {
    return world::Sqrt(static_cast<double>(g.RSquared - p.d2));
}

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

// The literal terms (globe.cpp, azimuthal.cpp). Those of an argument q take
// the double that the pixel's term hands to its arctangent or arc cosine.

// ((a * XRange) / pi + XRange) / 2.0: the angle a from -pi/2 to pi/2 spans
// the half turn of columns around XRange / 2.
Extended HalfTurnColumnTerm(Extended a, const Geometry& g);
// (YRange * phi) / pi with phi = acos(q) rounded to a double: the rows from
// the North Pole down to the colatitude whose cosine is q.
Extended ArcCosineRowTerm(double q, const Geometry& g);
Extended SphericalColumnTerm(const Pixel& p, const Geometry& g);
Extended SphericalRowTerm(const Pixel& p, const Geometry& g);  // the row is YRange less it
Extended OrthographicNorthRowTerm(const Pixel& p, const Geometry& g);
Extended OrthographicSouthRowTerm(const Pixel& p, const Geometry& g);
// q = dy / dx.
Extended PolarColumnTerm(double q, ColumnCase c, const Geometry& g);
Extended PolarColumnTerm(const Pixel& p, const Geometry& g);
// q = s / Diameter and s / Radius, s being the distance from the centre.
Extended StereographicRowTerm(double q, const Geometry& g);
Extended StereographicRowTerm(const Pixel& p, const Geometry& g);
Extended GnomicRowTerm(double q, const Geometry& g);
Extended GnomicRowTerm(const Pixel& p, const Geometry& g);

// Their double estimates (filtered_lookup.cpp); the bounds hold for the
// arguments the disc pixels give.
Estimate PolarColumnEstimate(double q, ColumnCase c, const Geometry& g);  // q not NaN
Estimate ArcCosineRowEstimate(double q, const Geometry& g);               // q in [-1, 1]
Estimate StereographicRowEstimate(double q, const Geometry& g);           // q >= 0
Estimate GnomicRowEstimate(double q, const Geometry& g);                  // q >= 0
std::optional<Estimate> SphericalColumnEstimate(const Pixel& p, const Geometry& g);
std::optional<Estimate> SphericalRowEstimate(const Pixel& p, const Geometry& g);
std::optional<Estimate> OrthographicNorthRowEstimate(const Pixel& p, const Geometry& g);
std::optional<Estimate> OrthographicSouthRowEstimate(const Pixel& p, const Geometry& g);
std::optional<Estimate> PolarColumnEstimate(const Pixel& p, const Geometry& g);
std::optional<Estimate> StereographicRowEstimate(const Pixel& p, const Geometry& g);
std::optional<Estimate> GnomicRowEstimate(const Pixel& p, const Geometry& g);

// The rules. Spherical (2) and the six polar views, whose column is shared;
// the orthographic row differs between the poles by the sign of z, the
// other rows count the same angle from the viewed pole.
inline constexpr Rule SphericalColumn{SphericalColumnTerm, SphericalColumnEstimate};
inline constexpr Rule SphericalRow{SphericalRowTerm, SphericalRowEstimate};
inline constexpr Rule PolarColumn{PolarColumnTerm, PolarColumnEstimate};
inline constexpr Rule OrthographicNorthRow{OrthographicNorthRowTerm, OrthographicNorthRowEstimate};
inline constexpr Rule OrthographicSouthRow{OrthographicSouthRowTerm, OrthographicSouthRowEstimate};
inline constexpr Rule StereographicRow{StereographicRowTerm, StereographicRowEstimate};
inline constexpr Rule GnomicRow{GnomicRowTerm, GnomicRowEstimate};

}  // namespace projection
