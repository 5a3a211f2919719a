// The column shared by the six polar views, and the rows of Stereographic
// (5, 6) and Gnomic (7, 8), which count the angle from the viewed pole.
#include "projection/lookups.hpp"

namespace projection {

using world::Atan;
using world::RoundToDouble;
using world::Sqrt;

namespace {

// The distance of the disc pixel from the centre, sqrt(d2).
Extended Distance(const Pixel& p) { return Sqrt(static_cast<double>(p.d2)); }

}  // namespace

// A full turn around the centre covers XRange columns. The three cases are
// equal in exact arithmetic but round differently; each is kept as it is.
Extended PolarColumnTerm(double q, ColumnCase c, const Geometry& g) {
    const Extended a = Atan(q);
    if (c == ColumnCase::HalfTurn) return HalfTurnColumnTerm(a, g);
    const Extended turns = (a * Ext(g.XRange)) / TwoPi;
    if (c == ColumnCase::FromFullTurn) return turns + Ext(g.XRange);
    return turns;
}

Extended PolarColumnTerm(const Pixel& p, const Geometry& g) {
    return PolarColumnTerm(RoundToDouble(Ext(p.dy) / Ext(p.dx)), CaseOf(p), g);
}

Extended StereographicRowTerm(double q, const Geometry& g) {
    const double a = RoundToDouble(Atan(q));
    return ((Ext(a) + Ext(a)) * Ext(g.YRange)) / Pi;
}

Extended StereographicRowTerm(const Pixel& p, const Geometry& g) {
    return StereographicRowTerm(RoundToDouble(Distance(p) / Ext(g.Diameter)), g);
}

// The angle stays in extended precision here.
Extended GnomicRowTerm(double q, const Geometry& g) {
    const Extended a = Atan(q);
    return (Ext(g.YRange) * a) / Pi;
}

Extended GnomicRowTerm(const Pixel& p, const Geometry& g) {
    return GnomicRowTerm(RoundToDouble(Distance(p) / Ext(g.Radius)), g);
}

}  // namespace projection
