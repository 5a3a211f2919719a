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

}  // namespace

// A full turn around the centre covers XRange columns. The three cases are
// equal in exact arithmetic but round differently; each is kept as it is.
Extended PolarColumnTerm(double q, ColumnCase c) {
    const Extended a = Atan(q);
    if (c == ColumnCase::HalfTurn) return HalfTurnColumnTerm(a);
    const Extended turns = (a * Ext(World.XRange)) / TwoPi;
    if (c == ColumnCase::FromFullTurn) return turns + Ext(World.XRange);
    return turns;
}

Extended PolarColumnTerm(const Pixel& p) {
    return PolarColumnTerm(RoundToDouble(Ext(p.dy) / Ext(p.dx)), CaseOf(p));
}

std::int32_t PolarColumn(const Pixel& p, Pole pole) {
    return TurnForPole(TruncTerm(PolarColumnTerm(p)), pole);
}

Extended StereographicRowTerm(double q) {
    const double a = RoundToDouble(Atan(q));
    return ((Ext(a) + Ext(a)) * Ext(World.YRange)) / Pi;
}

Extended StereographicRowTerm(const Pixel& p) {
    return StereographicRowTerm(RoundToDouble(Distance(p) / Ext(Output.Diameter)));
}

MapCell Stereographic(const Pixel& p, Pole pole) {
    return {PolarColumn(p, pole), FromPole(pole, TruncTerm(StereographicRowTerm(p)))};
}

// The angle stays in extended precision here.
Extended GnomicRowTerm(double q) {
    const Extended a = Atan(q);
    return (Ext(World.YRange) * a) / Pi;
}

Extended GnomicRowTerm(const Pixel& p) {
    return GnomicRowTerm(RoundToDouble(Distance(p) / Ext(Output.Radius)));
}

MapCell Gnomic(const Pixel& p, Pole pole) {
    return {PolarColumn(p, pole), FromPole(pole, TruncTerm(GnomicRowTerm(p)))};
}

}  // namespace projection
