// The drawing of whole rasters (a 512 x 512 disc for each of projections 2 to
// 8, the 1024 x 512 Square map) with the build's evaluation (filtered, unless
// built with BRENMOOR_LITERAL_ONLY), against the same cells looked up one
// pixel at a time with CellOf (no row memo, a dispatch per pixel), the same
// walk with the literal extended-precision lookups, and a bare loop making
// the extended-precision calls those pixels need on the same arguments; and
// the drawn raster read back in the interlaced order. A table of the median times per pixel (per
// raster pixel, and per pixel inside the disc) follows the usual output; run
// with --benchmark_repetitions=5 (and without
// --benchmark_report_aggregates_only, which hides the repetitions).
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

#include "world/numeric.hpp"
#include "world/world_map.hpp"
#include "projection/drawing.hpp"

namespace {

using world::Extended;

constexpr std::int32_t MapHeight = 512;
constexpr std::int32_t ColoursOnMap = 48;

constexpr std::array<const char*, 9> ProjectionNames{
    "Square",          "Mercator",        "Spherical", "OrthographicNP", "OrthographicSP",
    "StereographicNP", "StereographicSP", "GnomicNP",  "GnomicSP"};

// An unrotated run of map height 512 (the polar views scroll by one column),
// on a map of varied colour indices, and a raster of its size.
struct View {
    world::WorldMap World;
    world::ViewChoice Choice;
    world::OutputGeometry Output;
    projection::Raster Image;

    explicit View(std::int32_t projection)
        : Choice{.ScrollDegrees = 0, .ProjectionType = world::ProjectionType{projection}} {
        world::SetUpWorldMap(World, world::SizeMap(MapHeight, world::ProjectionType{projection}));
        for (std::size_t i = 0; i < World.WorldMapArray.size(); ++i)
            World.WorldMapArray[i] = static_cast<std::int32_t>(i % ColoursOnMap) + 1;
        Output.ScrollDistance = projection >= 3 ? 1 : 0;
        if (world::IsDiscProjection(world::ProjectionType{projection})) {
            Output.Diameter = MapHeight;
            Output.Radius = MapHeight / 2;
            Output.RSquared = Output.Radius * Output.Radius;
            projection::AllocateRaster(Image, MapHeight, MapHeight);
        } else {
            projection::AllocateRaster(Image, World.XRange, World.YRange);
        }
    }

    projection::Scene Scene() const { return {.World = World, .View = Choice, .Output = Output}; }
};

void CountPixels(benchmark::State& state, const projection::Raster& image) {
    state.counters["per_pixel"] = benchmark::Counter(
        static_cast<double>(image.Width) * image.Height,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DrawRaster(benchmark::State& state, std::int32_t projection) {
    View view(projection);
    for (auto _ : state) {
        projection::DrawRaster(view.Scene(), view.Image);
        benchmark::DoNotOptimize(view.Image.Pixels.data());
        benchmark::ClobberMemory();
    }
    CountPixels(state, view.Image);
}

// Every pixel's cell looked up on its own, read from the map.
template <std::optional<projection::MapCell> (*CellOf)(const projection::Scene&, std::int32_t,
                                                       std::int32_t)>
void BM_Cells(benchmark::State& state, std::int32_t projection) {
    View view(projection);
    const projection::Scene scene = view.Scene();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::int32_t y = 0; y < view.Image.Height; ++y)
            for (std::int32_t x = 0; x < view.Image.Width; ++x) {
                const std::optional<projection::MapCell> cell = CellOf(scene, x, y);
                if (cell) sum += view.World.Cell(cell->Column, cell->Row);
            }
        benchmark::DoNotOptimize(sum);
    }
    CountPixels(state, view.Image);
}

// The drawn raster delivered in the interlaced order, as the GIF writer takes it.
void BM_GIFNextPixel(benchmark::State& state, std::int32_t projection) {
    View view(projection);
    projection::DrawRaster(view.Scene(), view.Image);
    for (auto _ : state) {
        projection::RasterSource source{};
        projection::SetUpSource(source, view.Image, 1);
        std::int64_t sum = 0;
        for (std::int32_t value = projection::GIFNextPixel(source); value >= 0;
             value = projection::GIFNextPixel(source))
            sum += value;
        benchmark::DoNotOptimize(sum);
    }
    CountPixels(state, view.Image);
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
    constexpr std::int32_t Radius = MapHeight / 2;
    constexpr std::int32_t RSquared = Radius * Radius;
    std::vector<CallArguments> calls;
    const double radius = Radius;
    for (std::int32_t y = 0; y < MapHeight; ++y)
        for (std::int32_t x = 0; x < MapHeight; ++x) {
            const std::int32_t dx = x - Radius, dy = y - Radius;
            const std::int32_t d2 = dx * dx + dy * dy;
            if (d2 > RSquared) continue;
            const double height = std::sqrt(static_cast<double>(RSquared - d2));
            const double distance = std::sqrt(static_cast<double>(d2));
            switch (projection) {
                case 2:
                    calls.push_back({static_cast<double>(RSquared - d2), dx / height, dy / radius});
                    break;
                case 3:
                case 4:
                    calls.push_back({static_cast<double>(RSquared - d2),
                                     static_cast<double>(dy) / dx, height / radius});
                    break;
                case 5:
                case 6:
                    calls.push_back({static_cast<double>(d2), static_cast<double>(dy) / dx,
                                     distance / (2.0 * radius)});
                    break;
                default:
                    calls.push_back(
                        {static_cast<double>(d2), static_cast<double>(dy) / dx, distance / radius});
                    break;
            }
        }
    return calls;
}

template <bool ArcCosine>
Extended MakeCalls(const std::vector<CallArguments>& calls) {
    Extended sum = 0.0L;
    for (const CallArguments& c : calls) {
        const Extended row = ArcCosine ? world::Acos(c.row) : world::Atan(c.row);
        sum += world::Sqrt(c.root) + world::Atan(c.column) + row;
    }
    return sum;
}

void BM_BareExtended(benchmark::State& state, std::int32_t projection) {
    const View view(projection);
    const std::vector<CallArguments> calls = DiscArguments(projection);
    const bool arc_cosine = RowUsesArcCosine(projection);
    for (auto _ : state)
        benchmark::DoNotOptimize(arc_cosine ? MakeCalls<true>(calls) : MakeCalls<false>(calls));
    CountPixels(state, view.Image);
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

// Prints the usual table, then the median ns per raster pixel of each loop
// (per pixel inside the disc for the drawing), the literal lookups' time over
// the drawing's and the share of the CellOf walk's time that the drawing saves.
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
                    world::LiteralOnly ? "literal only" : "filtered");
        std::printf("%-16s %20s %9s %9s %9s %9s %9s %11s\n", "projection", "DrawRaster", "Cells",
                    "literal", "bare", "read", "speed-up", "vs Cells");
        const double disc_pixels = static_cast<double>(DiscPixels());
        for (std::int32_t projection = 0; projection < 9; ++projection) {
            const double drawn = Median("DrawRaster", projection);
            if (drawn < 0) continue;
            const double pixels = PixelsOf(projection);
            const double cells = Median("Cells", projection);
            const bool disc = world::IsDiscProjection(world::ProjectionType{projection});
            std::printf("%-16s %11.2f %8s %9s %9s %9s %9s %9s %11s\n",
                        ProjectionNames[Index(projection)], drawn * 1e9 / pixels,
                        disc ? ("(" + Figure(drawn * 1e9 / disc_pixels) + ")").c_str() : "",
                        PerPixel(cells, pixels).c_str(),
                        PerPixel(Median("LiteralCells", projection), pixels).c_str(),
                        PerPixel(Median("BareExtended", projection), pixels).c_str(),
                        PerPixel(Median("GIFNextPixel", projection), pixels).c_str(),
                        Ratio(Median("LiteralCells", projection), drawn).c_str(),
                        cells < 0 ? "-" : (Figure(100.0 * (1.0 - drawn / cells)) + "%").c_str());
        }
    }

private:
    static std::size_t Index(std::int32_t projection) {
        return static_cast<std::size_t>(projection);
    }

    static double PixelsOf(std::int32_t projection) {
        const world::MapSize map = world::SizeMap(MapHeight, world::ProjectionType{projection});
        return world::IsDiscProjection(world::ProjectionType{projection})
                   ? static_cast<double>(MapHeight) * MapHeight
                   : static_cast<double>(map.XRange) * map.YRange;
    }

    static std::string Figure(double value) {
        std::array<char, 32> text{};
        std::snprintf(text.data(), text.size(), "%.2f", value);
        return text.data();
    }

    // ns per pixel, or "-" for a loop not run (a negative time).
    static std::string PerPixel(double seconds, double pixels) {
        return seconds < 0 ? "-" : Figure(seconds * 1e9 / pixels);
    }

    static std::string Ratio(double seconds, double other) {
        return seconds < 0 ? "-" : Figure(seconds / other);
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
    for (const std::int32_t projection : {0, 2, 3, 4, 5, 6, 7, 8}) {
        const std::string name = ProjectionNames[static_cast<std::size_t>(projection)];
        benchmark::RegisterBenchmark(("DrawRaster/" + name).c_str(), BM_DrawRaster, projection);
        benchmark::RegisterBenchmark(("GIFNextPixel/" + name).c_str(), BM_GIFNextPixel, projection);
        if (!world::IsDiscProjection(world::ProjectionType{projection})) continue;
        benchmark::RegisterBenchmark(("Cells/" + name).c_str(), BM_Cells<projection::CellOf>,
                                     projection);
        benchmark::RegisterBenchmark(("LiteralCells/" + name).c_str(),
                                     BM_Cells<projection::LiteralCellOf>, projection);
        benchmark::RegisterBenchmark(("BareExtended/" + name).c_str(), BM_BareExtended, projection);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
