// The few calls the platform tests make into the core, gathered here so that
// a change of the core's signatures touches this file alone.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

struct Cell {
    std::int32_t Column, Row;
};

// An unrotated disc view (projections 2 to 8) of one map height, as the output
// stage sets it up. Only one view is set up at a time.
class DiscView {
public:
    DiscView(std::int32_t projection, std::int32_t map_height);
    std::int32_t Diameter() const { return diameter_; }
    // The cell that raster pixel (x, y) shows, or none outside the disc: with
    // the build's evaluation, and with the literal one alone.
    std::optional<Cell> CellAt(std::int32_t x, std::int32_t y) const;
    std::optional<Cell> LiteralCellAt(std::int32_t x, std::int32_t y) const;

private:
    std::int32_t diameter_ = 0;
};

// The float sines of a map of the given number of columns (one period).
std::vector<float> SineTable(std::int32_t columns);

struct Circle {
    std::int32_t Side;
    float A, B, G;  // the two angles and the tilt factor
    std::int32_t P;  // phase offset in columns
};

// The great circles of the first count faults of a run seeded with seed, on a
// map of XRange columns.
std::vector<Circle> FaultCircles(std::int32_t seed, std::int32_t count, std::int32_t XRange);

// The row offset of one column, as the build's fault generator takes it, and
// from the literal evaluation alone.
std::int32_t RowOffset(bool mercator, double x, float scale);
std::int32_t LiteralRowOffset(bool mercator, double x, float scale);

// The histogram bin of a height offset - 1 above the lowest of range heights
// (offset 1 to range), and the graded shade of a height offset steps into a
// sea band (offset below range) or a land band (offset up to range) of range
// steps.
std::int32_t HistogramBin(std::int32_t offset, std::int32_t range);
std::int32_t SeaShade(std::int32_t offset, std::int32_t range);
std::int32_t LandShade(std::int32_t offset, std::int32_t range);

}  // namespace platform
