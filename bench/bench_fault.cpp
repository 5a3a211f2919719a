// The fault stage of the largest runs (map height 512, 5000 faults) as the
// program runs it, with the rows decided in double precision, against the same
// stage with every row evaluated literally and against a bare loop that makes
// the literal extended-precision arctangent (and, for the Mercator rows,
// tangent) calls on arguments of the same kind.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pipeline/numeric.hpp"
#include "pipeline/world_map.hpp"
#include "terrain/fault.hpp"
#include "terrain/random.hpp"

namespace {

using pipeline::Extended;
using pipeline::World;
using terrain::FaultDraws;

constexpr std::int32_t MapHeight = 512;
constexpr std::int32_t Iterations = 5000;
constexpr std::int32_t Seed = 1;

bool IsMercator(std::int32_t projection) { return projection == 1; }

void SetUpRun(std::int32_t projection) {
    pipeline::SetUpWorldMap(pipeline::SizeMap(MapHeight, projection));
    terrain::srand(Seed);
}

// Reports the time per visited column next to the time per run.
void CountColumns(benchmark::State& state) {
    const double columns = static_cast<double>(World.XRange / 2) * Iterations;
    state.counters["per_column"] = benchmark::Counter(
        columns, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

using Fault = void (*)();

FaultDraws NextDraws() {
    FaultDraws draws{};
    draws.r1 = terrain::rand();
    draws.r2 = terrain::rand();
    draws.r3 = terrain::rand();
    return draws;
}

void LiteralSquareFault() {
    terrain::RecordFault(terrain::MakeFaultCircle(NextDraws(), World.XRange),
                         terrain::SquareRowOffset, World.YRangeDivPI);
}

void LiteralMercatorFault() {
    terrain::RecordFault(terrain::MakeFaultCircle(NextDraws(), World.XRange),
                         terrain::MercatorRowOffset, World.YRangeDiv2);
}

void RunFaultStage(benchmark::State& state, Fault square, Fault mercator) {
    const auto projection = static_cast<std::int32_t>(state.range(0));
    const Fault fault = IsMercator(projection) ? mercator : square;
    for (auto _ : state) {
        state.PauseTiming();
        SetUpRun(projection);
        state.ResumeTiming();
        for (std::int32_t n = 0; n < Iterations; ++n) fault();
        benchmark::DoNotOptimize(World.WorldMapArray.data());
        benchmark::ClobberMemory();
    }
    CountColumns(state);
}

void BM_FaultStage(benchmark::State& state) {
    RunFaultStage(state, terrain::GenerateSquareWorldMap, terrain::GenerateMercatorWorldMap);
}

void BM_LiteralFaultStage(benchmark::State& state) {
    RunFaultStage(state, LiteralSquareFault, LiteralMercatorFault);
}

// The run's own tilt factors, and per column a sine from the table: the same
// kind of arguments, with no draws, rounding chain, row arithmetic or cell update.
void BM_BareTrigonometry(benchmark::State& state) {
    const auto projection = static_cast<std::int32_t>(state.range(0));
    SetUpRun(projection);
    std::vector<float> tilts;
    for (std::int32_t n = 0; n < Iterations; ++n) {
        tilts.push_back(terrain::MakeFaultCircle(NextDraws(), World.XRange).G);
    }
    const auto columns = static_cast<std::size_t>(World.XRange / 2);
    const bool mercator = IsMercator(projection);
    for (auto _ : state) {
        Extended sum = 0.0L;
        std::size_t first = 0;
        for (const float tilt : tilts) {
            for (std::size_t i = 0; i < columns; ++i) {
                const double x = static_cast<double>(World.SinIterPhi[first + i]) *
                                 static_cast<double>(tilt);
                const Extended angle = std::atan(static_cast<Extended>(x));
                sum += mercator ? std::tan(angle / 2.0L) : angle;
            }
            first = (first + 1) % columns;  // sines of all phases in turn
        }
        benchmark::DoNotOptimize(sum);
    }
    CountColumns(state);
}

void Projections(benchmark::internal::Benchmark* b) {
    b->ArgName("projection")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_FaultStage)->Apply(Projections);
BENCHMARK(BM_LiteralFaultStage)->Apply(Projections);
BENCHMARK(BM_BareTrigonometry)->Apply(Projections);

}  // namespace
