// GIFNextPixel over whole rasters (a 512 x 512 disc for each of projections 2
// to 8, the 1024 x 512 Square map), against a bare loop making the extended-
// precision calls those pixels need on the same arguments. A table of the
// times per pixel and their ratio follows the usual output.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "pipeline/numeric.hpp"
#include "pipeline/world_map.hpp"
#include "projection/pixel_source.hpp"
#include "projection/raster_cursor.hpp"

namespace {

using pipeline::Extended;
using pipeline::Output;
using pipeline::World;

constexpr std::int32_t MapHeight = 512;
constexpr std::int32_t ColoursOnMap = 48;

constexpr std::array<const char*, 9> ProjectionNames{
    "Square",          "Mercator",        "Spherical",
    "OrthographicNP",  "OrthographicSP",  "StereographicNP",
    "StereographicSP", "GnomicNP",        "GnomicSP"};

struct Raster {
    std::int32_t Width, Height;
};

// The view of an unrotated run of map height 512 (the polar views scroll by
// one column), on a map of varied colour indices.
Raster SetUpView(std::int32_t projection) {
    pipeline::View = {.ScrollDegrees = 0, .ProjectionType = projection};
    pipeline::SetUpWorldMap(pipeline::SizeMap(MapHeight, projection));
    for (std::size_t i = 0; i < World.WorldMapArray.size(); ++i)
        World.WorldMapArray[i] = static_cast<std::int32_t>(i % ColoursOnMap) + 1;
    Output = {};
    Output.ScrollDistance = projection >= 3 ? 1 : 0;
    if (!pipeline::IsDiscProjection(projection)) return {World.XRange, World.YRange};
    Output.Diameter = MapHeight;
    Output.Radius = MapHeight / 2;
    Output.RSquared = Output.Radius * Output.Radius;
    return {MapHeight, MapHeight};
}

void CountPixels(benchmark::State& state, Raster raster) {
    state.counters["per_pixel"] = benchmark::Counter(
        static_cast<double>(raster.Width) * raster.Height,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GIFNextPixel(benchmark::State& state, std::int32_t projection) {
    const Raster raster = SetUpView(projection);
    for (auto _ : state) {
        projection::SetUpCursor(raster.Width, raster.Height, 1);
        std::int64_t sum = 0;
        for (std::int32_t value = projection::GIFNextPixel(); value >= 0;
             value = projection::GIFNextPixel())
            sum += value;
        benchmark::DoNotOptimize(sum);
    }
    CountPixels(state, raster);
}

// The arguments of the three calls one disc pixel needs: a square root, the
// arctangent of the column and an arc cosine or arctangent for the row.
struct CallArguments {
    double root, column, row;
};

bool RowUsesArcCosine(std::int32_t projection) { return projection <= 4; }

// The arguments for every pixel inside the disc, in plain double arithmetic:
// only their spread matters here.
std::vector<CallArguments> DiscArguments(std::int32_t projection) {
    std::vector<CallArguments> calls;
    const double radius = Output.Radius;
    for (std::int32_t y = 0; y < MapHeight; ++y)
        for (std::int32_t x = 0; x < MapHeight; ++x) {
            const std::int32_t dx = x - Output.Radius, dy = y - Output.Radius;
            const std::int32_t d2 = dx * dx + dy * dy;
            if (d2 > Output.RSquared) continue;
            const double height = std::sqrt(static_cast<double>(Output.RSquared - d2));
            const double distance = std::sqrt(static_cast<double>(d2));
            switch (projection) {
                case 2:
                    calls.push_back({static_cast<double>(Output.RSquared - d2), dx / height,
                                     dy / radius});
                    break;
                case 3:
                case 4:
                    calls.push_back({static_cast<double>(Output.RSquared - d2),
                                     static_cast<double>(dy) / dx, height / radius});
                    break;
                case 5:
                case 6:
                    calls.push_back({static_cast<double>(d2), static_cast<double>(dy) / dx,
                                     distance / (2.0 * radius)});
                    break;
                default:
                    calls.push_back({static_cast<double>(d2), static_cast<double>(dy) / dx,
                                     distance / radius});
                    break;
            }
        }
    return calls;
}

template <bool ArcCosine>
Extended MakeCalls(const std::vector<CallArguments>& calls) {
    Extended sum = 0.0L;
    for (const CallArguments& c : calls) {
        const Extended row = ArcCosine ? pipeline::Acos(c.row) : pipeline::Atan(c.row);
        sum += pipeline::Sqrt(c.root) + pipeline::Atan(c.column) + row;
    }
    return sum;
}

void BM_BareExtended(benchmark::State& state, std::int32_t projection) {
    const Raster raster = SetUpView(projection);
    const std::vector<CallArguments> calls = DiscArguments(projection);
    const bool arc_cosine = RowUsesArcCosine(projection);
    for (auto _ : state)
        benchmark::DoNotOptimize(arc_cosine ? MakeCalls<true>(calls) : MakeCalls<false>(calls));
    CountPixels(state, raster);
}

// Prints the usual table, then ns per pixel of both loops and their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            auto [entry, fresh] = best_.try_emplace(run.benchmark_name(), seconds);
            if (!fresh && seconds < entry->second) entry->second = seconds;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-16s %14s %14s %7s\n", "projection", "ns/pixel", "bare ns/pixel", "ratio");
        for (std::int32_t projection = 0; projection < 9; ++projection) {
            const auto projected = Best("GIFNextPixel", projection);
            if (projected < 0) continue;
            const double pixels = PixelsOf(projection);
            const auto bare = Best("BareExtended", projection);
            if (bare < 0) {
                std::printf("%-16s %14.2f %14s %7s\n", ProjectionNames[Index(projection)],
                            projected * 1e9 / pixels, "-", "-");
                continue;
            }
            std::printf("%-16s %14.2f %14.2f %7.3f\n", ProjectionNames[Index(projection)],
                        projected * 1e9 / pixels, bare * 1e9 / pixels, projected / bare);
        }
    }

private:
    static std::size_t Index(std::int32_t projection) { return static_cast<std::size_t>(projection); }

    static double PixelsOf(std::int32_t projection) {
        const pipeline::MapSize map = pipeline::SizeMap(MapHeight, projection);
        return pipeline::IsDiscProjection(projection)
                   ? static_cast<double>(MapHeight) * MapHeight
                   : static_cast<double>(map.XRange) * map.YRange;
    }

    // Seconds per iteration of the fastest repetition, or -1 when not run.
    double Best(const char* loop, std::int32_t projection) const {
        const auto found = best_.find(std::string(loop) + "/" + ProjectionNames[Index(projection)]);
        return found == best_.end() ? -1.0 : found->second;
    }

    std::map<std::string, double> best_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("GIFNextPixel/Square", BM_GIFNextPixel, 0);
    for (std::int32_t projection = 2; projection <= 8; ++projection) {
        const std::string name = ProjectionNames[static_cast<std::size_t>(projection)];
        benchmark::RegisterBenchmark(("GIFNextPixel/" + name).c_str(), BM_GIFNextPixel,
                                     projection);
        benchmark::RegisterBenchmark(("BareExtended/" + name).c_str(), BM_BareExtended,
                                     projection);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
