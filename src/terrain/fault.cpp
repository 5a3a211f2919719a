// Great-circle faults: three draws make a circle, and the circle leaves one
// +1 or -1 step in each column of the first half of the map.
#include "terrain/fault.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "pipeline/numeric.hpp"
#include "pipeline/world_map.hpp"
#include "terrain/random.hpp"
#include "terrain/row_offset.hpp"

namespace terrain {

using pipeline::Extended;
using pipeline::RoundToDouble;
using pipeline::RoundToFloat;
using pipeline::Trunc32;
using pipeline::World;

namespace {

constexpr float DrawScale = 2147483648.0f;  // 2^31: a draw over it lies in [0, 1)
constexpr double DrawCentre = 0.5;
constexpr double HalfAngleDivisor = 2.0;
// Columns whose step rows are all found before their cells change: the cell
// loads then overlap instead of each waiting for its column's arithmetic.
constexpr std::int32_t ColumnBlock = 256;

FaultDraws DrawFault() {
    FaultDraws draws{};
    draws.r1 = terrain::rand();
    draws.r2 = terrain::rand();
    draws.r3 = terrain::rand();
    return draws;
}

// Stored as float on purpose: the rounded angle decides the rows. The ends
// round to the floats just outside -pi/2 and +pi/2.
float DrawAngle(std::int32_t draw) {
    const Extended fraction = static_cast<Extended>(draw) / static_cast<Extended>(DrawScale);
    const Extended centred = fraction - static_cast<Extended>(DrawCentre);
    return RoundToFloat(centred * static_cast<Extended>(pipeline::PI));
}

// tan(acos(cos A * cos B)); cos A, the product and the inclination are each
// held as a double, and the result is kept as a float, because these
// roundings pick the rows.
float TiltFactor(float A, float B) {
    const double cos_a = RoundToDouble(std::cos(static_cast<Extended>(A)));
    const Extended cos_b = std::cos(static_cast<Extended>(B));
    const double product = RoundToDouble(static_cast<Extended>(cos_a) * cos_b);
    const double inclination = RoundToDouble(pipeline::Acos(product));
    return RoundToFloat(std::tan(static_cast<Extended>(inclination)));
}

// The column of the equator crossing: B spans one full turn of XRange columns.
std::int32_t PhaseOffset(float B, std::int32_t XRange) {
    const Extended columns_per_radian =
        static_cast<Extended>(XRange) / static_cast<Extended>(pipeline::PI);
    const Extended shift = columns_per_radian * static_cast<Extended>(B);
    return Trunc32(static_cast<Extended>(XRange / 2) - shift);
}

// sin(2 pi (P - i) / XRange) from the doubled table. Only column 0 with
// P = XRange reads one past the end, which stands for entry 0.
float ColumnSine(std::int32_t P, std::int32_t i) {
    const std::int32_t index = World.XRange + P - i;
    const std::int32_t wrapped = index == 2 * World.XRange ? 0 : index;
    return World.SinIterPhi[static_cast<std::size_t>(wrapped)];
}

// x of column i: the column's sine times the tilt factor. Two floats: the
// product is exact in double.
double ColumnArgument(const FaultCircle& circle, std::int32_t i) {
    return static_cast<double>(ColumnSine(circle.P, i)) * static_cast<double>(circle.G);
}

// A row of YRange (only for a huge tilt factor) is row 0 of column i + 1,
// which still lies inside the map.
std::int32_t& StepCell(std::int32_t i, std::int32_t row) {
    const std::size_t column_start =
        static_cast<std::size_t>(i) * static_cast<std::size_t>(World.YRange);
    return World.WorldMapArray[column_start + static_cast<std::size_t>(row)];
}

// Without a branch on the cell, which mostly misses the cache: a branch on it
// would hold up the loads of the following cells.
void AddStep(std::int32_t& cell, std::int32_t Side) {
    const std::int32_t step = Side == 1 ? -1 : 1;
    const std::int32_t keep = -static_cast<std::int32_t>(cell != pipeline::NoStep);
    cell = (cell & keep) + step;
}

}  // namespace

FaultCircle MakeFaultCircle(const FaultDraws& draws, std::int32_t XRange) {
    FaultCircle circle{};
    circle.Side = draws.r1 & 1;
    circle.A = DrawAngle(draws.r2);
    circle.B = DrawAngle(draws.r3);
    circle.G = TiltFactor(circle.A, circle.B);
    circle.P = PhaseOffset(circle.B, XRange);
    return circle;
}

std::int32_t SquareRowOffset(double x, float scale) {
    return Trunc32(pipeline::Atan(x) * static_cast<Extended>(scale));
}

std::int32_t MercatorRowOffset(double x, float scale) {
    const Extended half_latitude = pipeline::Atan(x) / static_cast<Extended>(HalfAngleDivisor);
    return Trunc32(std::tan(half_latitude) * static_cast<Extended>(scale));
}

void RecordFault(const FaultCircle& circle, RowOffsetFunction row_offset, float scale) {
    const std::int32_t columns = World.XRange / 2;
    // YRangeDiv2 holds a whole number, so k + YRangeDiv2 is exact in any precision.
    const std::int32_t middle_row = Trunc32(static_cast<Extended>(World.YRangeDiv2));
    std::array<std::int32_t, ColumnBlock> rows;
    for (std::int32_t first = 0; first < columns; first += ColumnBlock) {
        const std::int32_t count = std::min(ColumnBlock, columns - first);
        for (std::int32_t n = 0; n < count; ++n) {
            const std::int32_t k = row_offset(ColumnArgument(circle, first + n), scale);
            rows[static_cast<std::size_t>(n)] = k + middle_row;
        }
        for (std::int32_t n = 0; n < count; ++n)
            AddStep(StepCell(first + n, rows[static_cast<std::size_t>(n)]), circle.Side);
    }
}

void GenerateSquareWorldMap() {
    RowOffsetFunction row_offset = FilteredSquareRowOffset;
    if constexpr (pipeline::LiteralOnly) row_offset = SquareRowOffset;
    RecordFault(MakeFaultCircle(DrawFault(), World.XRange), row_offset, World.YRangeDivPI);
}

void GenerateMercatorWorldMap() {
    RowOffsetFunction row_offset = FilteredMercatorRowOffset;
    if constexpr (pipeline::LiteralOnly) row_offset = MercatorRowOffset;
    RecordFault(MakeFaultCircle(DrawFault(), World.XRange), row_offset, World.YRangeDiv2);
}

}  // namespace terrain
