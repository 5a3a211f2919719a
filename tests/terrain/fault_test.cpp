// Great-circle faults: the circles made from given draws, the cells one fault
// changes, and the rule of one step per visited column.
#include "terrain/fault.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "world/world_map.hpp"
#include "terrain/random.hpp"
#include "support/test_cases.hpp"

namespace {

using testsupport::CaseName;

using terrain::FaultDraws;
using terrain::RowRule;

constexpr std::int32_t Level = 1073741824;  // a draw that gives the angle 0

bool IsMercator(std::int32_t projection) { return projection == 1; }

// The rows the program uses for the projection: decided, and literal.
std::array<RowRule, 2> RulesOf(std::int32_t projection) {
    if (IsMercator(projection)) return {RowRule::Mercator, RowRule::LiteralMercator};
    return {RowRule::Square, RowRule::LiteralSquare};
}

world::WorldMap MakeMap(std::int32_t height, std::int32_t projection) {
    world::WorldMap world;
    EXPECT_EQ(world::SetUpWorldMap(world, world::SizeMap(height, world::ProjectionType{projection})),
              world::Result::Done);
    return world;
}

// A map of one height and projection with its own random source and faults.
struct Planet {
    Planet(std::int32_t height, std::int32_t projection)
        : World(MakeMap(height, projection)), Mercator(IsMercator(projection)) {}

    // One fault the way the program makes it.
    void Fault() {
        if (Mercator)
            Faults.GenerateMercatorWorldMap();
        else
            Faults.GenerateSquareWorldMap();
    }
    // One fault from given draws, over every visited column.
    void MakeFault(const FaultDraws& draws, RowRule rule) {
        Faults.RecordFault(terrain::MakeFaultCircle(draws, World.XRange), rule, 0,
                           Faults.VisitedColumns());
    }
    std::vector<std::int32_t> Cells() const {
        return {World.WorldMapArray.begin(), World.WorldMapArray.end()};
    }

    world::WorldMap World;
    bool Mercator;
    terrain::RandomSource Random;
    terrain::FaultGenerator Faults{World, Random};
};

struct Cell {
    std::int32_t col, row, value;
    bool operator==(const Cell&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Cell& c) {
    return out << "(" << c.col << "," << c.row << ")=" << c.value;
}

// The cells whose content differs from before, in map order.
std::vector<Cell> ChangedCells(const Planet& planet, const std::vector<std::int32_t>& before) {
    const world::WorldMap& world = planet.World;
    std::vector<Cell> changed;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (world.WorldMapArray[i] == before[i]) continue;
        const auto rows = static_cast<std::size_t>(world.YRange);
        changed.push_back({static_cast<std::int32_t>(i / rows), static_cast<std::int32_t>(i % rows),
                           world.WorldMapArray[i]});
    }
    return changed;
}

// Steps of one value in one row of consecutive columns.
struct CellRun {
    std::int32_t first_col, last_col, row, value;  // value 0 ends the list
};
using CellRuns = std::array<CellRun, 3>;

std::vector<Cell> Expand(const CellRuns& runs) {
    std::vector<Cell> cells;
    for (const CellRun& run : runs) {
        if (run.value == 0) break;
        for (std::int32_t col = run.first_col; col <= run.last_col; ++col)
            cells.push_back({col, run.row, run.value});
    }
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        return a.col != b.col ? a.col < b.col : a.row < b.row;
    });
    return cells;
}

// Circles.

struct CircleCase {
    const char* name;
    FaultDraws draws;
    std::int32_t XRange;
    std::int32_t Side;
    float A, B, G;
    std::int32_t P;
};

// Values beyond the reference faults were cross-checked with an mpmath model
// that rounds every step as the generator does.
constexpr std::array<CircleCase, 10> CircleCases{{
    // The two faults after srand(1): the reference angles and tilt factors,
    // to eight digits (each names one float), phase offsets for 16 and 12 columns.
    {"FirstReferenceSquare", {262236772, 208042609, 800207362}, 16, 0,
     -1.2664471f, -0.40015852f, 3.4824817f, 10},
    {"FirstReferenceMercator", {262236772, 208042609, 800207362}, 12, 0,
     -1.2664471f, -0.40015852f, 3.4824817f, 7},
    {"SecondReferenceSquare", {428428949, 47718728, 1793958355}, 16, 1,
     -1.5009878f, 1.0536178f, 28.978855f, 2},
    {"SecondReferenceMercator", {428428949, 47718728, 1793958355}, 12, 1,
     -1.5009878f, 1.0536178f, 28.978855f, 1},
    // A = B = 0: the equator, crossing half a turn on.
    {"Equator", {0, Level, Level}, 16, 0, 0.0f, 0.0f, 0.0f, 8},
    // Draw 0 gives the float just below -pi/2, whose cosine is -4.37e-8: the
    // tilt factor is -1/4.37e-8 and B spans a hair more than half a turn.
    {"LowestSecondDraw", {1, Level, 0}, 16, 1,
     0.0f, -1.5707963705062866f, -2.2877332e7f, 16},
    // (10 / 2^31 - 0.5) pi is still nearer -1.5707963705 than -1.5707962513.
    {"LastDrawOfTheLowEnd", {0, Level, 10}, 16, 0,
     0.0f, -1.5707963705062866f, -2.2877332e7f, 16},
    // Draw 11 rounds to the next float, whose cosine is +7.55e-8.
    {"FirstDrawPastTheLowEnd", {0, Level, 11}, 16, 0,
     0.0f, -1.5707962512969971f, 13245402.0f, 15},
    // With an odd width the extreme angle gives at most XRange - 1.
    {"LowestSecondDrawOddWidth", {0, Level, 0}, 9, 0,
     0.0f, -1.5707963705062866f, -2.2877332e7f, 8},
    // The largest draw gives the float just above +pi/2; B = 0 keeps P in the middle.
    {"HighestFirstDraw", {0, 2147483647, Level}, 16, 0,
     1.5707963705062866f, 0.0f, -2.2877332e7f, 8},
}};

// Tilt factors decided in double precision: the literal ones wherever they
// decide, from uniform draws (hardly one left undecided) and from draws near
// the ends of the range (steep circles, many left to the literal value), and
// draws near the middle (tilts near 0).
TEST(DecideTiltFactor, GivesTheLiteralTiltFactorWhereverItDecides) {
    std::mt19937 engine(25);
    const auto draw = [&] { return static_cast<std::int32_t>(engine() >> 1); };
    // A draw within spread of centre, which is at least spread inside the range.
    const auto near = [&](std::int32_t centre, std::int32_t spread) {
        return centre - spread + static_cast<std::int32_t>(engine() % static_cast<unsigned>(2 * spread));
    };
    std::int64_t undecided_uniform = 0;
    constexpr std::int32_t Circles = 200000;
    for (std::int32_t n = 0; n < Circles; ++n) {
        FaultDraws draws{0, draw(), draw()};
        if (n % 4 == 1) draws.r3 = n % 8 == 1 ? near(4096, 4096) : near(2147483647 - 4096, 4096);
        if (n % 4 == 2) draws.r2 = near(2147483647 - 4096, 4096);
        if (n % 4 == 3) draws = {0, near(Level, 20000), near(Level, 20000)};
        const terrain::FaultCircle circle = terrain::MakeFaultCircle(draws, 16);
        const std::optional<float> decided = terrain::DecideTiltFactor(circle.A, circle.B);
        if (decided) {
            ASSERT_EQ(*decided, terrain::LiteralTiltFactor(circle.A, circle.B))
                << draws.r2 << " " << draws.r3;
        } else if (n % 4 == 0) {
            ++undecided_uniform;
        }
        EXPECT_EQ(circle.G, terrain::LiteralTiltFactor(circle.A, circle.B)) << draws.r2 << " " << draws.r3;
    }
    EXPECT_LE(undecided_uniform, Circles / 4 / 1000);
}

class MakeFaultCircleCase : public testing::TestWithParam<CircleCase> {};

TEST_P(MakeFaultCircleCase, GivesTheExpectedCircle) {
    const CircleCase& c = GetParam();
    const terrain::FaultCircle circle = terrain::MakeFaultCircle(c.draws, c.XRange);
    EXPECT_EQ(circle.Side, c.Side);
    EXPECT_EQ(circle.A, c.A);
    EXPECT_EQ(circle.B, c.B);
    EXPECT_EQ(circle.G, c.G);
    EXPECT_EQ(circle.P, c.P);
}

INSTANTIATE_TEST_SUITE_P(Draws, MakeFaultCircleCase, testing::ValuesIn(CircleCases),
                         CaseName<CircleCase>);

TEST(MakeFaultCircle, BothAnglesExtremeGiveTheLargestTiltFactor) {
    // cos A * cos B = 1.9e-15; the acos rounded to double and then tan give
    // about 5.44e14 (without the rounding to double it would be 5.23e14).
    const terrain::FaultCircle circle = terrain::MakeFaultCircle({0, 0, 0}, 16);
    EXPECT_NEAR(circle.G, 5.44e14f, 0.005e14f);
    EXPECT_EQ(circle.P, 16);
}

// The reference faults through the public generators: 16 x 8 square and
// 12 x 8 Mercator maps, two faults after srand(1).

struct ReferenceRun {
    const char* name;
    std::int32_t projection;
    std::array<std::int32_t, 8> first_rows;   // +1 in each visited column
    std::array<std::int32_t, 8> second_rows;  // -1 in each visited column
};

constexpr std::array<ReferenceRun, 2> ReferenceRuns{{
    // 16 x 8, 8 visited columns; column 2 gets +1 and -1 in row 4 and holds 0.
    {"Square", 0, {1, 2, 4, 6, 7, 7, 7, 7}, {7, 7, 4, 1, 1, 1, 1, 1}},
    // 12 x 8, 6 visited columns; column 1 gets +1 and -1 in row 4.
    {"Mercator", 1, {2, 4, 6, 6, 7, 6}, {7, 4, 1, 1, 1, 1}},
}};

class GenerateWorldMap : public testing::TestWithParam<ReferenceRun> {};

TEST_P(GenerateWorldMap, TwoFaultsAfterSeedOneGiveTheReferenceRows) {
    const ReferenceRun& reference = GetParam();
    Planet planet(8, reference.projection);
    std::vector<std::int32_t> expected = planet.Cells();
    const auto add = [&](std::int32_t col, std::int32_t row, std::int32_t step) {
        std::int32_t& cell = expected[planet.World.CellIndex(col, row)];
        cell = (cell == world::NoStep ? 0 : cell) + step;
    };
    terrain::srand(planet.Random, 1);

    planet.Fault();
    for (std::int32_t col = 0; col < planet.World.XRange / 2; ++col)
        add(col, reference.first_rows[static_cast<std::size_t>(col)], 1);
    EXPECT_EQ(planet.Cells(), expected);

    planet.Fault();
    for (std::int32_t col = 0; col < planet.World.XRange / 2; ++col)
        add(col, reference.second_rows[static_cast<std::size_t>(col)], -1);
    EXPECT_EQ(planet.Cells(), expected);
}

INSTANTIATE_TEST_SUITE_P(SeedOne, GenerateWorldMap, testing::ValuesIn(ReferenceRuns),
                         CaseName<ReferenceRun>);

// Two planets of different sizes whose faults are interleaved get the maps
// they get alone: a generator works only on its own map and random source.
TEST(FaultGenerator, PlanetsMadeTogetherMatchPlanetsMadeAlone) {
    Planet square(40, 0);
    Planet mercator(33, 1);
    terrain::srand(square.Random, 7);
    terrain::srand(mercator.Random, 8);
    for (int n = 0; n < 50; ++n) {
        square.Fault();
        mercator.Fault();
    }
    for (Planet* together : {&square, &mercator}) {
        Planet alone(together->World.YRange, together->Mercator ? 1 : 0);
        terrain::srand(alone.Random, together->Mercator ? 8 : 7);
        for (int n = 0; n < 50; ++n) alone.Fault();
        EXPECT_EQ(alone.Cells(), together->Cells());
    }
}

// Cells changed by chosen draws.

struct StepCase {
    const char* name;
    std::int32_t height, projection;
    FaultDraws draws;
    CellRuns changes;  // every cell the fault changes, with its new value
};

// Each row worked out from the circle, and cross-checked with the mpmath model.
constexpr std::array<StepCase, 11> StepCases{{
    // G = 0: every visited column steps in the middle row.
    {"EquatorSquare", 8, 0, {0, Level, Level}, {{{0, 7, 4, 1}}}},
    // 10 x 7 Mercator: the middle row is 7 div 2 = 3.
    {"EquatorMercatorOddRows", 7, 1, {1, Level, Level}, {{{0, 4, 3, -1}}}},
    // 9 x 4: 4 visited columns; the last column (8) is never visited.
    {"EquatorOddWidth", 3, 2, {1, Level, Level}, {{{0, 3, 2, -1}}}},
    // P = 16: column 0 reads index 32, which stands for entry 0 (sine 0), so
    // it steps in the middle row. Elsewhere x = 2.29e7 sin(2 pi i / 16), atan(x)
    // is within 1.2e-7 of pi/2, and 2.5464790 (8 / pi rounded down) makes k = 3.
    {"PhaseOffsetXRangeSquare", 8, 0, {0, Level, 0}, {{{0, 0, 4, 1}, {1, 7, 7, 1}}}},
    // The same circle on 12 x 8 Mercator: tan(atan(x) / 2) is just below 1, k = 3.
    {"PhaseOffsetXRangeMercator", 8, 1, {1, Level, 0}, {{{0, 0, 4, -1}, {1, 5, 7, -1}}}},
    // 3 x 1 and 2 x 1: the only row is row 0, which holds 0, so it becomes 1 or -1.
    {"SingleRowSquare", 1, 2, {0, 0, 0}, {{{0, 0, 0, 1}}}},
    {"SingleRowMercator", 1, 1, {1, 0, Level}, {{{0, 0, 0, -1}}}},
    // 9 x 3, odd rows: a steep circle (x < -1.8 in every visited column) gives
    // atan(x) * 0.95492965 <= -1, k = -1, row 0 of each column.
    {"OddRowsSteepCircleUsesRowZero", 3, 5, {0, 0, Level}, {{{0, 3, 0, 1}}}},
    // 36 x 18, both angles extreme, G = 5.44e14, P = 36: x <= -1e14 past column 0,
    // atan(x) is -pi/2 within 1e-14, and 5.7295780 (18 / pi rounded up by
    // 1.2e-8) makes k = -9: step row 0 of the column itself.
    {"ExtremeRowZero", 18, 0, {0, 0, 0}, {{{0, 0, 9, 1}, {1, 17, 0, 1}}}},
    // 36 x 18, G = -3.06e14, P = 0: x >= 5e13 past column 0, k = +9, step row 18,
    // which is row 0 of the next column; the last visited column (17) changes
    // row 0 of column 18, still inside the map.
    {"ExtremeRowYRangeIsRowZeroOfNextColumn", 18, 0, {0, 0, 2147483630},
     {{{0, 0, 9, 1}, {2, 18, 0, 1}}}},
    // 53 x 26 (odd width), G = -7.7e8, P = 51: columns 0 to 24 step in row 26
    // (26 / pi is rounded up by 2.4e-8, more than atan misses pi/2 by); column
    // 25 sees the sine's sign change and steps in its own row 0, the cell
    // column 24 reached too: it receives both steps.
    {"TwoColumnsShareOneCell", 17, 2, {1, 0, 20260037}, {{{1, 24, 0, -1}, {25, 25, 0, -2}}}},
}};

class RecordFaultCase : public testing::TestWithParam<StepCase> {};

TEST_P(RecordFaultCase, ChangesExactlyTheExpectedCells) {
    const StepCase& c = GetParam();
    for (const RowRule rule : RulesOf(c.projection)) {
        Planet planet(c.height, c.projection);
        const std::vector<std::int32_t> before = planet.Cells();
        planet.MakeFault(c.draws, rule);
        EXPECT_EQ(ChangedCells(planet, before), Expand(c.changes))
            << "rule " << static_cast<int>(rule);
    }
}

INSTANTIATE_TEST_SUITE_P(ChosenDraws, RecordFaultCase, testing::ValuesIn(StepCases),
                         CaseName<StepCase>);

TEST(RecordFault, StepsAddUpAndACancelledStepHoldsZero) {
    Planet planet(8, 0);
    planet.MakeFault({0, Level, Level}, RowRule::LiteralSquare);
    planet.MakeFault({1, Level, Level}, RowRule::Square);
    for (std::int32_t col = 0; col < 8; ++col) EXPECT_EQ(planet.World.Cell(col, 4), 0) << col;
    planet.MakeFault({1, Level, Level}, RowRule::LiteralSquare);
    planet.MakeFault({1, Level, Level}, RowRule::Square);
    for (std::int32_t col = 0; col < 8; ++col) EXPECT_EQ(planet.World.Cell(col, 4), -2) << col;
}

// A circle recorded in pieces of columns changes the map as it does in one
// go: pieces that start inside a block of columns, end on a block boundary,
// are empty, or end where a step of the last column reaches the next one.
TEST(RecordFault, ColumnRangesAddUpToTheWholeFault) {
    struct Split {
        std::int32_t height, projection;
        FaultDraws draws;
    };
    // 600 x 300 and 628 x 400: more than one block of 256 visited columns;
    // the extreme draws on 36 x 18 step into row 0 of the next column (as in
    // ExtremeRowYRangeIsRowZeroOfNextColumn).
    constexpr std::array<Split, 3> Splits{{
        {300, 0, {0, 208042609, 800207362}},
        {400, 1, {1, 47718728, 1793958355}},
        {18, 0, {0, 0, 2147483630}},
    }};
    for (const Split& split : Splits) {
        for (const RowRule rule : RulesOf(split.projection)) {
            Planet whole(split.height, split.projection);
            Planet pieces(split.height, split.projection);
            const terrain::FaultCircle circle =
                terrain::MakeFaultCircle(split.draws, whole.World.XRange);
            const std::int32_t end = whole.Faults.VisitedColumns();
            whole.Faults.RecordFault(circle, rule, 0, end);
            std::int32_t first = 0;
            for (const std::int32_t cut : {0, 1, 5, 256, 257, end - 1, end}) {
                const std::int32_t next = std::min(cut, end);
                if (next < first) continue;
                pieces.Faults.RecordFault(circle, rule, first, next);
                first = next;
            }
            EXPECT_EQ(pieces.Cells(), whole.Cells())
                << split.height << " rows, rule " << static_cast<int>(rule);
        }
    }
}

// One step per visited column.

struct MapCase {
    const char* name;
    std::int32_t height, projection;
};

constexpr std::array<MapCase, 9> MapCases{{
    {"Square16x8", 8, 0},
    {"Mercator12x8", 8, 1},
    {"Mercator10x7", 7, 1},
    {"OddWidth9x4", 3, 2},
    {"OddRows9x3", 3, 5},
    {"SingleRow3x1", 1, 2},
    {"SingleRow2x1", 1, 1},
    {"Square36x18", 18, 0},  // extreme steps reach the next column
    {"Globe53x26", 17, 2},   // odd width, extreme steps can share a cell
}};

// Draws near the ends and the middle of the range, and the draw of the shared cell.
constexpr std::array<std::int32_t, 7> SpecialDraws{0,          10,         11,        Level,
                                                   2147483630, 2147483647, 20260037};

class OneStepPerColumn : public testing::TestWithParam<MapCase> {
protected:
    // Every visited column adds one step of the circle's sign in rows 0 to
    // YRange of its own column (row YRange being row 0 of the next). Sorted
    // by cell, the i-th step therefore lies in column i's range.
    void ExpectOneStepPerColumn(const std::vector<std::int32_t>& before, std::int32_t side) {
        const world::WorldMap& world = planet.World;
        const std::int32_t step = side == 1 ? -1 : 1;
        std::vector<std::int32_t> steps;  // flat index of each step, one entry per unit
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (world.WorldMapArray[i] == before[i]) continue;
            const std::int32_t old = before[i] == world::NoStep ? 0 : before[i];
            const std::int32_t delta = world.WorldMapArray[i] - old;
            ASSERT_EQ(delta % step, 0);
            ASSERT_GT(delta / step, 0) << "cell " << i << " moved against the step";
            steps.insert(steps.end(), static_cast<std::size_t>(delta / step),
                         static_cast<std::int32_t>(i));
        }
        ASSERT_EQ(steps.size(), static_cast<std::size_t>(world.XRange / 2));
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const auto first = static_cast<std::int32_t>(i) * world.YRange;
            EXPECT_GE(steps[i], first) << "column " << i;
            EXPECT_LE(steps[i], first + world.YRange) << "column " << i;
            if (planet.Mercator && world.YRange > 1) {
                EXPECT_NE(steps[i] % world.YRange, 0) << "Mercator steps never reach row 0";
            }
        }
    }

    Planet planet{GetParam().height, GetParam().projection};
};

TEST_P(OneStepPerColumn, ForSeededFaults) {
    terrain::srand(planet.Random, 20240229);
    for (int n = 0; n < 300; ++n) {
        terrain::RandomSource peek = planet.Random;
        const std::int32_t side = terrain::rand(peek) & 1;
        const std::vector<std::int32_t> before = planet.Cells();
        planet.Fault();
        ASSERT_NO_FATAL_FAILURE(ExpectOneStepPerColumn(before, side)) << "fault " << n;
    }
}

TEST_P(OneStepPerColumn, ForDrawsNearTheEnds) {
    for (const RowRule rule : RulesOf(GetParam().projection)) {
        for (const std::int32_t r2 : SpecialDraws) {
            for (const std::int32_t r3 : SpecialDraws) {
                for (const std::int32_t side : {0, 1}) {
                    const std::vector<std::int32_t> before = planet.Cells();
                    planet.MakeFault({side, r2, r3}, rule);
                    ASSERT_NO_FATAL_FAILURE(ExpectOneStepPerColumn(before, side))
                        << "draws " << side << " " << r2 << " " << r3 << ", rule "
                        << static_cast<int>(rule);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, OneStepPerColumn, testing::ValuesIn(MapCases), CaseName<MapCase>);

}  // namespace

namespace {

// The lanes and the literal rule.

// A draw within 4096 of either end: an angle within 6e-6 of +-pi/2.
std::int32_t NearAnEnd(std::int32_t draw) {
    const std::int32_t offset = draw % 4096;
    return (draw & 4096) != 0 ? offset : 2147483647 - offset;
}

struct LaneCase {
    const char* name;
    std::int32_t height, projection;
};

// Maps whose faults (seeded with the height, every other one steep) put
// arguments inside a row's band, in a group of columns and on its own, so
// that the lanes fall back: found by the exhaustive sweeps. And a plain map
// of each shape.
constexpr std::array<LaneCase, 6> LaneCases{{
    {"Square1044x522", 522, 0},  // uncertain in columns 2 and 518
    {"Disc433x216", 138, 2},     // uncertain in column 176
    {"Mercator32x20", 20, 1},    // uncertain in most columns of the steep circles
    {"Square256x128", 128, 0},
    {"Disc314x157", 100, 2},
    {"Mercator402x256", 256, 1},
}};

std::vector<terrain::FaultCircle> SteepCircles(std::int32_t seed, std::int32_t XRange) {
    terrain::RandomSource random;
    terrain::srand(random, seed);
    std::vector<terrain::FaultCircle> circles;
    for (std::int32_t n = 0; n < 256; ++n) {
        FaultDraws draws = terrain::DrawFault(random);
        if (n % 2 == 1) {
            if (n % 4 == 1) draws.r2 = NearAnEnd(draws.r2);
            draws.r3 = NearAnEnd(draws.r3);
        }
        circles.push_back(terrain::MakeFaultCircle(draws, XRange));
    }
    return circles;
}

class Lanes : public testing::TestWithParam<LaneCase> {};

// The widest lanes the processor has and the portable ones, in one go and
// in pieces with the steps past each piece kept apart, against every row
// evaluated literally.
TEST_P(Lanes, RecordTheStepsOfTheLiteralRows) {
    const LaneCase& c = GetParam();
    const auto steps = [&](RowRule rule, terrain::RowLanes lanes, bool pieces) {
        world::WorldMap world = MakeMap(c.height, c.projection);
        terrain::RandomSource unused;
        terrain::FaultGenerator faults(world, unused, lanes);
        const std::vector<terrain::FaultCircle> circles = SteepCircles(c.height, world.XRange);
        const std::int32_t columns = faults.VisitedColumns();
        if (!pieces) {
            faults.RecordFaults(circles, rule, 0, columns);
        } else {
            for (std::int32_t first = 0; first < columns; first += 37) {
                const std::int32_t end = std::min(first + 37, columns);
                std::int32_t edge = 0;
                faults.RecordFaults(circles, rule, first, end, &edge);
                world.Cell(end, 0) += edge;
            }
        }
        return std::vector<std::int32_t>(world.WorldMapArray.begin(), world.WorldMapArray.end());
    };
    const std::array<RowRule, 2> rules = RulesOf(c.projection);
    const std::vector<std::int32_t> literal = steps(rules[1], terrain::RowLanes::Portable, false);
    for (const terrain::RowLanes lanes : {terrain::RowLanes::Widest, terrain::RowLanes::Portable}) {
        for (const bool pieces : {false, true}) {
            EXPECT_TRUE(steps(rules[0], lanes, pieces) == literal)
                << (lanes == terrain::RowLanes::Widest ? "widest" : "portable") << " lanes"
                << (pieces ? ", in pieces" : "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, Lanes, testing::ValuesIn(LaneCases), CaseName<LaneCase>);

}  // namespace
