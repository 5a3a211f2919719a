// The table of row boundaries and its lookups, inline for the fault stage's
// inner loop so that the lookups of neighbouring columns and the cell updates
// after them overlap. row_offset.cpp builds the table and gives the bounds
// that make its decisions certain.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "terrain/row_offset.hpp"
#include "world/heap.hpp"
#include "world/numeric.hpp"

// Four lanes of AVX2, on the processors that have them (asked at run time).
#if defined(__x86_64__)
#include <immintrin.h>
#define BRENMOOR_WIDE_LANES 1
#else
#define BRENMOOR_WIDE_LANES 0
#endif

namespace terrain {

// The boundaries, for one shape and scale: the literal |k| reaches j where
// the exact scaled value v (atan(|x|) * scale, or tan(atan(|x|) / 2) * scale)
// is j. High[j] and Low[j] are the x where v = j +- scale * 2^-40, worked out
// in extended precision and rounded to double one ulp further out: |x| >=
// High[j] makes the literal |k| at least j, |x| < Low[j] less than j
// (row_offset.cpp bounds the errors).
// Buckets of |x| hold the largest j with High[j] at or below the bucket's
// lower edge, First; each binade from 2^-12 to 2^50 is cut into 2^bits
// buckets, the fewest that leave only boundary First + 1 inside a bucket
// (row_offset.cpp checks it): |x| lies at or past High[First] and below
// Low[First + 2].
struct RowTable::Bounds {
    static constexpr std::size_t MaxRows = 3217;  // scale * pi / 2 < 3217 for scale < 2048
    static constexpr int FewestBucketBits = 7;
    static constexpr int MostBucketBits = 11;           // scale <= 2^11
    static constexpr std::uint64_t FirstBinade = 1011;  // from 2^-12 (biased exponent)
    static constexpr std::uint64_t Binades = 62;        // to 2^50
    // |x| below the first binade falls in bucket 0, |x| past the last in the
    // last bucket.
    static constexpr std::uint64_t FirstBits = FirstBinade << 52;
    static constexpr std::uint64_t EndBits = (FirstBinade + Binades) << 52;

    // Bits below a bucket number, 52 - bits a binade: not an int, which the
    // stores of row offsets could alias.
    std::uint64_t Shift = 0;
    std::uint64_t Base = 0;   // number of the bucket at 2^-12
    std::size_t Buckets = 0;  // Binades << bits a binade
    // Low[j] and High[j] side by side, as a lookup reads them: High[0] is 0,
    // both are infinity past the last row (two entries more).
    struct Boundary {
        double Low = std::numeric_limits<double>::infinity();
        double High = std::numeric_limits<double>::infinity();
    };
    heap::Block<Boundary> Row;
    heap::Block<std::uint16_t> First;  // one entry per bucket
};

// What a lookup reads, copied out of the table: held in registers, it cannot
// be thought changed by the stores of the cells and row offsets.
struct RowLookup {
    const std::uint16_t* First;
    const RowTable::Bounds::Boundary* Row;
    std::uint64_t Shift;
    std::uint64_t Base;
};

inline RowLookup LookupOf(const RowTable::Bounds& bounds) {
    return {bounds.First.data(), bounds.Row.data(), bounds.Shift, bounds.Base};
}

// The magnitudes that fall in bucket 0.
inline double LowestMagnitude() { return world::BitCast<double>(RowTable::Bounds::FirstBits); }

// The bucket of a magnitude below 2^50, which every |x| of a fault is: the
// tilt factor stays below 5.5e14 (both angles at their extremes) and the
// sine at 1.
inline std::size_t FaultBucketOf(const RowLookup& lookup, double magnitude) {
    const double held = std::max(magnitude, LowestMagnitude());
    return static_cast<std::size_t>((world::BitCast<std::uint64_t>(held) >> lookup.Shift) -
                                    lookup.Base);
}

// The bucket of any magnitude: past the last binade, the last bucket.
inline std::size_t BucketOf(const RowLookup& lookup, double magnitude) {
    const double highest = world::BitCast<double>(RowTable::Bounds::EndBits - 1);
    return FaultBucketOf(lookup, std::min(magnitude, highest));
}

// The signed row of x from its bucket, with no branch, so that the lookups of
// neighbouring arguments overlap: |x| against both ends of the one boundary
// that may lie in the bucket. A row is certain when both comparisons agree
// (|x| lies in no band); uncertain gets a bit set otherwise.
[[gnu::always_inline]] inline std::ptrdiff_t DecideRow(const RowLookup& lookup, double x,
                                                       std::size_t bucket, int& uncertain) {
    const double magnitude = std::fabs(x);
    const std::size_t first = lookup.First[bucket];
    const RowTable::Bounds::Boundary& next = lookup.Row[first + 1];
    const int low = static_cast<int>(magnitude >= next.Low);
    const int high = static_cast<int>(magnitude >= next.High);
    uncertain |= low ^ high;
    const auto row = static_cast<std::ptrdiff_t>(first) + low;
    const auto negative = static_cast<std::ptrdiff_t>(world::BitCast<std::int64_t>(x) >> 63);  // 0 or -1
    return (row ^ negative) - negative;
}

#if BRENMOOR_WIDE_LANES
// DecideRow for the arguments of four neighbouring columns at once, in AVX2
// lanes: the same buckets, the same two comparisons and the same sign in
// each lane.
class WideLanes {
public:
    static constexpr std::size_t Lanes = 4;

    [[gnu::target("avx2")]] WideLanes(const RowLookup& lookup, std::ptrdiff_t column)
        : First(lookup.First),
          Next(&lookup.Row[1].Low),
          Shift(_mm_cvtsi64_si128(static_cast<long long>(lookup.Shift))),
          Base(_mm256_set1_epi64x(static_cast<long long>(lookup.Base))),
          Lowest(_mm256_set1_pd(LowestMagnitude())),
          NoSign(_mm256_castsi256_pd(_mm256_set1_epi64x(std::numeric_limits<long long>::max()))),
          Columns{_mm256_setr_epi64x(0, column, 2 * column, 3 * column),
                  _mm256_setr_epi64x(4 * column, 5 * column, 6 * column, 7 * column)} {}

    // at[n] = (Lanes * part + n) * column + the row of sine[-n] * tilt for
    // each n below Lanes (part 0 or 1); false when one of them is uncertain.
    [[gnu::target("avx2"), gnu::always_inline]] bool Decide(const float* sine, double tilt,
                                                            std::ptrdiff_t part,
                                                            std::ptrdiff_t* at) const {
        const __m128 upward = _mm_loadu_ps(sine - 3);  // sine[-3] to sine[0]
        const __m256d x = _mm256_mul_pd(
            _mm256_cvtps_pd(_mm_shuffle_ps(upward, upward, _MM_SHUFFLE(0, 1, 2, 3))),
            _mm256_set1_pd(tilt));
        const __m256d magnitude = _mm256_and_pd(x, NoSign);
        const __m256i bucket = _mm256_sub_epi64(
            _mm256_srl_epi64(_mm256_castpd_si256(_mm256_max_pd(magnitude, Lowest)), Shift), Base);
        std::array<std::size_t, Lanes> first;
        for (std::size_t n = 0; n < Lanes; ++n)
            first[n] = First[static_cast<std::size_t>(Lane(bucket, n))];
        // Row[first + 1] of lanes 0 and 2, then of 1 and 3: Low and High of
        // every lane after unpacking.
        const __m256d even = _mm256_insertf128_pd(_mm256_castpd128_pd256(Boundary(first[0])),
                                                  Boundary(first[2]), 1);
        const __m256d odd = _mm256_insertf128_pd(_mm256_castpd128_pd256(Boundary(first[1])),
                                                 Boundary(first[3]), 1);
        const __m256i low = _mm256_castpd_si256(
            _mm256_cmp_pd(magnitude, _mm256_unpacklo_pd(even, odd), _CMP_GE_OQ));
        const __m256i high = _mm256_castpd_si256(
            _mm256_cmp_pd(magnitude, _mm256_unpackhi_pd(even, odd), _CMP_GE_OQ));
        const __m256i row = _mm256_sub_epi64(
            _mm256_setr_epi64x(static_cast<long long>(first[0]), static_cast<long long>(first[1]),
                               static_cast<long long>(first[2]), static_cast<long long>(first[3])),
            low);  // low is -1 where |x| lies past Low
        const __m256i negative =
            _mm256_castpd_si256(_mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_LT_OQ));
        const __m256i k = _mm256_sub_epi64(_mm256_xor_si256(row, negative), negative);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at),
                            _mm256_add_epi64(k, Columns[part]));
        const __m256i uncertain = _mm256_xor_si256(low, high);
        return _mm256_testz_si256(uncertain, uncertain) != 0;
    }

private:
    [[gnu::target("avx2"), gnu::always_inline]] static long long Lane(__m256i v, std::size_t n) {
        alignas(32) std::array<long long, Lanes> lanes;
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes.data()), v);
        return lanes[n];
    }
    [[gnu::target("avx2"), gnu::always_inline]] __m128d Boundary(std::size_t first) const {
        return _mm_loadu_pd(Next + 2 * first);  // Low and High of Row[first + 1]
    }

    const std::uint16_t* First;
    const double* Next;  // Row[1].Low
    __m128i Shift;
    __m256i Base;
    __m256d Lowest;
    __m256d NoSign;
    __m256i Columns[2];  // where each lane's column starts, in each part
};
static_assert(sizeof(std::ptrdiff_t) == sizeof(long long) && sizeof(RowTable::Bounds::Boundary) == 16);
#endif

}  // namespace terrain
