// Row offsets decided in double precision with a proven error bound: the
// literal extended evaluation only runs for values next to a row boundary.
#include "terrain/row_offset.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace terrain {

namespace {

using world::Extended;
using world::RoundToDouble;
using world::Trunc32;

constexpr double HalfAngleDivisor = 2.0;

// The literal extended value lies within scale * 2^-57 of the exact
// v = atan(x) * scale or tan(atan(x) / 2) * scale: granting each library call
// 8 ulps (glibc's tanl is within 2, the fpatan behind atanl within 1), its
// relative error stays below 17 * 2^-64 (square) or 49 * 2^-64 (Mercator:
// below pi/4, tan at most doubles the relative error of its argument), and
// |v| < scale * pi / 2. Each row boundary gets a band of scale * 2^-40 on
// either side, far wider than that and than the error of either filter below.
constexpr double BoundaryBand = 0x1p-40;  // 2^-40 in angle, scale * 2^-40 in the scaled value

constexpr double Infinity = std::numeric_limits<double>::infinity();
// The long double nearest pi/2 lies above it: every angle below it is below pi/2.
constexpr Extended HalfPi = 1.57079632679489661923132169163975144L;

}  // namespace

std::int32_t SquareRowOffset(double x, float scale) {
    return Trunc32(world::Atan(x) * static_cast<Extended>(scale));
}

std::int32_t MercatorRowOffset(double x, float scale) {
    const Extended half_latitude = world::Atan(x) / static_cast<Extended>(HalfAngleDivisor);
    return Trunc32(std::tan(half_latitude) * static_cast<Extended>(scale));
}

// Square rows: the row boundaries as arguments, for one scale. The literal |k|
// reaches j where atan(|x|) = j / scale; High[j] and Low[j] are
// tan(j / scale +- 2^-40) in extended precision, one ulp further out once
// rounded to double. The angle takes 2 roundings and tanl 8 ulps, which
// together move the boundary by less than 2^-60 in angle (tan's slope is
// 1 + tan^2): |x| >= High[j] makes the literal |k| at least j, |x| < Low[j]
// less than j. None of this depends on the scale.
// Buckets of |x| hold the largest j with High[j] at or below the bucket's
// lower edge, First. Each binade is cut in 2^BucketBits buckets: one spans at
// most 2^-(BucketBits + 1) in angle (tan's slope is at least 2 from 1 on, and
// the buckets below 1 are narrower). High[First + 1] lies past the lower edge,
// and Low[First + 3] lies 2 / scale further on in angle, less the two bands
// and roundings (2^-39): past the bucket for every scale more than a relative
// 2^-29 below 2^(BucketBits + 2). So at most two more Low[j] lie
// inside a bucket (FillBuckets checks it): 128 buckets a binade for scales
// below 512, 512 for the largest maps (YRangeDivPI = 6433 / pi = 2047.7).
struct SquareRowTable::Bounds {
    static constexpr std::size_t MaxRows = 3217;  // scale * pi / 2 < 3217 for scale < 2048
    static constexpr std::size_t MaxInBucket = 2;
    static constexpr int FewestBucketBits = 7;
    static constexpr int MostBucketBits = 9;            // scale < 2^11
    static constexpr std::uint64_t FirstBinade = 1011;  // from 2^-12 (biased exponent)
    static constexpr std::uint64_t Binades = 62;        // to 2^50
    static constexpr std::size_t MostBuckets = Binades << MostBucketBits;

    // Bits below a bucket number, 52 - bits a binade: not an int, which the
    // stores of row offsets could alias.
    std::uint64_t Shift = 0;
    std::uint64_t Base = 0;   // number of the bucket at 2^-12
    std::size_t Buckets = 0;  // in use, Binades << bits a binade
    // Low[j] and High[j] side by side, as a lookup reads them: High[0] is 0,
    // both are infinity past the last row.
    struct Boundary {
        double Low = Infinity;
        double High = Infinity;
    };
    std::array<Boundary, MaxRows + 2 + MaxInBucket> Row{};
    std::array<std::uint16_t, MostBuckets> First{};
};

namespace {

using Bounds = SquareRowTable::Bounds;

// Bucket of |x|: 0 below 2^-12, the last one from 2^50 on. Its lower edge is
// at most |x| (bucket 0's edge is 0).
std::size_t BucketOf(const Bounds& bounds, double magnitude) {
    const auto number = world::BitCast<std::uint64_t>(magnitude) >> bounds.Shift;
    const std::uint64_t last = bounds.Buckets - 1;
    // Both picked without a branch: which one is taken depends on the data.
    const std::uint64_t above = std::min<std::uint64_t>(number - bounds.Base, last);
    return static_cast<std::size_t>(number < bounds.Base ? 0 : above);
}

double BucketEdge(const Bounds& bounds, std::size_t bucket) {
    if (bucket == 0) return 0.0;
    if (bucket == bounds.Buckets) return Infinity;
    return world::BitCast<double>((bounds.Base + bucket) << bounds.Shift);
}

// The fewest buckets a binade that keep two Low[j] at most in a bucket:
// scale < 2^(bits + 2).
void CutBinades(Bounds& bounds, float scale) {
    int bits = Bounds::FewestBucketBits;
    while (bits < Bounds::MostBucketBits && !(scale < std::ldexp(1.0f, bits + 2))) ++bits;
    bounds.Shift = static_cast<std::uint64_t>(52 - bits);
    bounds.Base = Bounds::FirstBinade << bits;
    bounds.Buckets = static_cast<std::size_t>(Bounds::Binades << bits);
}

// tan(angle) rounded to double one ulp toward target, or infinity where no
// finite argument reaches the angle.
double BoundaryArgument(Extended angle, double target) {
    if (!(angle < HalfPi)) return Infinity;
    const Extended tangent = std::tan(angle);
    if (!(tangent > 0.0L)) return Infinity;
    return std::nextafter(RoundToDouble(tangent), target);
}

// Fills Low and High for the boundaries that a finite argument reaches and
// returns their number, or nothing when there are more than MaxRows.
std::optional<std::size_t> FillBoundaries(Bounds& bounds, float scale) {
    const auto band = static_cast<Extended>(BoundaryBand);
    for (std::size_t j = 1;; ++j) {
        const Extended angle = static_cast<Extended>(j) / static_cast<Extended>(scale);
        const double low = BoundaryArgument(angle - band, 0.0);
        if (low == Infinity) return j - 1;
        if (j > Bounds::MaxRows) return std::nullopt;
        bounds.Row[j].Low = low;
        bounds.Row[j].High = BoundaryArgument(angle + band, Infinity);
    }
}

// True when Low[1] < High[1] < Low[2] < ... and no bucket holds more than
// MaxInBucket of the Low[j] above its first row.
bool FillBuckets(Bounds& bounds, std::size_t rows) {
    for (std::size_t j = 1; j <= rows; ++j) {
        if (!(bounds.Row[j - 1].High < bounds.Row[j].Low && bounds.Row[j].Low < bounds.Row[j].High))
            return false;
    }
    std::size_t first = 0;
    for (std::size_t bucket = 0; bucket < bounds.Buckets; ++bucket) {
        while (first < rows && bounds.Row[first + 1].High <= BucketEdge(bounds, bucket)) ++first;
        bounds.First[bucket] = static_cast<std::uint16_t>(first);
        if (bounds.Row[first + Bounds::MaxInBucket + 1].Low < BucketEdge(bounds, bucket + 1))
            return false;
    }
    return true;
}

// The table of scale, or nothing when its boundaries do not fit the table and
// the buckets or memory for it is short.
heap::Unique<const Bounds> BuildBounds(float scale) {
    heap::Unique<Bounds> bounds = heap::Make<Bounds>();
    if (!bounds) return nullptr;
    bounds->Row[0].High = 0.0;
    CutBinades(*bounds, scale);
    const std::optional<std::size_t> rows = FillBoundaries(*bounds, scale);
    if (!rows || !FillBuckets(*bounds, *rows)) return nullptr;
    return heap::Unique<const Bounds>(bounds.release());
}

}  // namespace

SquareRowTable::SquareRowTable(float scale) : scale_(scale), bounds_(BuildBounds(scale)) {}
SquareRowTable::SquareRowTable(SquareRowTable&&) noexcept = default;
SquareRowTable& SquareRowTable::operator=(SquareRowTable&&) noexcept = default;
SquareRowTable::~SquareRowTable() = default;

namespace {

// The signed row of x and whether it is certain: the comparisons of Decide
// with no branch, so that the loads of neighbouring arguments overlap.
struct SquareDecision {
    std::int32_t Row;
    bool Certain;
};

SquareDecision DecideSquare(const Bounds& bounds, double x) {
    const double magnitude = std::fabs(x);
    // Low[first + 3] lies past the bucket: rows counts every Low[j] <= |x|.
    const std::size_t first = bounds.First[BucketOf(bounds, magnitude)];
    const std::size_t rows = first +
                             static_cast<std::size_t>(magnitude >= bounds.Row[first + 1].Low) +
                             static_cast<std::size_t>(magnitude >= bounds.Row[first + 2].Low);
    const auto k = static_cast<std::int32_t>(rows);
    return {x < 0.0 ? -k : k, magnitude >= bounds.Row[rows].High};
}

}  // namespace

std::optional<std::int32_t> SquareRowTable::Decide(double x) const {
    if (!bounds_) return std::nullopt;
    const SquareDecision decision = DecideSquare(*bounds_, x);
    if (!decision.Certain) return std::nullopt;
    return decision.Row;
}

std::int32_t SquareRowTable::RowOffset(double x) const {
    if (const std::optional<std::int32_t> k = Decide(x)) [[likely]]
        return *k;
    return SquareRowOffset(x, scale_);
}

// Every row of the block first, then the whole block once more in the rare
// case that one of them is uncertain.
void SquareRowTable::RowOffsets(std::span<const double> x, std::span<std::int32_t> k) const {
    if (bounds_) {
        bool certain = true;
        for (std::size_t n = 0; n < x.size(); ++n) {
            const SquareDecision decision = DecideSquare(*bounds_, x[n]);
            k[n] = decision.Row;
            certain &= decision.Certain;
        }
        if (certain) [[likely]]
            return;
    }
    std::transform(x.begin(), x.end(), k.begin(), [this](double v) { return RowOffset(v); });
}

namespace {

// Two doubles evaluated side by side, each lane rounded as a double.
using DoublePair = double __attribute__((vector_size(16)));
using RowPair = std::int32_t __attribute__((vector_size(8)));

double SquareRoot(double v) { return std::sqrt(v); }
DoublePair SquareRoot(DoublePair v) {
#if defined(__SSE2__)
    return _mm_sqrt_pd(v);
#else
    return DoublePair{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}

// The estimate x / (1 + sqrt(1 + x^2)) * scale = tan(atan(x) / 2) * scale
// takes five correctly rounded operations (x^2 <= 2^256 cannot overflow) and
// is within 5 * 2^-53 * scale of v. The band, scale * 2^-40, also covers the
// literal value's error and the rounding of estimate +- band. The whole of
// (-1, 1) truncates to 0, so 0 is no boundary.
template <class Lanes>
Lanes MercatorScaledValue(Lanes x, double scale) {
    const Lanes secant = SquareRoot(1.0 + x * x);
    return x / (1.0 + secant) * scale;
}

double MercatorBand(float scale) { return static_cast<double>(scale) * BoundaryBand; }

}  // namespace

world::Estimate MercatorRowEstimate(double x, float scale) {
    return {MercatorScaledValue(x, static_cast<double>(scale)), MercatorBand(scale)};
}

std::optional<std::int32_t> DecideMercatorRowOffset(double x, float scale) {
    return world::Decide(MercatorRowEstimate(x, scale));
}

std::int32_t FilteredMercatorRowOffset(double x, float scale) {
    return world::DecideOrLiteral(MercatorRowEstimate(x, scale),
                                     [x, scale] { return MercatorRowOffset(x, scale); });
}

// Two arguments at a time: both ends of each band truncated side by side, as
// world::Decide does for one.
void FilteredMercatorRowOffsets(std::span<const double> x, float scale, std::span<std::int32_t> k) {
    const double band = MercatorBand(scale);
    std::size_t n = 0;
    for (; n + 2 <= x.size(); n += 2) {
        const DoublePair value = MercatorScaledValue(DoublePair{x[n], x[n + 1]}, scale);
        const RowPair low = __builtin_convertvector(value - band, RowPair);
        const RowPair high = __builtin_convertvector(value + band, RowPair);
        k[n] = low[0];
        k[n + 1] = low[1];
        if (low[0] != high[0] || low[1] != high[1]) [[unlikely]] {
            k[n] = FilteredMercatorRowOffset(x[n], scale);
            k[n + 1] = FilteredMercatorRowOffset(x[n + 1], scale);
        }
    }
    for (; n < x.size(); ++n) k[n] = FilteredMercatorRowOffset(x[n], scale);
}

}  // namespace terrain
