// Great-circle faults: three draws make a circle, and the circle leaves one
// +1 or -1 step in each column of the first half of the map.
#include "terrain/fault.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>

#include "world/numeric.hpp"

namespace terrain {

using world::Extended;
using world::RoundToDouble;
using world::RoundToFloat;
using world::Trunc32;
using world::WorldMap;

namespace {

constexpr float DrawScale = 2147483648.0f;  // 2^31: a draw over it lies in [0, 1)
constexpr double DrawCentre = 0.5;
// Columns whose step rows are all found before their cells change: the cell
// loads then overlap instead of each waiting for its column's arithmetic.
constexpr std::int32_t ColumnBlock = 256;
// A thread applies every circle to a few of its columns before it moves on,
// about this many cells (64 KiB), so that they stay near its core.
constexpr std::int32_t CellsPerPass = 16384;
constexpr std::int32_t MinColumnsPerPass = 32;
// The circles a thread is started for at the least.
constexpr std::int64_t CirclesPerThread = 512;
// The first thread reports its progress every so many circles.
constexpr std::size_t CirclesPerReport = 256;

// Stored as float on purpose: the rounded angle decides the rows. The ends
// round to the floats just outside -pi/2 and +pi/2.
float DrawAngle(std::int32_t draw) {
    const Extended fraction = static_cast<Extended>(draw) / static_cast<Extended>(DrawScale);
    const Extended centred = fraction - static_cast<Extended>(DrawCentre);
    return RoundToFloat(centred * static_cast<Extended>(world::PI));
}

// tan(acos(cos A * cos B)); cos A, the product and the inclination are each
// held as a double, and the result is kept as a float, because these
// roundings pick the rows.
float TiltFactor(float A, float B) {
    const double cos_a = RoundToDouble(std::cos(static_cast<Extended>(A)));
    const Extended cos_b = std::cos(static_cast<Extended>(B));
    const double product = RoundToDouble(static_cast<Extended>(cos_a) * cos_b);
    const double inclination = RoundToDouble(world::Acos(product));
    return RoundToFloat(std::tan(static_cast<Extended>(inclination)));
}

// The column of the equator crossing: B spans one full turn of XRange columns.
std::int32_t PhaseOffset(float B, std::int32_t XRange) {
    const Extended columns_per_radian =
        static_cast<Extended>(XRange) / static_cast<Extended>(world::PI);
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

// The arguments of columns block to block + x.size() - 1. Their sines lie one
// after another downward in the table; only column 0's may need its wrap.
void ColumnArguments(const WorldMap& World, const FaultCircle& circle, std::int32_t block,
                     std::span<double> x) {
    const std::int32_t top = World.XRange + circle.P - block;
    std::size_t n = 0;
    if (top == 2 * World.XRange) {
        x[0] = ColumnArgument(World, circle, block);
        n = 1;
    }
    const float* sine = World.SinIterPhi.data() + top;
    const auto tilt = static_cast<double>(circle.G);
    for (; n < x.size(); ++n)
        x[n] = static_cast<double>(sine[-static_cast<std::ptrdiff_t>(n)]) * tilt;
}

// A row of YRange (only for a huge tilt factor) is row 0 of column i + 1,
// which still lies inside the map.
std::int32_t& StepCell(WorldMap& World, std::int32_t i, std::int32_t row) {
    const std::size_t column_start =
        static_cast<std::size_t>(i) * static_cast<std::size_t>(World.YRange);
    return World.WorldMapArray[column_start + static_cast<std::size_t>(row)];
}

std::int32_t StepOf(const FaultCircle& circle) { return circle.Side == 1 ? -1 : 1; }

// Without a branch on the cell, which mostly misses the cache: a branch on it
// would hold up the loads of the following cells.
void AddStep(std::int32_t& cell, std::int32_t step) {
    const std::int32_t keep = -static_cast<std::int32_t>(cell != world::NoStep);
    cell = (cell & keep) + step;
}

// The steps of columns first to end - 1, with row_offsets(x, k) turning a
// block of the columns' arguments into their row offsets; a step of column
// end - 1 into the next column goes to *edge unless edge is null.
template <class RowOffsets>
void AddSteps(WorldMap& World, const FaultCircle& circle, std::int32_t first, std::int32_t end,
              std::int32_t* edge, RowOffsets row_offsets) {
    // YRangeDiv2 holds a whole number, so k + YRangeDiv2 is exact in any precision.
    const std::int32_t middle_row = Trunc32(static_cast<Extended>(World.YRangeDiv2));
    const std::int32_t step = StepOf(circle);
    std::array<double, ColumnBlock> x;
    std::array<std::int32_t, ColumnBlock> k;
    for (std::int32_t block = first; block < end; block += ColumnBlock) {
        const auto count = static_cast<std::size_t>(std::min(ColumnBlock, end - block));
        ColumnArguments(World, circle, block, std::span(x.data(), count));
        row_offsets(std::span<const double>(x.data(), count), std::span(k.data(), count));
        const bool ends_range = edge != nullptr && block + static_cast<std::int32_t>(count) == end;
        const std::size_t inside = ends_range ? count - 1 : count;
        // The middle row of the block's first column, then one column on per step.
        std::int32_t* middle = &StepCell(World, block, middle_row);
        const auto column = static_cast<std::ptrdiff_t>(World.YRange);
        for (std::size_t n = 0; n < inside; ++n, middle += column) AddStep(middle[k[n]], step);
        if (inside == count) continue;
        const std::int32_t row = k[inside] + middle_row;
        AddStep(row == World.YRange ? *edge : StepCell(World, end - 1, row), step);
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

bool FaultGenerator::RecordFaults(std::span<const FaultCircle> circles, RowRule rule,
                                  const world::Execution& run) {
    const std::int32_t columns = VisitedColumns();
    const std::int32_t pass = std::max(MinColumnsPerPass, CellsPerPass / World.YRange);
    const auto faults = static_cast<std::int64_t>(circles.size());
    std::array<std::int32_t, world::MaxThreads> edges{};  // steps past each chunk's last column
    world::StageProgress progress(run.Reports, world::Stage::Faults);
    world::ForEachChunk(run, columns, [&](std::int32_t k, world::Chunk chunk) {
        const std::int64_t total = faults * (chunk.End - chunk.First);
        for (std::int32_t first = chunk.First; first < chunk.End; first += pass) {
            const std::int32_t end = std::min(first + pass, chunk.End);
            std::int32_t* edge = end == chunk.End ? &edges[static_cast<std::size_t>(k)] : nullptr;
            for (std::size_t n = 0; n < circles.size(); ++n) {
                if (n % CirclesPerReport == 0) {
                    const std::int64_t done = faults * (first - chunk.First) +
                                              static_cast<std::int64_t>(n) * (end - first);
                    if (!progress.GoOn(k, done, total)) return;
                }
                RecordFault(circles[n], rule, first, end, edge);
            }
        }
    });
    const std::int32_t chunks = world::ChunkCount(run.Threads, columns);
    for (std::int32_t k = 0; k < chunks; ++k) {
        // Row 0 never holds NoStep: its steps simply add up.
        World.Cell(world::ChunkOf(columns, chunks, k).End, 0) +=
            edges[static_cast<std::size_t>(k)];
    }
    return progress.Finish();
}

world::Result FaultGenerator::GenerateWorldMap(std::int32_t Iterations, RowRule rule,
                                               const world::Execution& run) {
    const auto count = static_cast<std::size_t>(Iterations);
    world::HeapBlock<FaultDraws> draws;
    world::HeapBlock<FaultCircle> circles;
    if (!draws.Allocate(count) || !circles.Allocate(count)) return world::Result::MapMemory;
    for (FaultDraws& fault : draws) fault = DrawFault(Random);
    // The draws follow one another; the circles made from them do not.
    const std::int32_t threads = world::ThreadsFor(run.Threads, Iterations, CirclesPerThread);
    world::ForEachChunk(run.Pool, threads, Iterations, [&](std::int32_t, world::Chunk chunk) {
        for (auto i = static_cast<std::size_t>(chunk.First); i < static_cast<std::size_t>(chunk.End);
             ++i)
            circles[i] = MakeFaultCircle(draws[i], World.XRange);
    });
    return RecordFaults(circles, rule, run) ? world::Result::Done : world::Result::Cancelled;
}

void FaultGenerator::RecordFault(const FaultCircle& circle, RowRule rule, std::int32_t first,
                                 std::int32_t end, std::int32_t* EdgeSteps) {
    const float square_scale = World.YRangeDivPI;
    const float mercator_scale = World.YRangeDiv2;
    switch (world::LiteralOnly ? Literal(rule) : rule) {
        case RowRule::Square:
            AddSteps(World, circle, first, end, EdgeSteps,
                     [this](std::span<const double> x, std::span<std::int32_t> k) {
                         SquareRows.RowOffsets(x, k);
                     });
            return;
        case RowRule::Mercator:
            AddSteps(World, circle, first, end, EdgeSteps,
                     [mercator_scale](std::span<const double> x, std::span<std::int32_t> k) {
                         FilteredMercatorRowOffsets(x, mercator_scale, k);
                     });
            return;
        case RowRule::LiteralSquare:
            AddSteps(World, circle, first, end, EdgeSteps, EachArgument([square_scale](double x) {
                         return SquareRowOffset(x, square_scale);
                     }));
            return;
        case RowRule::LiteralMercator:
            AddSteps(World, circle, first, end, EdgeSteps, EachArgument([mercator_scale](double x) {
                         return MercatorRowOffset(x, mercator_scale);
                     }));
            return;
    }
}

}  // namespace terrain
