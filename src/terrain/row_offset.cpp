// Row offsets in double precision with a proven error bound: the literal
// extended evaluation only runs for values next to a row boundary.
#include "terrain/row_offset.hpp"

#include <cmath>

#include "terrain/fault.hpp"

namespace terrain {

namespace {

// The estimate and the literal extended value both lie near the exact
// v = atan(x) * scale or tan(atan(x) / 2) * scale. Granting each library call
// 8 ulps (glibc's atan and the fpatan behind atanl are within 1, tanl within
// 2), the square estimate has a relative error below 17 * 2^-53, the Mercator
// one below 5 * 2^-53 (tan(atan(x) / 2) = x / (1 + sqrt(1 + x^2)) takes only
// correctly rounded operations, and x^2 <= 2^256 cannot overflow), and the
// extended value below 49 * 2^-64 (under pi/4, tan at most doubles the
// relative error of its argument). With |v| < scale * pi / 2 the two differ
// by less than scale * 2^-48, so a row boundary more than scale * 2^-40 from
// the estimate lies on the same side of both; the margin of 2^8 also covers
// the rounding of estimate +- tolerance.
constexpr double RelativeTolerance = 0x1p-40;

// For |v| < 2^31 only; estimates stay below 2 scale <= 2^21.
std::int32_t TruncDouble(double v) { return static_cast<std::int32_t>(v); }

// trunc(estimate) when every value within the tolerance truncates alike;
// the band (-1, 1) truncates to 0 as a whole, so 0 is no boundary.
std::optional<std::int32_t> Settle(double estimate, float scale) {
    const double tolerance = static_cast<double>(scale) * RelativeTolerance;
    const std::int32_t low = TruncDouble(estimate - tolerance);
    const std::int32_t high = TruncDouble(estimate + tolerance);
    if (low != high) return std::nullopt;
    return low;
}

}  // namespace

std::optional<std::int32_t> DecideSquareRowOffset(double x, float scale) {
    return Settle(std::atan(x) * static_cast<double>(scale), scale);
}

std::optional<std::int32_t> DecideMercatorRowOffset(double x, float scale) {
    const double secant = std::sqrt(1.0 + x * x);
    const double half_angle_tangent = x / (1.0 + secant);
    return Settle(half_angle_tangent * static_cast<double>(scale), scale);
}

std::int32_t FilteredSquareRowOffset(double x, float scale) {
    const std::optional<std::int32_t> k = DecideSquareRowOffset(x, scale);
    return k ? *k : SquareRowOffset(x, scale);
}

std::int32_t FilteredMercatorRowOffset(double x, float scale) {
    const std::optional<std::int32_t> k = DecideMercatorRowOffset(x, scale);
    return k ? *k : MercatorRowOffset(x, scale);
}

}  // namespace terrain
