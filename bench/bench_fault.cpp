// The fault stage of the largest runs (map height 512, 5000 faults) as the
// program runs it in one thread, with the rows decided from the row table,
// against the same stage one fault at a time over every column, with every
// row evaluated literally, and against a bare loop that makes the literal
// extended-precision arctangent (and, for the Mercator rows, tangent) calls
// on arguments of the same kind.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "world/numeric.hpp"
#include "world/world_map.hpp"
#include "terrain/fault.hpp"
#include "terrain/random.hpp"

namespace {

using world::Extended;

constexpr std::int32_t MapHeight = 512;
constexpr std::int32_t Iterations = 5000;
constexpr std::int32_t Seed = 1;

bool IsMercator(std::int32_t projection) { return projection == 1; }

struct Run {
    world::WorldMap World;
    terrain::RandomSource Random;
};

void SetUpRun(Run& run, std::int32_t projection) {
    if (world::SetUpWorldMap(run.World, world::SizeMap(MapHeight, world::ProjectionType{projection})) !=
        world::Result::Done)
        std::abort();
    terrain::srand(run.Random, Seed);
}

// Reports the time per visited column next to the time per run.
void CountColumns(benchmark::State& state, const world::WorldMap& world) {
    const double columns = static_cast<double>(world.XRange / 2) * Iterations;
    state.counters["per_column"] = benchmark::Counter(
        columns, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The faults of one run, from a fresh map and the seeded source, made by
// stage(run, faults, mercator) with the rows decided in lanes; the generator,
// and with it the row table, is made inside the timing.
template <class Stage>
void RunFaultStage(benchmark::State& state, Stage stage,
                   terrain::RowLanes lanes = terrain::RowLanes::Widest) {
    const auto projection = static_cast<std::int32_t>(state.range(0));
    Run run;
    for (auto _ : state) {
        state.PauseTiming();
        SetUpRun(run, projection);
        state.ResumeTiming();
        terrain::FaultGenerator faults(run.World, run.Random, lanes);
        stage(run, faults, IsMercator(projection));
        benchmark::DoNotOptimize(run.World.WorldMapArray.data());
        benchmark::ClobberMemory();
    }
    CountColumns(state, run.World);
}

// The same with fault(run, faults, mercator) called once per fault.
template <class Fault>
void RunEachFault(benchmark::State& state, Fault fault) {
    RunFaultStage(state, [&](Run& run, terrain::FaultGenerator& faults, bool mercator) {
        for (std::int32_t n = 0; n < Iterations; ++n) fault(run, faults, mercator);
    });
}

terrain::RowRule RuleOf(bool mercator) {
    return mercator ? terrain::RowRule::Mercator : terrain::RowRule::Square;
}

// The program's stage: the circles drawn first, then every circle applied to
// a few columns at a time, in the widest lanes the processor has.
void BM_FaultStage(benchmark::State& state) {
    RunFaultStage(state, [](Run&, terrain::FaultGenerator& faults, bool mercator) {
        if (faults.GenerateWorldMap(Iterations, RuleOf(mercator), {}) != world::Result::Done)
            std::abort();
    });
}

// The same in the portable lanes.
void BM_PortableFaultStage(benchmark::State& state) {
    RunFaultStage(
        state,
        [](Run&, terrain::FaultGenerator& faults, bool mercator) {
            if (faults.GenerateWorldMap(Iterations, RuleOf(mercator), {}) != world::Result::Done)
                std::abort();
        },
        terrain::RowLanes::Portable);
}

void BM_OneFaultAtATime(benchmark::State& state) {
    RunEachFault(state, [](Run&, terrain::FaultGenerator& faults, bool mercator) {
        if (mercator)
            faults.GenerateMercatorWorldMap();
        else
            faults.GenerateSquareWorldMap();
    });
}

void BM_LiteralFaultStage(benchmark::State& state) {
    RunEachFault(state, [](Run& run, terrain::FaultGenerator& faults, bool mercator) {
        const terrain::FaultCircle circle =
            terrain::MakeFaultCircle(terrain::DrawFault(run.Random), run.World.XRange);
        const terrain::RowRule rule =
            mercator ? terrain::RowRule::LiteralMercator : terrain::RowRule::LiteralSquare;
        faults.RecordFault(circle, rule, 0, faults.VisitedColumns());
    });
}

// The run's own tilt factors, and per column a sine from the table: the same
// kind of arguments, with no draws, rounding chain, row arithmetic or cell update.
void BM_BareTrigonometry(benchmark::State& state) {
    const auto projection = static_cast<std::int32_t>(state.range(0));
    Run run;
    SetUpRun(run, projection);
    const world::WorldMap& world = run.World;
    std::vector<float> tilts;
    for (std::int32_t n = 0; n < Iterations; ++n) {
        tilts.push_back(terrain::MakeFaultCircle(terrain::DrawFault(run.Random), world.XRange).G);
    }
    const auto columns = static_cast<std::size_t>(world.XRange / 2);
    const bool mercator = IsMercator(projection);
    for (auto _ : state) {
        Extended sum = 0.0L;
        std::size_t first = 0;
        for (const float tilt : tilts) {
            for (std::size_t i = 0; i < columns; ++i) {
                const double x = static_cast<double>(world.SinIterPhi[first + i]) *
                                 static_cast<double>(tilt);
                const Extended angle = std::atan(static_cast<Extended>(x));
                sum += mercator ? std::tan(angle / 2.0L) : angle;
            }
            first = (first + 1) % columns;  // sines of all phases in turn
        }
        benchmark::DoNotOptimize(sum);
    }
    CountColumns(state, world);
}

void Projections(benchmark::internal::Benchmark* b) {
    b->ArgName("projection")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_FaultStage)->Apply(Projections);
BENCHMARK(BM_PortableFaultStage)->Apply(Projections);
BENCHMARK(BM_OneFaultAtATime)->Apply(Projections);
BENCHMARK(BM_LiteralFaultStage)->Apply(Projections);
BENCHMARK(BM_BareTrigonometry)->Apply(Projections);

}  // namespace
