// GIFNextPixel over whole rasters (a 512 x 512 disc for each of projections 2
// to 8, the 1024 x 512 Square map) with the build's evaluation (filtered,
// unless built with BRENMOOR_LITERAL_ONLY), against the same walk with the
// literal extended-precision lookups and against a bare loop making the
// extended-precision calls those pixels need on the same arguments. A table
// of the median times per pixel (per raster pixel, and per pixel inside the
// disc) follows the usual output; run with --benchmark_repetitions=5 (and
// without --benchmark_report_aggregates_only, which hides the repetitions).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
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

// GIFNextPixel's walk and reads with the literal lookups, whatever the build.
void BM_LiteralCells(benchmark::State& state, std::int32_t projection) {
    const Raster raster = SetUpView(projection);
    for (auto _ : state) {
        projection::SetUpCursor(raster.Width, raster.Height, 1);
        std::int64_t sum = 0;
        for (std::int32_t i = raster.Width * raster.Height; i > 0; --i) {
            const std::optional<projection::MapCell> cell = projection::LiteralCursorCell();
            if (cell) sum += World.Cell(cell->Column, cell->Row);
            projection::BumpPixel();
        }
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

std::int64_t DiscPixels() {
    std::int64_t inside = 0;
    for (std::int32_t y = 0; y < MapHeight; ++y)
        for (std::int32_t x = 0; x < MapHeight; ++x) {
            const std::int32_t dx = x - MapHeight / 2, dy = y - MapHeight / 2;
            if (dx * dx + dy * dy <= MapHeight / 2 * (MapHeight / 2)) ++inside;
        }
    return inside;
}

// Prints the usual table, then the median ns per pixel of the three loops,
// per raster pixel and, for GIFNextPixel, per pixel inside the disc.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            seconds_[run.run_name.str()].push_back(run.real_accumulated_time /
                                                   static_cast<double>(run.iterations));
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nevaluation: %s; median ns per raster pixel (per disc pixel)\n",
                    pipeline::LiteralOnly ? "literal only" : "filtered");
        std::printf("%-16s %20s %14s %14s %9s\n", "projection", "GIFNextPixel", "literal",
                    "bare calls", "speed-up");
        const double disc_pixels = static_cast<double>(DiscPixels());
        for (std::int32_t projection = 0; projection < 9; ++projection) {
            const double projected = Median("GIFNextPixel", projection);
            if (projected < 0) continue;
            const double pixels = PixelsOf(projection);
            const char* name = ProjectionNames[Index(projection)];
            if (!pipeline::IsDiscProjection(projection)) {
                std::printf("%-16s %20.2f\n", name, projected * 1e9 / pixels);
                continue;
            }
            std::printf("%-16s %11.2f (%6.2f) %14s %14s %9s\n", name, projected * 1e9 / pixels,
                        projected * 1e9 / disc_pixels,
                        Figure(Median("LiteralCells", projection) * 1e9 / pixels).c_str(),
                        Figure(Median("BareExtended", projection) * 1e9 / pixels).c_str(),
                        Figure(Median("LiteralCells", projection) / projected).c_str());
        }
    }

private:
    static std::size_t Index(std::int32_t projection) {
        return static_cast<std::size_t>(projection);
    }

    static double PixelsOf(std::int32_t projection) {
        const pipeline::MapSize map = pipeline::SizeMap(MapHeight, projection);
        return pipeline::IsDiscProjection(projection)
                   ? static_cast<double>(MapHeight) * MapHeight
                   : static_cast<double>(map.XRange) * map.YRange;
    }

    // The value to two places, or "-" for a loop not run (a negative value).
    static std::string Figure(double value) {
        if (value < 0) return "-";
        std::array<char, 32> text{};
        std::snprintf(text.data(), text.size(), "%.2f", value);
        return text.data();
    }

    // Median seconds per iteration over the repetitions, or -1 when not run.
    double Median(const char* loop, std::int32_t projection) const {
        const auto found =
            seconds_.find(std::string(loop) + "/" + ProjectionNames[Index(projection)]);
        if (found == seconds_.end()) return -1.0;
        std::vector<double> times = found->second;
        std::sort(times.begin(), times.end());
        const std::size_t middle = times.size() / 2;
        return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }

    std::map<std::string, std::vector<double>> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("GIFNextPixel/Square", BM_GIFNextPixel, 0);
    for (std::int32_t projection = 2; projection <= 8; ++projection) {
        const std::string name = ProjectionNames[static_cast<std::size_t>(projection)];
        benchmark::RegisterBenchmark(("GIFNextPixel/" + name).c_str(), BM_GIFNextPixel,
                                     projection);
        benchmark::RegisterBenchmark(("LiteralCells/" + name).c_str(), BM_LiteralCells,
                                     projection);
        benchmark::RegisterBenchmark(("BareExtended/" + name).c_str(), BM_BareExtended,
                                     projection);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
