// The globe seen from far away: Spherical (2), from above the equator, and
// Orthographic (3, 4), from above a pole.
#include "projection/lookups.hpp"

namespace projection {

using world::Acos;
using world::Atan;
using world::RoundToDouble;

namespace {

// The sign of z alone puts the South Pole view in the southern half of the map.
Extended OrthographicRowTerm(const Pixel& p, const Geometry& g, bool south) {
    const Extended root = Height(p, g);
    const double z = RoundToDouble(south ? -root : root);
    return ArcCosineRowTerm(RoundToDouble(Ext(z) / Ext(g.Radius)), g);
}

}  // namespace

Extended HalfTurnColumnTerm(Extended a, const Geometry& g) {
    const Extended quarter_turns = (a * Ext(g.XRange)) / Pi;
    return (quarter_turns + Ext(g.XRange)) / Two;
}

Extended ArcCosineRowTerm(double q, const Geometry& g) {
    const double phi = RoundToDouble(Acos(q));
    return (Ext(g.YRange) * Ext(phi)) / Pi;
}

Extended SphericalColumnTerm(const Pixel& p, const Geometry& g) {
    const double t = RoundToDouble(Height(p, g));
    const Extended a = Atan(RoundToDouble(Ext(p.dx) / Ext(t)));
    return HalfTurnColumnTerm(a, g);
}

Extended SphericalRowTerm(const Pixel& p, const Geometry& g) {
    return ArcCosineRowTerm(RoundToDouble(Ext(p.dy) / Ext(g.Radius)), g);
}

Extended OrthographicNorthRowTerm(const Pixel& p, const Geometry& g) {
    return OrthographicRowTerm(p, g, false);
}

Extended OrthographicSouthRowTerm(const Pixel& p, const Geometry& g) {
    return OrthographicRowTerm(p, g, true);
}

}  // namespace projection
