// Row offsets of the fault rows: the literal extended evaluation, and the same
// values decided from a table of row boundaries wherever that is certain.
#pragma once

#include <cstdint>
#include <optional>

#include "world/heap.hpp"

namespace terrain {

// How a circle's angle from the equator in a column, atan(x), becomes a row
// offset: linear in it (the square rows of every projection but Mercator),
// or proportional to the tangent of its half (the Mercator rows).
enum class RowShape { Square, Mercator };

// Row of a circle's crossing in one column, counted from the middle row, for
// x = sine of the column angle times tilt factor, evaluated literally in
// extended precision. scale is YRangeDivPI for the square rows and YRangeDiv2
// for the Mercator rows.
std::int32_t SquareRowOffset(double x, float scale);    // trunc(atan(x) * scale)
std::int32_t MercatorRowOffset(double x, float scale);  // trunc(tan(atan(x) / 2) * scale)
std::int32_t LiteralRowOffset(RowShape shape, double x, float scale);

// The row boundaries of one shape and scale, as values of x: a comparison
// with them gives LiteralRowOffset(shape, x, scale) without an extended
// evaluation. A map builds its table once (two tanl calls a row, up to 3217
// rows); reading it is safe from several threads.
class RowTable {
public:
    // Decides rows for 0 <= scale <= 2048 (every map's YRangeDivPI is below
    // 6434 / pi, its YRangeDiv2 at most 2048); for a larger scale, or when
    // memory for the table is short, it decides nothing and every row is
    // evaluated literally.
    RowTable(RowShape shape, float scale);
    RowTable(RowTable&&) noexcept;
    RowTable& operator=(RowTable&&) noexcept;
    ~RowTable();

    RowShape Shape() const { return shape_; }
    float Scale() const { return scale_; }

    // The row offset of x, or nothing when x lies too near a row boundary for
    // the comparison to be certain. x is finite and at most 2^128 in
    // magnitude (a product of two floats).
    std::optional<std::int32_t> Decide(double x) const;
    // Always the literal row offset: the decided value, else the literal one.
    std::int32_t RowOffset(double x) const;

    struct Bounds;  // the boundaries and buckets (row_lanes.hpp)
    // The table, or null when nothing is decided.
    const Bounds* Table() const { return bounds_.get(); }

private:
    RowShape shape_;
    float scale_;
    heap::Unique<const Bounds> bounds_;  // empty: nothing is decided
};

}  // namespace terrain
