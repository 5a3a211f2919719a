// The other outputs of one planet. A rotating globe of 36 frames of the
// largest disc (map height 512, 5000 iterations) against the same 36
// rotations drawn and encoded one by one as single GIFs, both from the one
// planet built beforehand; the heightmap of the largest map of the dialogue
// (the disc map of height 512, 1608 x 804 cells) as PNG and as PGM; and the
// PNG heightmap of the default square map at map height 4096 (8192 x 4096
// cells) in the heightmaps' compression and in others, libpng's own among
// them, for their time and size. Every file goes to a stream that only
// counts its bytes.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "export/heightmap.hpp"
#include "export/png_writer.hpp"
#include "counting_stream.hpp"
#include "pipeline/run_sequence.hpp"

namespace {

constexpr std::int32_t Frames = 36;
constexpr std::int32_t Delay = 8;
constexpr world::ProjectionType Spherical = world::ProjectionType::Spherical;
constexpr world::ViewChoice Start{.ScrollDegrees = 0, .ProjectionType = Spherical};

world::Answers LargestAnswers() {
    world::Answers answers;
    answers.Seed = 42;
    answers.MapHeight = 512;
    answers.Iterations = 5000;
    answers.WaterPercentage = 65;
    answers.IceCapPercentage = 8;
    answers.ColorMode = 0;
    return answers;
}

// The planet of answers in projection, with its heights or coloured.
pipeline::Planet BuiltPlanet(const world::Answers& answers, world::ProjectionType projection,
                             bool coloured) {
    pipeline::Planet planet;
    static world::ThreadPool pool(7);
    const world::Execution work{.Threads = 8, .Reports = {}, .Pool = &pool};
    if (pipeline::BuildHeights(planet, answers, projection, work) != world::Result::Done ||
        (coloured && pipeline::ColourWorldMap(planet) != world::Result::Done))
        throw std::runtime_error("the planet cannot be built");
    return planet;
}

const pipeline::Planet& Globe() {
    static const pipeline::Planet planet = BuiltPlanet(LargestAnswers(), Spherical, true);
    return planet;
}

const pipeline::Planet& Heights() {
    static const pipeline::Planet planet = BuiltPlanet(LargestAnswers(), Spherical, false);
    return planet;
}

// The command line's default planet at the largest map height: Square, seed 42.
const pipeline::Planet& LargestSquareHeights() {
    static const pipeline::Planet planet = [] {
        world::Answers answers = world::DefaultAnswers();
        answers.Seed = 42;
        answers.MapHeight = world::MaxMapHeight;
        return BuiltPlanet(answers, world::ProjectionType::Square, false);
    }();
    return planet;
}

// Runs write(stream) into a counting stream once per iteration; reports the bytes.
template <class Write>
void CountBytes(benchmark::State& state, Write write) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        std::FILE* stream = OpenCountingStream(bytes);
        const bool written = write(stream);
        if (std::fclose(stream) != 0 || !written) state.SkipWithError("the write failed");
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_RotatingGlobe(benchmark::State& state) {
    const pipeline::Planet& planet = Globe();
    CountBytes(state, [&](std::FILE* stream) {
        return pipeline::WriteAnimation(stream, planet, Start, Frames, Delay) ==
               world::Result::Done;
    });
}
BENCHMARK(BM_RotatingGlobe)->Unit(benchmark::kMillisecond);

void BM_SingleGifsOfTheFrames(benchmark::State& state) {
    const pipeline::Planet& planet = Globe();
    CountBytes(state, [&](std::FILE* stream) {
        bool written = true;
        for (std::int32_t k = 0; k < Frames; ++k) {
            pipeline::Picture picture;
            const world::ViewChoice view{
                .ScrollDegrees = pipeline::FrameRotation(Start.ScrollDegrees, k, Frames),
                .ProjectionType = world::ProjectionType{Spherical}};
            written = written &&
                      pipeline::DrawPicture(planet, view, picture) == world::Result::Done &&
                      pipeline::WritePicture(stream, picture) == world::Result::Done;
        }
        return written;
    });
}
BENCHMARK(BM_SingleGifsOfTheFrames)->Unit(benchmark::kMillisecond);

void BM_Heightmap(benchmark::State& state, exports::HeightmapFormat format) {
    const pipeline::Planet& planet = Heights();
    CountBytes(state,
               [&](std::FILE* stream) {
                   return exports::WriteHeightmap(stream, planet, format,
                                                  world::HeightmapScale::Steps) ==
                          world::Result::Done;
               });
    state.counters["cells"] =
        benchmark::Counter(static_cast<double>(planet.World.WorldMapArray.size()),
                           benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_Heightmap, Png, exports::HeightmapFormat::Png)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Heightmap, Pgm, exports::HeightmapFormat::Pgm)->Unit(benchmark::kMillisecond);

// The rows of the heightmap of planet: big-endian samples above the lowest
// height.
struct HeightRows {
    pipeline::Grid<std::int32_t> Heights;
    std::int32_t Lowest;

    static void Fill(const void* context, std::int32_t y, std::uint8_t* row) {
        const auto& rows = *static_cast<const HeightRows*>(context);
        for (std::int32_t x = 0; x < rows.Heights.Width; ++x) {
            const auto sample = static_cast<std::uint32_t>(rows.Heights.At(x, y) - rows.Lowest);
            *row++ = static_cast<std::uint8_t>(sample >> 8);
            *row++ = static_cast<std::uint8_t>(sample & 0xFF);
        }
    }
};

// The largest square map's PNG heightmap compressed so.
void BM_LargestHeightmapPng(benchmark::State& state, exports::Compression compression) {
    const pipeline::Planet& planet = LargestSquareHeights();
    const HeightRows rows{pipeline::HeightsOf(planet), exports::RangeOf(planet).Lowest};
    CountBytes(state, [&](std::FILE* stream) {
        return exports::WriteGreyPng(stream, rows.Heights.Width, rows.Heights.Height,
                                     {HeightRows::Fill, &rows}, {}, compression) ==
               world::Result::Done;
    });
    state.counters["cells"] =
        benchmark::Counter(static_cast<double>(planet.World.WorldMapArray.size()),
                           benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_LargestHeightmapPng, Chosen, exports::HeightmapCompression)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargestHeightmapPng, LibpngDefault, exports::LibpngDefault)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargestHeightmapPng, Level1Up, exports::Compression{1, PNG_FILTER_UP})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargestHeightmapPng, Level3Up, exports::Compression{3, PNG_FILTER_UP})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargestHeightmapPng, Level2EveryFilter, exports::Compression{2, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargestHeightmapPng, Level2Unfiltered,
                  exports::Compression{2, PNG_FILTER_NONE})
    ->Unit(benchmark::kMillisecond);

}  // namespace
