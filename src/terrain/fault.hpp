// The fault generator: each fault cuts the planet along one random great
// circle and records it in the map as one height step per visited column.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "world/execution.hpp"
#include "world/result.hpp"
#include "world/world_map.hpp"
#include "terrain/random.hpp"
#include "terrain/row_offset.hpp"

namespace terrain {

// The three draws of one fault, in the order they are made.
struct FaultDraws {
    std::int32_t r1;  // bit 0 is the side bit
    std::int32_t r2;  // first angle
    std::int32_t r3;  // second angle, which also fixes the phase
};

FaultDraws DrawFault(RandomSource& Random);

// The great circle of one fault.
struct FaultCircle {
    std::int32_t Side;  // 1: every step is -1; 0: every step is +1
    float A;            // first angle, -pi/2 to +pi/2
    float B;            // second angle, -pi/2 to +pi/2
    float G;            // tilt factor: tangent of the inclination to the equator
    std::int32_t P;     // phase offset: column where the circle crosses the equator, 0 to XRange
};

FaultCircle MakeFaultCircle(const FaultDraws& draws, std::int32_t XRange);

// The tilt factor of the angles A and B evaluated literally in extended
// precision, and the same decided in double precision, or nothing where that
// is not certain.
float LiteralTiltFactor(float A, float B);
std::optional<float> DecideTiltFactor(float A, float B);

// x of the circle in column i (0 <= i < XRange / 2): the column's sine times
// the tilt factor, the argument of the row offset.
double ColumnArgument(const world::WorldMap& World, const FaultCircle& circle, std::int32_t i);

// How x becomes a row offset: the square rows (every projection but Mercator)
// are linear in the latitude, the Mercator rows proportional to the tangent of
// half the latitude. Square and Mercator decide in double precision where that
// is certain (in the literal-only build they are the literal rules).
enum class RowRule { Square, Mercator, LiteralSquare, LiteralMercator };

// The lanes the rows of neighbouring columns are decided in: the widest the
// processor has (four with AVX2), or the two that every target has. Both give
// the same cells.
enum class RowLanes { Widest, Portable };

// The faults of one map. It keeps references to the map and the random source
// and the map's row tables, made when first needed; the map must be set up
// before and keep its size while the generator lives.
class FaultGenerator {
public:
    FaultGenerator(world::WorldMap& World, RandomSource& Random,
                   RowLanes lanes = RowLanes::Widest);

    // One fault with rows linear in the latitude (every projection but Mercator).
    void GenerateSquareWorldMap();
    // One fault with rows proportional to the tangent of half the latitude.
    void GenerateMercatorWorldMap();

    // Number of visited columns, XRange / 2.
    std::int32_t VisitedColumns() const { return World.XRange / 2; }

    // Adds the circle's step to the visited columns first to end - 1
    // (0 <= first <= end <= VisitedColumns()). A step row of YRange is row 0
    // of the next column, so column end can receive a step in row 0; with
    // EdgeSteps given, that step is added to *EdgeSteps instead, so that
    // column end may belong to another thread (only the sum of the steps in a
    // row 0 cell matters).
    void RecordFault(const FaultCircle& circle, RowRule rule, std::int32_t first,
                     std::int32_t end, std::int32_t* EdgeSteps = nullptr);
    // The same for every circle of circles: the cells of RecordFault for each
    // in turn, recorded a few columns at a time with every circle so that
    // their cells stay near the core.
    void RecordFaults(std::span<const FaultCircle> circles, RowRule rule, std::int32_t first,
                      std::int32_t end, std::int32_t* EdgeSteps = nullptr);

    // Records circles over every visited column: the same cells as
    // RecordFault(circle, rule, 0, VisitedColumns()) for each in turn. The
    // columns are split among run's threads, each applying every circle to
    // its own columns. Reports Stage::Faults; false when the run is to stop,
    // which leaves the map incomplete.
    bool RecordFaults(std::span<const FaultCircle> circles, RowRule rule,
                      const world::Execution& run);
    // Iterations faults from the random source: the map that many calls of
    // GenerateSquareWorldMap (RowRule::Square) or GenerateMercatorWorldMap
    // (RowRule::Mercator) make. The circles are drawn first, since the draws
    // do not depend on the map, and made from their draws in run's threads.
    // MapMemory when memory for them is short, Cancelled when the run is to
    // stop.
    world::Result GenerateWorldMap(std::int32_t Iterations, RowRule rule,
                                   const world::Execution& run);

private:
    // The table of rule's rows, made the first time; null for the literal rules.
    const RowTable* TableOf(RowRule rule);
    // The steps of circles in columns first to end - 1 with rows of shape,
    // decided from table, or all literal without one.
    void Record(const RowTable* table, RowShape shape, std::span<const FaultCircle> circles,
                std::int32_t first, std::int32_t end, std::int32_t* EdgeSteps) const;

    world::WorldMap& World;
    RandomSource& Random;
    std::optional<RowTable> SquareRows;    // for YRangeDivPI, once needed
    std::optional<RowTable> MercatorRows;  // for YRangeDiv2, once needed
    bool Wide;                             // rows decided in the widest lanes
};

}  // namespace terrain
