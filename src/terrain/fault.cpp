// Great-circle faults: three draws make a circle, and the circle leaves one
// +1 or -1 step in each column of the first half of the map.
#include "terrain/fault.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>

#include "pipeline/numeric.hpp"

namespace terrain {

using pipeline::Extended;
using pipeline::RoundToDouble;
using pipeline::RoundToFloat;
using pipeline::Trunc32;
using pipeline::WorldMap;

namespace {

constexpr float DrawScale = 2147483648.0f;  // 2^31: a draw over it lies in [0, 1)
constexpr double DrawCentre = 0.5;
// Columns whose step rows are all found before their cells change: the cell
// loads then overlap instead of each waiting for its column's arithmetic.
constexpr std::int32_t ColumnBlock = 256;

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
float ColumnSine(const WorldMap& World, std::int32_t P, std::int32_t i) {
    const std::int32_t index = World.XRange + P - i;
    const std::int32_t wrapped = index == 2 * World.XRange ? 0 : index;
    return World.SinIterPhi[static_cast<std::size_t>(wrapped)];
}

// A row of YRange (only for a huge tilt factor) is row 0 of column i + 1,
// which still lies inside the map.
std::int32_t& StepCell(WorldMap& World, std::int32_t i, std::int32_t row) {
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

// The steps of columns first to end - 1, with row_offsets(x, k) turning a
// block of the columns' arguments into their row offsets.
template <class RowOffsets>
void AddSteps(WorldMap& World, const FaultCircle& circle, std::int32_t first, std::int32_t end,
              RowOffsets row_offsets) {
    // YRangeDiv2 holds a whole number, so k + YRangeDiv2 is exact in any precision.
    const std::int32_t middle_row = Trunc32(static_cast<Extended>(World.YRangeDiv2));
    std::array<double, ColumnBlock> x;
    std::array<std::int32_t, ColumnBlock> k;
    for (std::int32_t block = first; block < end; block += ColumnBlock) {
        const auto count = static_cast<std::size_t>(std::min(ColumnBlock, end - block));
        for (std::size_t n = 0; n < count; ++n)
            x[n] = ColumnArgument(World, circle, block + static_cast<std::int32_t>(n));
        row_offsets(std::span<const double>(x.data(), count), std::span(k.data(), count));
        for (std::size_t n = 0; n < count; ++n) {
            const std::int32_t row = k[n] + middle_row;
            AddStep(StepCell(World, block + static_cast<std::int32_t>(n), row), circle.Side);
        }
    }
}

// A row offset function of one argument applied to a block of them.
template <class RowOffset>
auto EachArgument(RowOffset row_offset) {
    return [row_offset](std::span<const double> x, std::span<std::int32_t> k) {
        std::transform(x.begin(), x.end(), k.begin(), row_offset);
    };
}

// The rule that the literal-only build follows instead.
constexpr RowRule Literal(RowRule rule) {
    if (rule == RowRule::Square) return RowRule::LiteralSquare;
    if (rule == RowRule::Mercator) return RowRule::LiteralMercator;
    return rule;
}

}  // namespace

FaultDraws DrawFault(RandomSource& Random) {
    FaultDraws draws{};
    draws.r1 = terrain::rand(Random);
    draws.r2 = terrain::rand(Random);
    draws.r3 = terrain::rand(Random);
    return draws;
}

FaultCircle MakeFaultCircle(const FaultDraws& draws, std::int32_t XRange) {
    FaultCircle circle{};
    circle.Side = draws.r1 & 1;
    circle.A = DrawAngle(draws.r2);
    circle.B = DrawAngle(draws.r3);
    circle.G = TiltFactor(circle.A, circle.B);
    circle.P = PhaseOffset(circle.B, XRange);
    return circle;
}

// Two floats: the product is exact in double.
double ColumnArgument(const WorldMap& World, const FaultCircle& circle, std::int32_t i) {
    return static_cast<double>(ColumnSine(World, circle.P, i)) * static_cast<double>(circle.G);
}

FaultGenerator::FaultGenerator(WorldMap& world, RandomSource& random)
    : World(world), Random(random), SquareRows(world.YRangeDivPI) {}

void FaultGenerator::GenerateSquareWorldMap() {
    RecordFault(MakeFaultCircle(DrawFault(Random), World.XRange), RowRule::Square, 0,
                VisitedColumns());
}

void FaultGenerator::GenerateMercatorWorldMap() {
    RecordFault(MakeFaultCircle(DrawFault(Random), World.XRange), RowRule::Mercator, 0,
                VisitedColumns());
}

void FaultGenerator::RecordFault(const FaultCircle& circle, RowRule rule, std::int32_t first,
                                 std::int32_t end) {
    const float square_scale = World.YRangeDivPI;
    const float mercator_scale = World.YRangeDiv2;
    switch (pipeline::LiteralOnly ? Literal(rule) : rule) {
        case RowRule::Square:
            AddSteps(World, circle, first, end,
                     [this](std::span<const double> x, std::span<std::int32_t> k) {
                         SquareRows.RowOffsets(x, k);
                     });
            return;
        case RowRule::Mercator:
            AddSteps(World, circle, first, end,
                     [mercator_scale](std::span<const double> x, std::span<std::int32_t> k) {
                         FilteredMercatorRowOffsets(x, mercator_scale, k);
                     });
            return;
        case RowRule::LiteralSquare:
            AddSteps(World, circle, first, end, EachArgument([square_scale](double x) {
                         return SquareRowOffset(x, square_scale);
                     }));
            return;
        case RowRule::LiteralMercator:
            AddSteps(World, circle, first, end, EachArgument([mercator_scale](double x) {
                         return MercatorRowOffset(x, mercator_scale);
                     }));
            return;
    }
}

}  // namespace terrain
