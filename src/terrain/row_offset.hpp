// Row offsets of the fault rows: the literal extended evaluation, and the same
// values decided in double precision wherever the truncation is certain.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "world/heap.hpp"
#include "world/numeric.hpp"

namespace terrain {

// Row of a circle's crossing in one column, counted from the middle row, for
// x = sine of the column angle times tilt factor, evaluated literally in
// extended precision. scale is YRangeDivPI for the square rows and YRangeDiv2
// for the Mercator rows.
std::int32_t SquareRowOffset(double x, float scale);    // trunc(atan(x) * scale)
std::int32_t MercatorRowOffset(double x, float scale);  // trunc(tan(atan(x) / 2) * scale)

// The square row boundaries of one scale, as values of x: a comparison with
// them gives SquareRowOffset(x, scale) without an extended evaluation. A map
// builds its table once (one or two tanl calls a row, up to 3217 rows);
// reading it is safe from several threads.
class SquareRowTable {
public:
    // Decides rows for 0 <= scale < 2048 (every map's YRangeDivPI is below
    // 6434 / pi); for a larger scale, or when memory for the table is short,
    // it decides nothing and every row is evaluated literally.
    explicit SquareRowTable(float scale);
    SquareRowTable(SquareRowTable&&) noexcept;
    SquareRowTable& operator=(SquareRowTable&&) noexcept;
    ~SquareRowTable();

    float Scale() const { return scale_; }

    // SquareRowOffset(x, Scale()), or nothing when x lies too near a row
    // boundary for the comparison to be certain. x is finite and at most 2^128
    // in magnitude (a product of two floats).
    std::optional<std::int32_t> Decide(double x) const;
    // Always SquareRowOffset(x, Scale()): the decided value, else the literal one.
    std::int32_t RowOffset(double x) const;
    // k[n] = RowOffset(x[n]) for a block of arguments (k as long as x): one
    // call per block lets the lookups of neighbouring columns overlap.
    void RowOffsets(std::span<const double> x, std::span<std::int32_t> k) const;

    struct Bounds;  // the boundaries and buckets, private to row_offset.cpp

private:
    float scale_;
    heap::Unique<const Bounds> bounds_;  // empty: nothing is decided
};

// The scaled value tan(atan(x) / 2) * scale in double precision, with the
// bound of its distance from the literal extended value, for the x of
// SquareRowTable::Decide and 0 <= scale <= 2^20.
world::Estimate MercatorRowEstimate(double x, float scale);
// MercatorRowOffset(x, scale) where the estimate decides it, else nothing.
std::optional<std::int32_t> DecideMercatorRowOffset(double x, float scale);
// Always MercatorRowOffset(x, scale): the decided value, else the literal one.
std::int32_t FilteredMercatorRowOffset(double x, float scale);
// k[n] = FilteredMercatorRowOffset(x[n], scale) for a block of arguments.
void FilteredMercatorRowOffsets(std::span<const double> x, float scale, std::span<std::int32_t> k);

}  // namespace terrain
