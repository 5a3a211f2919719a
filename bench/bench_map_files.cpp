// The files of the largest map, the disc map of map height 4096 (12867 x
// 6433 cells, built once with 2000 iterations), each timed per cell: the
// heightmap as a full-scale PNG, raw samples and a GeoTIFF; the texture,
// flat and shaded, the normal map and the shaded picture of the globe (4096
// x 4096 pixels), each with 1 and 8 threads. Every file goes to a stream
// that only counts its bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "driver/driver.hpp"
#include "counting_stream.hpp"
#include "pipeline/run_sequence.hpp"

namespace {

constexpr world::ProjectionType Spherical = world::ProjectionType::Spherical;

// The threads every benchmark here may use: 15 besides the calling one.
world::ThreadPool& Pool() {
    static world::ThreadPool pool(15);
    return pool;
}

// The planet, its heights kept and coloured, built in every thread there is.
const pipeline::Planet& Largest() {
    static const pipeline::Planet planet = [] {
        world::Answers answers = world::DefaultAnswers();
        answers.Seed = 42;
        answers.MapHeight = world::MaxMapHeight;
        const world::Execution work{.Threads = 16, .Reports = {}, .Pool = &Pool()};
        pipeline::Planet built;
        if (pipeline::BuildHeights(built, answers, Spherical, work) != world::Result::Done ||
            pipeline::KeepHeights(built, work) != world::Result::Done ||
            pipeline::ColourWorldMap(built, work) != world::Result::Done)
            throw std::runtime_error("the planet cannot be built");
        return built;
    }();
    return planet;
}

const pipeline::Picture& Globe() {
    static const pipeline::Picture picture = [] {
        pipeline::Picture drawn;
        if (pipeline::DrawPicture(Largest(), {.ScrollDegrees = 0, .ProjectionType = Spherical},
                                  drawn, {.Threads = 16, .Reports = {}, .Pool = &Pool()}) != world::Result::Done)
            throw std::runtime_error("the globe cannot be drawn");
        return drawn;
    }();
    return picture;
}

// Runs write(stream, work) into a counting stream once per iteration, with
// the threads of the benchmark's argument; reports the bytes and the time
// per unit (a cell or a pixel).
template <class Write>
void PerUnit(benchmark::State& state, double units, Write write) {
    const world::Execution work{.Threads = static_cast<std::int32_t>(state.range(0)),
                                .Reports = {}, .Pool = &Pool()};
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        std::FILE* stream = OpenCountingStream(bytes);
        const bool written = write(stream, work) == world::Result::Done;
        if (std::fclose(stream) != 0 || !written) state.SkipWithError("the write failed");
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["per_unit"] = benchmark::Counter(
        units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

double Cells() { return static_cast<double>(Largest().KeptHeights.size()); }

void BM_Heightmap(benchmark::State& state, driver::FileFormat format) {
    PerUnit(state, Cells(), [&](std::FILE* stream, const world::Execution&) {
        return driver::WriteHeightmap(stream, Largest(), format, world::HeightmapScale::Full);
    });
}
BENCHMARK_CAPTURE(BM_Heightmap, Png, driver::FileFormat::Png)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Heightmap, Raw, driver::FileFormat::Raw)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Heightmap, GeoTiff, driver::FileFormat::GeoTiff)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_Texture(benchmark::State& state, bool shade) {
    const driver::Colouring look{.Colours = world::BuiltInPalette, .Shade = shade, .Relief = 1.0};
    PerUnit(state, Cells(), [&](std::FILE* stream, const world::Execution& work) {
        return driver::WriteTexture(stream, Largest(), look, work);
    });
}
BENCHMARK_CAPTURE(BM_Texture, Flat, false)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Texture, Shaded, true)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_NormalMap(benchmark::State& state) {
    PerUnit(state, Cells(), [&](std::FILE* stream, const world::Execution& work) {
        return driver::WriteNormalMap(stream, Largest(), 1.0, work);
    });
}
BENCHMARK(BM_NormalMap)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_ShadedPicture(benchmark::State& state) {
    const pipeline::Picture& globe = Globe();
    const double pixels = static_cast<double>(globe.Image.Pixels.size());
    const driver::Colouring look{.Colours = world::BuiltInPalette, .Shade = true, .Relief = 1.0};
    PerUnit(state, pixels, [&](std::FILE* stream, const world::Execution& work) {
        return driver::WriteShadedPicture(stream, Largest(), globe, look, work);
    });
}
BENCHMARK(BM_ShadedPicture)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
