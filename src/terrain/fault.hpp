// The fault generator: each call cuts the planet along one random great circle
// and records it in pipeline::World as one height step per visited column.
#pragma once

#include <cstdint>

namespace terrain {

// One fault with rows linear in the latitude (every projection but Mercator).
void GenerateSquareWorldMap();
// One fault with rows proportional to the tangent of half the latitude.
void GenerateMercatorWorldMap();

// The three draws of one fault, in the order they are made.
struct FaultDraws {
    std::int32_t r1;  // bit 0 is the side bit
    std::int32_t r2;  // first angle
    std::int32_t r3;  // second angle, which also fixes the phase
};

// The great circle of one fault.
struct FaultCircle {
    std::int32_t Side;  // 1: every step is -1; 0: every step is +1
    float A;            // first angle, -pi/2 to +pi/2
    float B;            // second angle, -pi/2 to +pi/2
    float G;            // tilt factor: tangent of the inclination to the equator
    std::int32_t P;     // phase offset: column where the circle crosses the equator, 0 to XRange
};

FaultCircle MakeFaultCircle(const FaultDraws& draws, std::int32_t XRange);

// Row of the circle's crossing in one column, counted from the middle row, for
// x = sine of the column angle times tilt factor. scale is YRangeDivPI for the
// square rows and YRangeDiv2 for the Mercator rows.
using RowOffsetFunction = std::int32_t (*)(double x, float scale);
std::int32_t SquareRowOffset(double x, float scale);
std::int32_t MercatorRowOffset(double x, float scale);

// Adds the circle's step to columns 0 to XRange / 2 - 1 of pipeline::World.
void RecordFault(const FaultCircle& circle, RowOffsetFunction row_offset, float scale);

}  // namespace terrain
