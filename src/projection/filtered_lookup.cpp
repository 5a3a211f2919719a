// The truncations of the disc projections decided in double precision. Each
// Fast function estimates its literal term in doubles, with glibc's atan and
// acos (at most 1 ulp off on x86_64) in place of atanl and acosl, and keeps
// trunc(estimate) when no integer lies within Margin of the estimate: the
// literal term then lies strictly between the same two integers. Otherwise,
// and where a quotient is infinite or NaN, it gives nothing and the caller
// evaluates the literal term. A term whose exact value is a whole number (on
// the axes and diagonals of the polar column, the equator row when YRange is
// even, ...) therefore always takes the literal path, which may land just
// below the whole number.
#include <array>
#include <cmath>
#include <cstddef>

#include "pipeline/world_map.hpp"
#include "projection/lookups.hpp"

namespace projection {

using pipeline::Output;
using pipeline::RoundToDouble;
using pipeline::World;

namespace {

// The bounds at the functions below are first order in u = 2^-53, the
// rounding unit of a double. Every disc map has XRange < 2^11 and YRange <
// 2^10, so none exceeds 0.75 * 2^-40. They allow for the literal term's own
// error too (atanl and acosl within a few ulps of 64 bits, each extended
// operation within 2^-64), which adds under 1%. Margin is 16 times 2^-40.
constexpr double Margin = 0x1p-36;

// Multiplying by 1 / pi, itself rounded, costs 2u where dividing costs u.
constexpr double InvPi = 1.0 / static_cast<double>(Pi);
constexpr double InvTwoPi = 0.5 * InvPi;

double Columns() { return static_cast<double>(World.XRange); }
double Rows() { return static_cast<double>(World.YRange); }

// trunc(estimate) when every value within Margin of it truncates alike. The
// estimates are finite and below 2^12, so their fraction is exact.
std::optional<std::int32_t> Decided(double estimate) {
    const auto whole = static_cast<std::int32_t>(estimate);
    const double fraction = std::fabs(estimate - static_cast<double>(whole));
    if (fraction > Margin && fraction < 1.0 - Margin) return whole;
    return std::nullopt;
}

// trunc(literal()) where the fast path left the truncation open.
template <class Literal>
std::int32_t OrLiteral(std::optional<std::int32_t> decided, Literal literal) {
    if (decided) [[likely]]
        return *decided;
    return TruncTerm(literal());
}

// atan(q) is within 1 ulp (2u|a|) of the exact angle a, |a| <= pi/2, and the
// literal angle is closer still. The turns a * XRange / pi (or / 2pi) take 3u
// more, 5u|a| XRange / pi in all: 2.5u XRange for the half turn, 1.25u XRange
// for the others. Adding XRange rounds by at most 1.5u XRange (half turn, then
// halved exactly) or u XRange (back from the full turn). The estimate lies
// within 2u, 2.25u and 1.25u XRange of the literal term in the three cases.
double PolarColumnEstimate(double q, ColumnCase c) {
    const double a = std::atan(q);
    if (c == ColumnCase::HalfTurn) return (a * Columns() * InvPi + Columns()) * 0.5;
    const double turns = a * Columns() * InvTwoPi;
    if (c == ColumnCase::FromFullTurn) return turns + Columns();
    return turns;
}

// acos(q) is within 1 ulp (2u phi) of the exact angle phi, the literal phi,
// rounded to a double, within u phi: the two differ by 3u phi. YRange * phi /
// pi takes 3u more; the estimate lies within 6u phi YRange / pi <= 6u YRange
// of the literal term.
double ArcCosineRowEstimate(double q) {
    const double phi = std::acos(q);
    return Rows() * phi * InvPi;
}

// As for the arc cosine, the two angles a, the literal one rounded to a
// double, differ by 3u a; (a + a) is exact, and the estimate lies within
// 6u 2a YRange / pi <= 6u YRange of the literal term.
double StereographicRowEstimate(double q) {
    const double a = std::atan(q);
    return (a + a) * Rows() * InvPi;
}

// The angle a is within 2u a of the literal one, kept in extended precision;
// the estimate lies within 5u a YRange / pi <= 2.5u YRange of the literal term.
double GnomicRowEstimate(double q) {
    const double a = std::atan(q);
    return Rows() * a * InvPi;
}

// What a disc's rows depend on besides the pixel: the lookup, the pole, the
// geometry.
struct RowKey {
    Lookup Owner;
    Pole ViewedPole;
    std::int32_t Diameter, Radius, RSquared, YRange;
    bool operator==(const RowKey&) const = default;
};

RowKey KeyOf(Lookup owner, Pole pole) {
    return {owner, pole, Output.Diameter, Output.Radius, Output.RSquared, World.YRange};
}

constexpr std::int32_t Unknown = -1;  // no truncated row term is negative

// The truncated row terms of the disc being drawn, as far as its pixels have
// needed them. The row of a polar view depends on d2 alone and that of the
// Spherical view on dy alone, so one pixel in 13 of the largest polar disc,
// and one per raster row of the Spherical one, works its row out; the
// others, mostly mirror images, find it here. The memo holds the truncations
// themselves, decided or literal, so it changes no cell.
struct RowMemo {
    RowKey Key{};
    std::array<std::int32_t, 256 * 256 + 1> Rows{};  // by d2 up to the largest RSquared,
                                                     // or dy + Radius; Unknown if not yet
};
RowMemo Memo;

// The truncated row term at index of the rows of key, worked out by work()
// the first time. A view of other rows starts the memo afresh.
template <class Work>
std::int32_t RememberedRow(const RowKey& key, std::int32_t index, Work work) {
    const auto at = static_cast<std::size_t>(index);
    if (at >= Memo.Rows.size()) return work();  // a disc larger than any map height gives
    if (!(Memo.Key == key)) {
        Memo.Key = key;
        Memo.Rows.fill(Unknown);
    }
    std::int32_t& row = Memo.Rows[at];
    if (row == Unknown) row = work();
    return row;
}

std::int32_t FilteredPolarColumn(const Pixel& p, Pole pole) {
    return TurnForPole(OrLiteral(FastPolarColumn(p), [&] { return PolarColumnTerm(p); }), pole);
}

}  // namespace

std::optional<std::int32_t> FastPolarColumn(double q, ColumnCase c) {
    return Decided(PolarColumnEstimate(q, c));
}

std::optional<std::int32_t> FastArcCosineRow(double q) { return Decided(ArcCosineRowEstimate(q)); }

std::optional<std::int32_t> FastStereographicRow(double q) {
    return Decided(StereographicRowEstimate(q));
}

std::optional<std::int32_t> FastGnomicRow(double q) { return Decided(GnomicRowEstimate(q)); }

// The height t is a double root here, the extended root rounded to a double
// in the literal term (they differ, e.g. for 2435); the quotient dx / t is
// rounded once here, twice in the literal term. Each quotient lies within 2u
// of the exact one Q, relatively, and since |Q| / (1 + Q^2) <= |atan Q| the
// two angles move apart by 4u|a| at most: the bound of the half turn grows to
// 3u XRange. On the rim t = 0 makes the quotient infinite, or NaN where dx = 0.
std::optional<std::int32_t> FastSphericalColumn(const Pixel& p) {
    const double t = std::sqrt(static_cast<double>(Output.RSquared - p.d2));
    if (t == 0.0) return std::nullopt;
    return FastPolarColumn(static_cast<double>(p.dx) / t, ColumnCase::HalfTurn);
}

// A double divided by an integer below 2^10 is never within an extended
// half-ulp of the midpoint of two doubles unless it is that midpoint: rounding
// such a quotient twice is rounding it once, so dy / Radius, dy / dx and z /
// Radius are the literal arguments exactly and the bounds above hold as they
// stand. The arc cosine needs that: near 1 it magnifies an ulp of its
// argument hundreds of times, which is also why z is the literal one, the
// extended root rounded to a double.
std::optional<std::int32_t> FastSphericalRow(const Pixel& p) {
    return FastArcCosineRow(static_cast<double>(p.dy) / static_cast<double>(Output.Radius));
}

// dx = 0 makes dy / dx infinite, or NaN at the centre.
std::optional<std::int32_t> FastPolarColumn(const Pixel& p) {
    if (p.dx == 0) return std::nullopt;
    return FastPolarColumn(static_cast<double>(p.dy) / static_cast<double>(p.dx), CaseOf(p));
}

std::optional<std::int32_t> FastOrthographicRow(const Pixel& p, Pole pole) {
    const double root = RoundToDouble(Height(p));
    const double z = pole == Pole::South ? -root : root;
    return FastArcCosineRow(z / static_cast<double>(Output.Radius));
}

// The quotient s / Diameter takes two roundings of doubles here, three (to
// extended, to extended, to a double) in the literal term: the two lie within
// 3u of each other, relatively, which moves the angle by 3u a at most. On the
// disc 2a <= 2 atan(1/2) < 0.93, and the bound is 9u 2a YRange / pi < 2.7u
// YRange.
std::optional<std::int32_t> FastStereographicRow(const Pixel& p) {
    const double s = std::sqrt(static_cast<double>(p.d2));
    return FastStereographicRow(s / static_cast<double>(Output.Diameter));
}

// As for the stereographic quotient, s / Radius moves the angle by 3u a at
// most; with a <= pi/4 on the disc, the bound is 8u a YRange / pi <= 2u YRange.
std::optional<std::int32_t> FastGnomicRow(const Pixel& p) {
    const double s = std::sqrt(static_cast<double>(p.d2));
    return FastGnomicRow(s / static_cast<double>(Output.Radius));
}

MapCell FilteredSpherical(const Pixel& p, Pole) {
    const std::int32_t rows =
        RememberedRow(KeyOf(FilteredSpherical, Pole::None), p.dy + Output.Radius, [&] {
            return OrLiteral(FastSphericalRow(p), [&] { return SphericalRowTerm(p); });
        });
    return {OrLiteral(FastSphericalColumn(p), [&] { return SphericalColumnTerm(p); }),
            World.YRange - rows};
}

// The sign of z makes the rows of the two poles differ.
MapCell FilteredOrthographic(const Pixel& p, Pole pole) {
    const std::int32_t row = RememberedRow(KeyOf(FilteredOrthographic, pole), p.d2, [&] {
        return OrLiteral(FastOrthographicRow(p, pole),
                         [&] { return OrthographicRowTerm(p, pole); });
    });
    return {FilteredPolarColumn(p, pole), row};
}

MapCell FilteredStereographic(const Pixel& p, Pole pole) {
    const std::int32_t rows = RememberedRow(KeyOf(FilteredStereographic, Pole::None), p.d2, [&] {
        return OrLiteral(FastStereographicRow(p), [&] { return StereographicRowTerm(p); });
    });
    return {FilteredPolarColumn(p, pole), FromPole(pole, rows)};
}

MapCell FilteredGnomic(const Pixel& p, Pole pole) {
    const std::int32_t rows = RememberedRow(KeyOf(FilteredGnomic, Pole::None), p.d2, [&] {
        return OrLiteral(FastGnomicRow(p), [&] { return GnomicRowTerm(p); });
    });
    return {FilteredPolarColumn(p, pole), FromPole(pole, rows)};
}

}  // namespace projection
