// Row offsets decided from a table of row boundaries with a proven error
// bound: the literal extended evaluation only runs for values next to a
// boundary.
#include "terrain/row_offset.hpp"

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "terrain/row_lanes.hpp"
#include "world/numeric.hpp"

namespace terrain {

namespace {

using world::Extended;
using world::RoundToDouble;
using world::Trunc32;

using Bounds = RowTable::Bounds;

constexpr double HalfAngleDivisor = 2.0;

// The literal extended value lies within scale * 2^-57 of the exact
// v = atan(x) * scale or tan(atan(x) / 2) * scale: granting each library call
// 8 ulps (glibc's tanl is within 2, the fpatan behind atanl within 1), its
// relative error stays below 17 * 2^-64 (square) or 49 * 2^-64 (Mercator:
// below pi/4, tan at most doubles the relative error of its argument), and
// |v| < scale * pi / 2. Each row boundary gets a band of scale * 2^-40 on
// either side, far wider than that.
constexpr Extended BoundaryBand = 0x1p-40L;

constexpr double Infinity = std::numeric_limits<double>::infinity();
// The long double nearest pi/2 lies above it: every angle below it is below pi/2.
constexpr Extended HalfPi = 1.57079632679489661923132169163975144L;

// The angle atan(x) at which the scaled value of shape is v / scale = u
// (u = v / scale): u itself for the square rows, 2 atan(u) for the Mercator
// rows. The band moves u by 2^-40: the angle by 2^-40, or by at most 2^-39.
Extended AngleOf(RowShape shape, Extended u) {
    return shape == RowShape::Square ? u : 2.0L * std::atan(u);
}

// tan(angle) rounded to double one ulp toward target, or infinity where no
// finite argument reaches the angle. The angle is a ratio rounded once and,
// for the Mercator rows, an atanl (8 ulps) doubled; with the 8 ulps of tanl
// the x found is tan(a) for an a within 2^-58 of the exact angle, which moves
// v by less than scale * 2^-57 (its slope in the angle is at most scale): far
// inside the band. The ulp outward keeps the rounding to double on the
// band's outer side.
double BoundaryArgument(Extended angle, double target) {
    if (!(angle < HalfPi)) return Infinity;
    const Extended tangent = std::tan(angle);
    if (!(tangent > 0.0L)) return Infinity;
    return std::nextafter(RoundToDouble(tangent), target);
}

double BucketEdge(const Bounds& bounds, std::size_t bucket) {
    if (bucket == 0) return 0.0;
    if (bucket == bounds.Buckets) return Infinity;
    return world::BitCast<double>((bounds.Base + bucket) << bounds.Shift);
}

// The fewest buckets a binade that leave one boundary at most in a bucket,
// or false when the scale is too large for them. Neighbouring boundaries lie
// at least 1 / scale apart in angle (the slope of 2 atan(u) is at least 1 for
// u <= 1), less the two bands and roundings (2^-38), and a bucket spans at
// most 2^-(bits + 1) in angle (tan's slope is at least 2 from 1 on, and the
// buckets below 1 are narrower): scale below 2^(bits + 1) by a relative
// 2^-26 leaves Low[First + 2] past the bucket.
bool CutBinades(Bounds& bounds, float scale) {
    const double margin = 1.0 - 0x1p-26;
    int bits = Bounds::FewestBucketBits;
    while (!(static_cast<double>(scale) < std::ldexp(margin, bits + 1))) {
        if (bits == Bounds::MostBucketBits) return false;
        ++bits;
    }
    bounds.Shift = static_cast<std::uint64_t>(52 - bits);
    bounds.Base = Bounds::FirstBinade << bits;
    bounds.Buckets = static_cast<std::size_t>(Bounds::Binades << bits);
    return true;
}

// Fills Low and High for the boundaries that a finite argument reaches, then
// two entries past them, and returns their number, or nothing when there are
// more than MaxRows.
std::optional<std::size_t> FillBoundaries(Bounds& bounds, RowShape shape, float scale) {
    bounds.Row[0] = {.Low = 0.0, .High = 0.0};
    for (std::size_t j = 1;; ++j) {
        const Extended u = static_cast<Extended>(j) / static_cast<Extended>(scale);
        const double low = BoundaryArgument(AngleOf(shape, u - BoundaryBand), 0.0);
        if (low == Infinity) {
            bounds.Row[j] = {};
            bounds.Row[j + 1] = {};
            return j - 1;
        }
        if (j > Bounds::MaxRows) return std::nullopt;
        bounds.Row[j] = {.Low = low,
                         .High = BoundaryArgument(AngleOf(shape, u + BoundaryBand), Infinity)};
    }
}

// True when Low[1] < High[1] < Low[2] < ... and only boundary First + 1 can
// lie inside each bucket.
bool FillBuckets(Bounds& bounds, std::size_t rows) {
    for (std::size_t j = 1; j <= rows; ++j) {
        if (!(bounds.Row[j - 1].High < bounds.Row[j].Low && bounds.Row[j].Low < bounds.Row[j].High))
            return false;
    }
    std::size_t first = 0;
    for (std::size_t bucket = 0; bucket < bounds.Buckets; ++bucket) {
        while (first < rows && bounds.Row[first + 1].High <= BucketEdge(bounds, bucket)) ++first;
        bounds.First[bucket] = static_cast<std::uint16_t>(first);
        if (bounds.Row[first + 2].Low < BucketEdge(bounds, bucket + 1)) return false;
    }
    return true;
}

// The table of shape and scale, or nothing when the scale is too large for
// it or memory for it is short.
heap::Unique<const Bounds> BuildBounds(RowShape shape, float scale) {
    heap::Unique<Bounds> bounds = heap::Make<Bounds>();
    if (!bounds || !CutBinades(*bounds, scale) || !bounds->Row.Allocate(Bounds::MaxRows + 3) ||
        !bounds->First.Allocate(bounds->Buckets))
        return nullptr;
    const std::optional<std::size_t> rows = FillBoundaries(*bounds, shape, scale);
    if (!rows || !FillBuckets(*bounds, *rows)) return nullptr;
    return heap::Unique<const Bounds>(bounds.release());
}

}  // namespace

std::int32_t SquareRowOffset(double x, float scale) {
    return Trunc32(world::Atan(x) * static_cast<Extended>(scale));
}

std::int32_t MercatorRowOffset(double x, float scale) {
    const Extended half_latitude = world::Atan(x) / static_cast<Extended>(HalfAngleDivisor);
    return Trunc32(std::tan(half_latitude) * static_cast<Extended>(scale));
}

std::int32_t LiteralRowOffset(RowShape shape, double x, float scale) {
    return shape == RowShape::Square ? SquareRowOffset(x, scale) : MercatorRowOffset(x, scale);
}

RowTable::RowTable(RowShape shape, float scale)
    : shape_(shape), scale_(scale), bounds_(BuildBounds(shape, scale)) {}
RowTable::RowTable(RowTable&&) noexcept = default;
RowTable& RowTable::operator=(RowTable&&) noexcept = default;
RowTable::~RowTable() = default;

std::optional<std::int32_t> RowTable::Decide(double x) const {
    if (!bounds_) return std::nullopt;
    int uncertain = 0;
    const RowLookup lookup = LookupOf(*bounds_);
    const std::ptrdiff_t k = DecideRow(lookup, x, BucketOf(lookup, std::fabs(x)), uncertain);
    if (uncertain != 0) return std::nullopt;
    return static_cast<std::int32_t>(k);
}

std::int32_t RowTable::RowOffset(double x) const {
    if (const std::optional<std::int32_t> k = Decide(x)) [[likely]]
        return *k;
    return LiteralRowOffset(shape_, x, scale_);
}

}  // namespace terrain
