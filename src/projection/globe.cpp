// The globe seen from far away: Spherical (2), from above the equator, and
// Orthographic (3, 4), from above a pole.
#include "pipeline/world_map.hpp"
#include "projection/lookups.hpp"

namespace projection {

using pipeline::Acos;
using pipeline::Atan;
using pipeline::Output;
using pipeline::RoundToDouble;
using pipeline::World;

Extended HalfTurnColumnTerm(Extended a) {
    const Extended quarter_turns = (a * Ext(World.XRange)) / Pi;
    return (quarter_turns + Ext(World.XRange)) / Two;
}

Extended ArcCosineRowTerm(double q) {
    const double phi = RoundToDouble(Acos(q));
    return (Ext(World.YRange) * Ext(phi)) / Pi;
}

Extended SphericalColumnTerm(const Pixel& p) {
    const double t = RoundToDouble(Height(p));
    const Extended a = Atan(RoundToDouble(Ext(p.dx) / Ext(t)));
    return HalfTurnColumnTerm(a);
}

Extended SphericalRowTerm(const Pixel& p) {
    return ArcCosineRowTerm(RoundToDouble(Ext(p.dy) / Ext(Output.Radius)));
}

MapCell Spherical(const Pixel& p, Pole) {
    return {TruncTerm(SphericalColumnTerm(p)), World.YRange - TruncTerm(SphericalRowTerm(p))};
}

// The sign of z alone puts the South Pole view in the southern half of the map.
Extended OrthographicRowTerm(const Pixel& p, Pole pole) {
    const Extended root = Height(p);
    const double z = RoundToDouble(pole == Pole::South ? -root : root);
    return ArcCosineRowTerm(RoundToDouble(Ext(z) / Ext(Output.Radius)));
}

MapCell Orthographic(const Pixel& p, Pole pole) {
    return {PolarColumn(p, pole), TruncTerm(OrthographicRowTerm(p, pole))};
}

}  // namespace projection
