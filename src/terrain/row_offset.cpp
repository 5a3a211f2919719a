// Row offsets decided in double precision with a proven error bound: the
// literal extended evaluation only runs for values next to a row boundary.
#include "terrain/row_offset.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

#include "pipeline/numeric.hpp"
#include "terrain/fault.hpp"

namespace terrain {

namespace {

using pipeline::Extended;
using pipeline::RoundToDouble;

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

// For |v| < 2^31 only; estimates stay below 2 scale <= 2^21.
std::int32_t TruncDouble(double v) { return static_cast<std::int32_t>(v); }

// Square rows: the row boundaries as arguments, for one scale. The literal |k|
// reaches j where atan(|x|) = j / scale; High[j] and Low[j] are
// tan(j / scale +- 2^-40) in extended precision, one ulp further out once
// rounded to double. The angle takes 2 roundings and tanl 8 ulps, which
// together move the boundary by less than 2^-60 in angle (tan's slope is
// 1 + tan^2): |x| >= High[j] makes the literal |k| at least j, |x| < Low[j]
// less than j. Buckets of |x| (each binade cut in 128, so that one bucket
// spans less than 1/256 in angle) hold the largest j with High[j] at or below
// the bucket's lower edge; for scales up to 256 at most two more Low[j] lie
// inside a bucket.
struct SquareBounds {
    static constexpr std::size_t MaxRows = 404;  // scale * pi / 2 < 404 for scale <= 256
    static constexpr std::size_t MaxInBucket = 2;
    static constexpr int BucketBits = 7;
    static constexpr int Shift = 52 - BucketBits;       // bits below a bucket number
    static constexpr std::uint64_t FirstBinade = 1011;  // from 2^-12 (biased exponent)
    static constexpr std::uint64_t Binades = 62;        // to 2^50
    static constexpr std::uint64_t Base = FirstBinade << BucketBits;
    static constexpr std::size_t Buckets = Binades << BucketBits;

    float Scale = std::numeric_limits<float>::quiet_NaN();  // the scale of the bounds
    bool Usable = false;  // the boundaries fit the table and the buckets
    std::array<double, MaxRows + 2 + MaxInBucket> Low{};  // infinity past the last row
    std::array<double, MaxRows + 1> High{};               // High[0] is 0
    std::array<std::uint16_t, Buckets> First{};
};
SquareBounds Bounds;

// Bucket of |x|: 0 below 2^-12, the last one from 2^50 on. Its lower edge is
// at most |x| (bucket 0's edge is 0).
std::size_t BucketOf(double magnitude) {
    const std::uint64_t number = std::bit_cast<std::uint64_t>(magnitude) >> SquareBounds::Shift;
    if (number < SquareBounds::Base) return 0;
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(number - SquareBounds::Base, SquareBounds::Buckets - 1));
}

double BucketEdge(std::size_t bucket) {
    if (bucket == 0) return 0.0;
    if (bucket == SquareBounds::Buckets) return Infinity;
    return std::bit_cast<double>((SquareBounds::Base + bucket) << SquareBounds::Shift);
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
std::optional<std::size_t> FillBoundaries(float scale) {
    const auto band = static_cast<Extended>(BoundaryBand);
    for (std::size_t j = 1;; ++j) {
        const Extended angle = static_cast<Extended>(j) / static_cast<Extended>(scale);
        const double low = BoundaryArgument(angle - band, 0.0);
        if (low == Infinity) return j - 1;
        if (j > SquareBounds::MaxRows) return std::nullopt;
        Bounds.Low[j] = low;
        Bounds.High[j] = BoundaryArgument(angle + band, Infinity);
    }
}

// True when Low[1] < High[1] < Low[2] < ... and no bucket holds more than
// MaxInBucket of the Low[j] above its first row.
bool FillBuckets(std::size_t rows) {
    for (std::size_t j = 1; j <= rows; ++j) {
        if (!(Bounds.High[j - 1] < Bounds.Low[j] && Bounds.Low[j] < Bounds.High[j])) return false;
    }
    std::size_t first = 0;
    for (std::size_t bucket = 0; bucket < SquareBounds::Buckets; ++bucket) {
        while (first < rows && Bounds.High[first + 1] <= BucketEdge(bucket)) ++first;
        Bounds.First[bucket] = static_cast<std::uint16_t>(first);
        if (Bounds.Low[first + SquareBounds::MaxInBucket + 1] < BucketEdge(bucket + 1)) return false;
    }
    return true;
}

// Out of line: it runs once per scale, away from the per-column path.
[[gnu::noinline]] void BuildSquareBounds(float scale) {
    Bounds.Scale = scale;
    Bounds.Low.fill(Infinity);
    const std::optional<std::size_t> rows = FillBoundaries(scale);
    Bounds.Usable = rows && FillBuckets(*rows);
}

// Marks a row offset that the filter leaves to the literal evaluation.
constexpr std::int32_t Undecided = std::numeric_limits<std::int32_t>::min();

std::int32_t SquareRows(double x, float scale) {
    if (scale != Bounds.Scale) BuildSquareBounds(scale);
    if (!Bounds.Usable) return Undecided;
    const double magnitude = std::fabs(x);
    // Low[first + 3] lies past the bucket: rows counts every Low[j] <= |x|.
    const std::size_t first = Bounds.First[BucketOf(magnitude)];
    const std::size_t rows = first + (magnitude >= Bounds.Low[first + 1] ? 1 : 0) +
                             (magnitude >= Bounds.Low[first + 2] ? 1 : 0);
    if (magnitude < Bounds.High[rows]) return Undecided;
    const auto k = static_cast<std::int32_t>(rows);
    return x < 0.0 ? -k : k;
}

// The estimate x / (1 + sqrt(1 + x^2)) * scale = tan(atan(x) / 2) * scale
// takes five correctly rounded operations (x^2 <= 2^256 cannot overflow) and
// is within 5 * 2^-53 * scale of v. When both ends of the band around it
// truncate alike, so does the literal value; the band's margin also covers
// the rounding of estimate +- band. The whole of (-1, 1) truncates to 0, so 0
// is no boundary.
std::int32_t MercatorRows(double x, float scale) {
    const double secant = std::sqrt(1.0 + x * x);
    const double estimate = x / (1.0 + secant) * static_cast<double>(scale);
    const double band = static_cast<double>(scale) * BoundaryBand;
    const std::int32_t low = TruncDouble(estimate - band);
    const std::int32_t high = TruncDouble(estimate + band);
    return low == high ? low : Undecided;
}

std::optional<std::int32_t> Decided(std::int32_t k) {
    if (k == Undecided) return std::nullopt;
    return k;
}

}  // namespace

std::optional<std::int32_t> DecideSquareRowOffset(double x, float scale) {
    return Decided(SquareRows(x, scale));
}

std::optional<std::int32_t> DecideMercatorRowOffset(double x, float scale) {
    return Decided(MercatorRows(x, scale));
}

std::int32_t FilteredSquareRowOffset(double x, float scale) {
    const std::int32_t k = SquareRows(x, scale);
    return k != Undecided ? k : SquareRowOffset(x, scale);
}

std::int32_t FilteredMercatorRowOffset(double x, float scale) {
    const std::int32_t k = MercatorRows(x, scale);
    return k != Undecided ? k : MercatorRowOffset(x, scale);
}

}  // namespace terrain
