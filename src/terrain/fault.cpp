// Great-circle faults: three draws make a circle, and the circle leaves one
// +1 or -1 step in each column of the first half of the map.
#include "terrain/fault.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>

#include "terrain/row_lanes.hpp"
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
// Neighbouring columns whose rows are found side by side for each circle:
// their cells stay near the core while every circle passes.
constexpr std::size_t GroupColumns = 8;
// A thread reports its progress every so many columns, each with every circle.
constexpr std::int32_t ColumnsPerReport = 16;
// The circles a thread is started for at the least.
constexpr std::int64_t CirclesPerThread = 512;

// Stored as float on purpose: the rounded angle decides the rows. The ends
// round to the floats just outside -pi/2 and +pi/2.
float DrawAngle(std::int32_t draw) {
    const Extended fraction = static_cast<Extended>(draw) / static_cast<Extended>(DrawScale);
    const Extended centred = fraction - static_cast<Extended>(DrawCentre);
    return RoundToFloat(centred * static_cast<Extended>(world::PI));
}

// The tilt factor decided in double precision where that is certain, else
// evaluated literally.
float TiltFactor(float A, float B) {
    if constexpr (!world::LiteralOnly) {
        if (const std::optional<float> decided = DecideTiltFactor(A, B)) [[likely]]
            return *decided;
    }
    return LiteralTiltFactor(A, B);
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

// A row of YRange (only for a huge tilt factor) is row 0 of column i + 1,
// which still lies inside the map.
std::int32_t& StepCell(WorldMap& World, std::int32_t i, std::int32_t row) {
    const std::size_t column_start =
        static_cast<std::size_t>(i) * static_cast<std::size_t>(World.YRange);
    return World.WorldMapArray[column_start + static_cast<std::size_t>(row)];
}

std::int32_t StepOf(const FaultCircle& circle) { return circle.Side == 1 ? -1 : 1; }

// Without a branch on the cell, whose value is as good as random: a branch
// on it would hold up the loads of the following cells.
void AddStep(std::int32_t& cell, std::int32_t step) {
    const std::int32_t keep = -static_cast<std::int32_t>(cell != world::NoStep);
    cell = (cell & keep) + step;
}

// YRangeDiv2 holds a whole number, so k + YRangeDiv2 is exact in any precision.
std::int32_t MiddleRow(const WorldMap& World) {
    return Trunc32(static_cast<Extended>(World.YRangeDiv2));
}

// The steps of circles in column i, with rows.One(x) giving the row offsets;
// one into the next column goes to *edge unless edge is null.
template <class Rows>
void AddColumnSteps(WorldMap& World, std::span<const FaultCircle> circles, std::int32_t i,
                    std::int32_t* edge, const Rows& rows) {
    const std::int32_t middle_row = MiddleRow(World);
    std::int32_t* const middle = &StepCell(World, i, middle_row);
    for (const FaultCircle& circle : circles) {
        const std::int32_t k = rows.One(ColumnArgument(World, circle, i));
        const bool beyond = edge != nullptr && k + middle_row == World.YRange;
        AddStep(beyond ? *edge : middle[k], StepOf(circle));
    }
}

// The steps of circles in the visited columns first to end - 1, a group of
// columns at a time with every circle (rows.AddGroup), so that their cells
// stay near the core; a step of column end - 1 into the next column goes to
// *edge unless edge is null. Column 0, whose sine may wrap, the last column
// with an edge and the columns short of a whole group go one at a time.
template <class Rows>
void AddSteps(WorldMap& World, std::span<const FaultCircle> circles, std::int32_t first,
              std::int32_t end, std::int32_t* edge, const Rows& rows) {
    const auto group = static_cast<std::int32_t>(GroupColumns);
    const std::int32_t inside = edge != nullptr && first < end ? end - 1 : end;
    std::int32_t i = first;
    if (i == 0 && i < inside) AddColumnSteps(World, circles, i++, nullptr, rows);
    for (; i + group <= inside; i += group) rows.AddGroup(World, circles, i);
    for (; i < inside; ++i) AddColumnSteps(World, circles, i, nullptr, rows);
    if (inside < end) AddColumnSteps(World, circles, end - 1, edge, rows);
}

// Where the steps of a group of columns go: offsets from the middle row of
// its first column.
using Cells = std::array<std::ptrdiff_t, GroupColumns>;

// What the group loop of g (g >= 1, all visited) needs: the middle row of
// its first column, the columns' length, and the sine of column g for P = 0.
// The sines of the columns of a circle lie one after another downward in the
// table, inside it.
struct Group {
    std::int32_t* Middle;
    std::ptrdiff_t Column;
    const float* Sines;
};

Group GroupOf(WorldMap& World, std::int32_t g) {
    return {&StepCell(World, g, MiddleRow(World)), static_cast<std::ptrdiff_t>(World.YRange),
            World.SinIterPhi.data() + (World.XRange - g)};
}

// The cells of a circle's steps in a group from table.RowOffset, column by
// column: for a circle with a row that the lanes found uncertain.
[[gnu::noinline]] Cells CheckedCells(const RowTable& table, const float* sine, double tilt,
                                     std::ptrdiff_t column) {
    Cells at;
    for (std::size_t n = 0; n < GroupColumns; ++n) {
        const auto lane = static_cast<std::ptrdiff_t>(n);
        at[n] = lane * column + table.RowOffset(static_cast<double>(sine[-lane]) * tilt);
    }
    return at;
}

void AddGroupStep(const Group& group, const Cells& at, std::int32_t step) {
    for (std::size_t n = 0; n < GroupColumns; ++n) AddStep(group.Middle[at[n]], step);
}

// Rows evaluated literally, one column at a time.
struct LiteralRows {
    RowShape Shape;
    float Scale;

    std::int32_t One(double x) const { return LiteralRowOffset(Shape, x, Scale); }
    void AddGroup(WorldMap& World, std::span<const FaultCircle> circles, std::int32_t g) const {
        for (std::size_t n = 0; n < GroupColumns; ++n)
            AddColumnSteps(World, circles, g + static_cast<std::int32_t>(n), nullptr, *this);
    }
};

// Rows decided from the table, the group's columns side by side in scalar
// lanes.
struct TableRows {
    const RowTable& Table;
    const RowTable::Bounds& Bounds;

    std::int32_t One(double x) const { return Table.RowOffset(x); }
    void AddGroup(WorldMap& World, std::span<const FaultCircle> circles, std::int32_t g) const {
        const Group group = GroupOf(World, g);
        const RowLookup lookup = LookupOf(Bounds);
        for (const FaultCircle& circle : circles) {
            const float* const sine = group.Sines + circle.P;
            const auto tilt = static_cast<double>(circle.G);
            Cells at;
            int uncertain = 0;
            for (std::size_t n = 0; n < GroupColumns; ++n) {
                const auto lane = static_cast<std::ptrdiff_t>(n);
                const double x = static_cast<double>(sine[-lane]) * tilt;
                at[n] = lane * group.Column +
                        DecideRow(lookup, x, FaultBucketOf(lookup, std::fabs(x)), uncertain);
            }
            if (uncertain != 0) [[unlikely]]
                at = CheckedCells(Table, sine, tilt, group.Column);
            AddGroupStep(group, at, StepOf(circle));
        }
    }
};

#if BRENMOOR_WIDE_LANES
// The same in AVX2 lanes, four columns at a time.
struct WideTableRows {
    const RowTable& Table;
    const RowTable::Bounds& Bounds;

    std::int32_t One(double x) const { return Table.RowOffset(x); }
    [[gnu::target("avx2")]] void AddGroup(WorldMap& World, std::span<const FaultCircle> circles,
                                          std::int32_t g) const {
        const Group group = GroupOf(World, g);
        const WideLanes lanes(LookupOf(Bounds), group.Column);
        for (const FaultCircle& circle : circles) {
            const float* const sine = group.Sines + circle.P;
            const auto tilt = static_cast<double>(circle.G);
            Cells at;
            const bool certain = lanes.Decide(sine, tilt, 0, at.data()) &
                                 lanes.Decide(sine - WideLanes::Lanes, tilt, 1, at.data() + 4);
            if (!certain) [[unlikely]]
                at = CheckedCells(Table, sine, tilt, group.Column);
            AddGroupStep(group, at, StepOf(circle));
        }
    }
};
static_assert(GroupColumns == 2 * WideLanes::Lanes);

bool HasWideLanes() { return __builtin_cpu_supports("avx2") != 0; }
#else
bool HasWideLanes() { return false; }
#endif

// The rule that the literal-only build follows instead.
constexpr RowRule Literal(RowRule rule) {
    if (rule == RowRule::Square) return RowRule::LiteralSquare;
    if (rule == RowRule::Mercator) return RowRule::LiteralMercator;
    return rule;
}

RowShape ShapeOf(RowRule rule) {
    return rule == RowRule::Square || rule == RowRule::LiteralSquare ? RowShape::Square
                                                                     : RowShape::Mercator;
}

bool Decided(RowRule rule) { return rule == RowRule::Square || rule == RowRule::Mercator; }

float ScaleOf(const WorldMap& World, RowShape shape) {
    return shape == RowShape::Square ? World.YRangeDivPI : World.YRangeDiv2;
}

}  // namespace

// tan(acos(cos A * cos B)); cos A, the product and the inclination are each
// held as a double, and the result is kept as a float, because these
// roundings pick the rows.
float LiteralTiltFactor(float A, float B) {
    const double cos_a = RoundToDouble(std::cos(static_cast<Extended>(A)));
    const Extended cos_b = std::cos(static_cast<Extended>(B));
    const double product = RoundToDouble(static_cast<Extended>(cos_a) * cos_b);
    const double inclination = RoundToDouble(world::Acos(product));
    return RoundToFloat(std::tan(static_cast<Extended>(inclination)));
}

// With u = 2^-53 and each double cos, acos and tan granted 2 ulps (4u; glibc's
// and musl's are within 1), each extended one far less: the product differs
// from the literal one by at most 12u relative (cos A 4u against its nearest
// double, cos B 4u, the two roundings of the products); the inclination then
// by ka 12u + 5u, ka = |p| / (sqrt(1 - p^2) acos p) being acos's condition,
// and the tangent by kt (ka 12u + 5u) + 4u, kt = 2i / sin 2i being tan's.
// Twice that, and the rounding of the interval's ends, make the band; where
// the whole band rounds to one float, that is the literal value. The band is
// wide near a product of 0 or 1 (tilts near 0 or infinity): literal there.
std::optional<float> DecideTiltFactor(float A, float B) {
    constexpr double U = 0x1p-53;
    constexpr double Widest = 0x1p-30;  // wider bands decide nothing
    const double product = std::cos(static_cast<double>(A)) * std::cos(static_cast<double>(B));
    const double magnitude = std::fabs(product);
    if (!(magnitude > 0.0 && magnitude < 1.0)) return std::nullopt;
    const double inclination = std::acos(product);
    const double tilt = std::tan(inclination);
    const double ka = magnitude / (std::sqrt((1.0 - magnitude) * (1.0 + magnitude)) * inclination);
    const double kt = 2.0 * inclination / std::fabs(std::sin(2.0 * inclination));
    const double band = 2.0 * (kt * (ka * 12.0 * U + 5.0 * U) + 4.0 * U) + 4.0 * U;
    if (!(band < Widest)) return std::nullopt;
    const float low = RoundToFloat(tilt - std::fabs(tilt) * band);
    const float high = RoundToFloat(tilt + std::fabs(tilt) * band);
    if (low != high) return std::nullopt;
    return low;
}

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

FaultGenerator::FaultGenerator(WorldMap& world, RandomSource& random, RowLanes lanes)
    : World(world), Random(random), Wide(lanes == RowLanes::Widest && HasWideLanes()) {}

const RowTable* FaultGenerator::TableOf(RowRule rule) {
    if (world::LiteralOnly || !Decided(rule)) return nullptr;
    std::optional<RowTable>& table = ShapeOf(rule) == RowShape::Square ? SquareRows : MercatorRows;
    if (!table) table.emplace(ShapeOf(rule), ScaleOf(World, ShapeOf(rule)));
    return &*table;
}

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
    const auto faults = static_cast<std::int64_t>(circles.size());
    std::array<std::int32_t, world::MaxThreads> edges{};  // steps past each chunk's last column
    world::StageProgress progress(run.Reports, world::Stage::Faults);
    const RowTable* table = TableOf(rule);  // made here, read by every thread
    world::ForEachChunk(run, columns, [&](std::int32_t k, world::Chunk chunk) {
        const std::int64_t total = faults * (chunk.End - chunk.First);
        for (std::int32_t first = chunk.First; first < chunk.End; first += ColumnsPerReport) {
            if (!progress.GoOn(k, faults * (first - chunk.First), total)) return;
            const std::int32_t end = std::min(first + ColumnsPerReport, chunk.End);
            std::int32_t* edge = end == chunk.End ? &edges[static_cast<std::size_t>(k)] : nullptr;
            Record(table, ShapeOf(rule), circles, first, end, edge);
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
    RecordFaults(std::span(&circle, 1), rule, first, end, EdgeSteps);
}

void FaultGenerator::RecordFaults(std::span<const FaultCircle> circles, RowRule rule,
                                  std::int32_t first, std::int32_t end, std::int32_t* EdgeSteps) {
    Record(TableOf(rule), ShapeOf(rule), circles, first, end, EdgeSteps);
}

void FaultGenerator::Record(const RowTable* table, RowShape shape,
                            std::span<const FaultCircle> circles, std::int32_t first,
                            std::int32_t end, std::int32_t* EdgeSteps) const {
    const RowTable::Bounds* bounds = table != nullptr ? table->Table() : nullptr;
    if (bounds == nullptr) {
        AddSteps(World, circles, first, end, EdgeSteps, LiteralRows{shape, ScaleOf(World, shape)});
        return;
    }
#if BRENMOOR_WIDE_LANES
    if (Wide) {
        AddSteps(World, circles, first, end, EdgeSteps, WideTableRows{*table, *bounds});
        return;
    }
#endif
    AddSteps(World, circles, first, end, EdgeSteps, TableRows{*table, *bounds});
}

}  // namespace terrain
