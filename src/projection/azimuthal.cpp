// The column shared by the six polar views, and the rows of Stereographic
// (5, 6) and Gnomic (7, 8), which count the angle from the viewed pole.
#include "pipeline/world_map.hpp"
#include "projection/lookups.hpp"

namespace projection {

using pipeline::Atan;
using pipeline::Output;
using pipeline::RoundToDouble;
using pipeline::Sqrt;
using pipeline::World;

namespace {

// The distance of the disc pixel from the centre, sqrt(d2).
Extended Distance(const Pixel& p) { return Sqrt(static_cast<double>(p.d2)); }

// The South Pole views count their rows up from the last one.
std::int32_t FromPole(Pole pole, std::int32_t rows) {
    return pole == Pole::South ? World.YRange - rows : rows;
}

}  // namespace

// A full turn around the centre covers XRange columns. The three cases are
// equal in exact arithmetic but round differently; each is kept as it is.
Extended PolarColumnTerm(const Pixel& p) {
    const Extended a = Atan(RoundToDouble(Ext(p.dy) / Ext(p.dx)));
    if (p.dx >= 0) return HalfTurnColumnTerm(a);
    const Extended turns = (a * Ext(World.XRange)) / TwoPi;
    if (p.dy >= 0) return turns + Ext(World.XRange);
    return turns;
}

// The North Pole views turn a quarter of the map back.
std::int32_t PolarColumn(const Pixel& p, Pole pole) {
    const std::int32_t column = TruncTerm(PolarColumnTerm(p));
    return pole == Pole::North ? column - World.XRange / 4 : column;
}

Extended StereographicRowTerm(const Pixel& p) {
    const double a = RoundToDouble(Atan(RoundToDouble(Distance(p) / Ext(Output.Diameter))));
    return ((Ext(a) + Ext(a)) * Ext(World.YRange)) / Pi;
}

MapCell Stereographic(const Pixel& p, Pole pole) {
    return {PolarColumn(p, pole), FromPole(pole, TruncTerm(StereographicRowTerm(p)))};
}

// The angle stays in extended precision here.
Extended GnomicRowTerm(const Pixel& p) {
    const Extended a = Atan(RoundToDouble(Distance(p) / Ext(Output.Radius)));
    return (Ext(World.YRange) * a) / Pi;
}

MapCell Gnomic(const Pixel& p, Pole pole) {
    return {PolarColumn(p, pole), FromPole(pole, TruncTerm(GnomicRowTerm(p)))};
}

}  // namespace projection
