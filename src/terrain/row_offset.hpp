// Row offsets decided in double precision where the truncation is certain,
// and evaluated literally (SquareRowOffset, MercatorRowOffset) elsewhere.
#pragma once

#include <cstdint>
#include <optional>

namespace terrain {

// The row offset of SquareRowOffset(x, scale) or MercatorRowOffset(x, scale),
// or nothing when x lies too near a row boundary for the double-precision
// evaluation to be certain. x is finite and at most 2^128 in magnitude (a
// product of two floats). Square rows are decided for 0 <= scale <= 256 (every
// map's YRangeDivPI is below 804 / pi) against the row boundaries of the last
// scale seen, which a new scale recomputes (a few hundred tanl calls); Mercator
// rows for 0 <= scale <= 2^20.
std::optional<std::int32_t> DecideSquareRowOffset(double x, float scale);
std::optional<std::int32_t> DecideMercatorRowOffset(double x, float scale);

// Always equal to SquareRowOffset(x, scale) and MercatorRowOffset(x, scale):
// the decided value, else the literal one.
std::int32_t FilteredSquareRowOffset(double x, float scale);
std::int32_t FilteredMercatorRowOffset(double x, float scale);

}  // namespace terrain
