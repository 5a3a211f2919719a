// The mesh of the largest disc map (map height 512, 1608 x 804 cells), from
// the planet built beforehand, at the default detail, 512 and the largest
// (1024: 6.3 million vertices, 350 MB): the sphere's arrays alone and the
// whole file, which goes to a stream that only counts its bytes. Reports
// the time per vertex.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "counting_stream.hpp"
#include "export/heightmap.hpp"
#include "export/mesh.hpp"
#include "pipeline/run_sequence.hpp"

namespace {

// Builds the planet on the first call and hands the same one to both benchmarks, which call this
// before their timed loops so that the building is not measured. If the building throws, the
// static stays unset and the next call tries again.
const pipeline::Planet& Largest() {
    static const pipeline::Planet planet = [] {
        world::Answers answers = world::DefaultAnswers();
        answers.Seed = 42;
        answers.MapHeight = 512;
        answers.Iterations = 5000;
        pipeline::Planet built;
        // The steps run in this order, and the first that fails stops the rest.
        if (pipeline::BuildHeights(built, answers, world::ProjectionType::Spherical) != world::Result::Done ||
            pipeline::KeepHeights(built) != world::Result::Done ||
            pipeline::ColourWorldMap(built) != world::Result::Done)
            throw std::runtime_error("the planet cannot be built");
        return built;
    }();
    return planet;
}

void PerVertex(benchmark::State& state, std::int32_t detail) {
    state.counters["vertices"] = static_cast<double>(exports::VertexCount(detail));
    // Needs the final iteration count, so it is called after the loop. Total vertices over time,
    // inverted, gives seconds per vertex: 10 iterations of 1,000 vertices in 0.02 s make 2
    // microseconds.
    state.counters["per_vertex"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(exports::VertexCount(detail)),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SphereArrays(benchmark::State& state) {
    const auto detail = static_cast<std::int32_t>(state.range(0));
    const pipeline::Planet& planet = Largest();
    const exports::HeightRange range = exports::RangeOf(planet);
    // The relief is the same for every iteration and is put together outside the timing.
    const exports::SurfaceRelief relief{.Heights = pipeline::HeightsOf(planet), .Lowest = range.Lowest,
                                        .SeaLevel = range.SeaLevel, .Highest = range.Highest,
                                        .Exaggeration = 1};
    for (auto _ : state) {
        // A new mesh each time, so that allocating and releasing its arrays is part of the
        // measured time.
        exports::SphereMesh mesh;
        if (exports::BuildSphereMesh(detail, relief, mesh) != world::Result::Done)
            state.SkipWithError("out of memory");
        benchmark::DoNotOptimize(mesh.Positions.data());
    }
    PerVertex(state, detail);
}

void BM_MeshFile(benchmark::State& state) {
    const auto detail = static_cast<std::int32_t>(state.range(0));
    const pipeline::Planet& planet = Largest();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Reset for each file, so the counter reports the size of one file and not the sum over
        // all iterations.
        bytes = 0;
        std::FILE* stream = OpenCountingStream(bytes);
        const bool written = exports::WriteMesh(stream, planet, {.Detail = detail, .Relief = 1}) ==
                             world::Result::Done;
        // The stream is closed first, even after a failed write: closing flushes what is still
        // buffered, and an error there counts as a failed write too.
        if (std::fclose(stream) != 0 || !written) state.SkipWithError("the write failed");
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    PerVertex(state, detail);
}

// Only the detail of the sphere varies; the planet beneath it stays the same.
BENCHMARK(BM_SphereArrays)->Arg(128)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshFile)->Arg(128)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
