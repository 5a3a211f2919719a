// The double estimates of the disc projections' terms. Each estimates its
// literal term with glibc's atan and acos (at most 1 ulp off on x86_64) in
// place of atanl and acosl, and bounds its distance from the literal term;
// where no integer lies within the bound, trunc(estimate) is the literal
// truncation. Where a quotient is infinite or NaN there is no estimate. A term
// whose exact value is a whole number other than 0 (on the axes and diagonals
// of the polar column, the equator row when YRange is even, ...) is therefore
// always left to the literal evaluation, which may land just below the whole
// number.
#include <cmath>

#include "projection/lookups.hpp"

namespace projection {

using world::RoundToDouble;

namespace {

// The bounds below are first order in u, the rounding unit of a double, and
// relative to the term or to XRange or YRange, so they hold for maps of any
// size. They allow for the literal term's own error too (atanl and acosl
// within a few ulps of 64 bits, each extended operation within 2^-64), which
// adds under 1%. Each is taken 16 times over, which covers that and the
// second-order terms with room to spare: the widest, 3u XRange, stays under
// 2^-33 for the largest map (XRange 12867 < 2^14).
constexpr double U = 0x1p-53;
constexpr double Slack = 16.0;

// Multiplying by 1 / pi, itself rounded, costs 2u where dividing costs u.
constexpr double InvPi = 1.0 / static_cast<double>(Pi);
constexpr double InvTwoPi = 0.5 * InvPi;

double Columns(const Geometry& g) { return static_cast<double>(g.XRange); }
double Rows(const Geometry& g) { return static_cast<double>(g.YRange); }

// An estimate within ulps * u * scale of the literal term.
Estimate Within(double value, double ulps, double scale) {
    return {value, Slack * ulps * U * scale};
}

// The half-turn column of an angle estimated by atan, whose argument lies
// within argument_ulps * u of the literal one, relatively. atan(q) is within
// 1 ulp (2u|a|) of the exact angle a, |a| <= pi/2, and the literal angle is
// closer still; since |Q| / (1 + Q^2) <= |atan Q|, the argument moves the
// angle apart by argument_ulps * u|a| more. a * XRange / pi takes 3u more:
// (5 + argument_ulps)u|a| XRange / pi, at most (2.5 + argument_ulps / 2)u
// XRange. Adding XRange rounds by at most 1.5u XRange, then halved exactly.
Estimate HalfTurnColumnEstimate(double q, double argument_ulps, const Geometry& g) {
    const double a = std::atan(q);
    const double value = (a * Columns(g) * InvPi + Columns(g)) * 0.5;
    return Within(value, (4.0 + argument_ulps / 2.0) / 2.0, Columns(g));
}

// A double a divided by an integer b from 1 to 2^11 (Radius and |dx| are at
// most 2048) rounds the same once as twice, to extended and then to double.
// Let the midpoint m of two doubles lie in [2^e, 2^(e+1)): it is an odd
// multiple of 2^(e-53), and a, at least 2^e, a multiple of 2^(e-52), so
// a - b m is 0 or at least 2^(e-53), and the quotient lies at m or at least
// 2^(e-53) / b from it: more than the extended half-ulp 2^(e-64) for b < 2^11,
// and b = 2^11 divides exactly. The extended rounding therefore never reaches
// m nor crosses it, so dy / Radius, dy / dx and z / Radius are the literal
// arguments exactly and the bounds of their functions hold as they stand
// (binary128 has 2^(e-113), closer still). The arc cosine needs that: near 1
// it magnifies an ulp of its argument thousands of times, which is also why z
// is the literal one, the extended root rounded to a double.
std::optional<Estimate> OrthographicRowEstimate(const Pixel& p, const Geometry& g, bool south) {
    const double root = RoundToDouble(Height(p, g));
    const double z = south ? -root : root;
    return ArcCosineRowEstimate(z / static_cast<double>(g.Radius), g);
}

// As for the arc cosine, the two angles a, the literal one rounded to a
// double, differ by 3u a; (a + a) is exact, and the estimate lies within 6u of
// the term, relatively (6u 2a YRange / pi). An argument argument_ulps * u
// away from the literal one, relatively, moves the angle by as many u a more.
Estimate StereographicEstimate(double q, double argument_ulps, const Geometry& g) {
    const double a = std::atan(q);
    const double value = (a + a) * Rows(g) * InvPi;
    return Within(value, 6.0 + argument_ulps, value);
}

// The angle a is within 2u a of the literal one, kept in extended precision;
// the estimate lies within 5u of the term, relatively (5u a YRange / pi), and
// the argument adds as above.
Estimate GnomicEstimate(double q, double argument_ulps, const Geometry& g) {
    const double a = std::atan(q);
    const double value = Rows(g) * a * InvPi;
    return Within(value, 5.0 + argument_ulps, value);
}

}  // namespace

// The turns a * XRange / 2pi lie within 5u of themselves, as in the half
// turn: 5u|a| XRange / 2pi <= 1.25u XRange. Adding XRange back from the full
// turn rounds by u XRange more. The estimate lies within 2u, 2.25u and 1.25u XRange of the literal
// term in the three cases.
Estimate PolarColumnEstimate(double q, ColumnCase c, const Geometry& g) {
    if (c == ColumnCase::HalfTurn) return HalfTurnColumnEstimate(q, 0.0, g);
    const double turns = std::atan(q) * Columns(g) * InvTwoPi;
    if (c == ColumnCase::FromFullTurn) return Within(turns + Columns(g), 2.25, Columns(g));
    return Within(turns, 1.25, Columns(g));
}

// acos(q) is within 1 ulp (2u phi) of the exact angle phi, the literal phi,
// rounded to a double, within u phi: the two differ by 3u phi. YRange * phi /
// pi takes 3u more; the estimate lies within 6u of the term, relatively
// (6u phi YRange / pi <= 6u YRange).
Estimate ArcCosineRowEstimate(double q, const Geometry& g) {
    const double phi = std::acos(q);
    const double value = Rows(g) * phi * InvPi;
    return Within(value, 6.0, value);
}

Estimate StereographicRowEstimate(double q, const Geometry& g) {
    return StereographicEstimate(q, 0.0, g);
}

Estimate GnomicRowEstimate(double q, const Geometry& g) { return GnomicEstimate(q, 0.0, g); }

// The height t is a double root here, the extended root rounded to a double
// in the literal term (they differ, e.g. for 2435); the quotient dx / t is
// rounded once here, twice in the literal term. Each quotient lies within 2u
// of the exact one, relatively: the arguments lie 4u apart, and the bound of
// the half turn grows to 3u XRange. On the rim t = 0 makes the quotient
// infinite, or NaN where dx = 0.
std::optional<Estimate> SphericalColumnEstimate(const Pixel& p, const Geometry& g) {
    const double t = std::sqrt(static_cast<double>(g.RSquared - p.d2));
    if (t == 0.0) return std::nullopt;
    return HalfTurnColumnEstimate(static_cast<double>(p.dx) / t, 4.0, g);
}

std::optional<Estimate> SphericalRowEstimate(const Pixel& p, const Geometry& g) {
    return ArcCosineRowEstimate(static_cast<double>(p.dy) / static_cast<double>(g.Radius), g);
}

std::optional<Estimate> OrthographicNorthRowEstimate(const Pixel& p, const Geometry& g) {
    return OrthographicRowEstimate(p, g, false);
}

std::optional<Estimate> OrthographicSouthRowEstimate(const Pixel& p, const Geometry& g) {
    return OrthographicRowEstimate(p, g, true);
}

// dx = 0 makes dy / dx infinite, or NaN at the centre.
std::optional<Estimate> PolarColumnEstimate(const Pixel& p, const Geometry& g) {
    if (p.dx == 0) return std::nullopt;
    return PolarColumnEstimate(static_cast<double>(p.dy) / static_cast<double>(p.dx), CaseOf(p), g);
}

// The quotient s / Diameter takes two roundings of doubles here, three (to
// extended, to extended, to a double) in the literal term: the two lie within
// 3u of each other, relatively, which moves the angle by 3u a at most: the
// bound grows to 9u of the term (9u 2a YRange / pi < 2.7u YRange on the disc).
std::optional<Estimate> StereographicRowEstimate(const Pixel& p, const Geometry& g) {
    const double s = std::sqrt(static_cast<double>(p.d2));
    return StereographicEstimate(s / static_cast<double>(g.Diameter), 3.0, g);
}

// As for the stereographic quotient, s / Radius moves the angle by 3u a at
// most: the bound grows to 8u of the term (8u a YRange / pi <= 2u YRange with
// a <= pi/4 on the disc).
std::optional<Estimate> GnomicRowEstimate(const Pixel& p, const Geometry& g) {
    const double s = std::sqrt(static_cast<double>(p.d2));
    return GnomicEstimate(s / static_cast<double>(g.Radius), 3.0, g);
}

}  // namespace projection
