// Precision helpers: the extended type and every rounding and truncation the
// program's arithmetic names explicitly.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

namespace world {

// Which cell a step or a pixel lands in depends on intermediate results kept
// with at least a 64-bit significand, rounded to nearest: the x87
// double-extended type on x86, IEEE binary128 (in software) on aarch64 and in
// WebAssembly. A narrower long double changes the output bytes.
//
// A wider type gives the same truncations wherever the filtered evaluation
// decides (the disc lookups, the row offsets): it keeps trunc(estimate) only
// when no integer lies within a margin of the double estimate, and that margin
// covers the estimate's own error (the double atan and acos within 1 ulp, as
// in glibc and musl) plus the literal term's error with a 64-bit significand.
// More significand bits only shrink the literal term's error, so its value
// stays strictly between the same two integers.
// The literal evaluations that remain (the fallbacks next to a threshold, the
// whole-number terms, the sine table, the draw angles and tilt factors, the
// bins and shades) carry no such margin. The tests in tests/platform pin those
// decisions, on the maps they cover, to the values of the x87 build.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::radix == 2 &&
                  std::numeric_limits<Extended>::digits >= 64 &&
                  std::numeric_limits<Extended>::round_style == std::round_to_nearest,
              "Brenmoor needs a long double with at least a 64-bit significand that "
              "rounds to nearest (x87 double-extended or IEEE binary128): its output "
              "depends on those roundings, and a 53-bit long double changes the files");

inline constexpr double PI = 3.141592653589793;

#ifndef BRENMOOR_LITERAL_ONLY
#define BRENMOOR_LITERAL_ONLY 0
#endif
// True in the reference build, which evaluates every truncation literally in
// extended precision instead of deciding it first in double precision.
inline constexpr bool LiteralOnly = BRENMOOR_LITERAL_ONLY != 0;

inline float RoundToFloat(Extended v) { return static_cast<float>(v); }
inline double RoundToDouble(Extended v) { return static_cast<double>(v); }

// True when v truncates to a value representable as a signed 32-bit integer
// (false for NaN and infinities).
inline bool FitsInt32(Extended v) {
    return v > -2147483649.0L && v < 2147483648.0L;
}

// Truncation toward zero. The caller guarantees FitsInt32(v): a bare
// conversion of NaN, an infinity or an out-of-range value is undefined.
inline std::int32_t Trunc32(Extended v) { return static_cast<std::int32_t>(v); }

// The argument of every square root, arctangent and arc cosine is a double;
// the result keeps the extended precision.
inline Extended Sqrt(double v) { return std::sqrt(static_cast<Extended>(v)); }
inline Extended Atan(double v) { return std::atan(static_cast<Extended>(v)); }
inline Extended Acos(double v) { return std::acos(static_cast<Extended>(v)); }

// The bits of v as a To of the same size (a memcpy, which every toolchain the
// program is built with optimises to a move).
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
             std::is_trivially_copyable_v<From>)
To BitCast(const From& v) {
    To result;
    std::memcpy(&result, &v, sizeof result);
    return result;
}

// A double estimate of an extended term that is to be truncated: the term
// lies within Bound of Value. Value is finite and below 2^31 in magnitude.
struct Estimate {
    double Value;
    double Bound;
};

// trunc(term) when every value within Bound of the estimate truncates alike
// (both ends of the band truncate to the same integer), else nothing.
inline std::optional<std::int32_t> Decide(Estimate e) {
    const auto low = static_cast<std::int32_t>(e.Value - e.Bound);
    const auto high = static_cast<std::int32_t>(e.Value + e.Bound);
    if (low == high) return low;
    return std::nullopt;
}

// The truncation of a term decided from its estimate where that can be, and
// from literal(), the term's literal extended evaluation, everywhere else.
// estimate is empty where no estimate exists (an infinite or NaN quotient).
template <class Literal>
std::int32_t DecideOrLiteral(std::optional<Estimate> estimate, Literal literal) {
    if (estimate) {
        if (const std::optional<std::int32_t> decided = Decide(*estimate)) [[likely]]
            return *decided;
    }
    return literal();
}

}  // namespace world
