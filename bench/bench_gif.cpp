// The GIF writer alone on the largest raster (a 1024 x 512 map), against
// giflib's encoder writing the same interlaced raster with 256 colours to memory.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gif/gif_encode.hpp"
#include "gif/lzw.hpp"
#include "pipeline/output_geometry.hpp"
#include "pipeline/palette.hpp"
#include "pipeline/run_sequence.hpp"
#include "pipeline/world_map.hpp"
#include "projection/pixel_source.hpp"
#include "projection/raster_cursor.hpp"

namespace {

constexpr std::int32_t Width = 1024;
constexpr std::int32_t Height = 512;
constexpr std::size_t Pixels = static_cast<std::size_t>(Width) * Height;

// A real map: seed 1, map height 512, 1000 iterations, 65% water, 10% ice,
// graded colours, Square projection. Its pixels are taken once from the
// pixel source, in the four-pass interlaced order of the file.
std::vector<std::uint8_t> MakeStoredRaster() {
    pipeline::Answers answers;
    answers.Seed = 1;
    answers.MapHeight = 512;
    answers.Iterations = 1000;
    answers.WaterPercentage = 65;
    answers.IceCapPercentage = 10;
    pipeline::View = {.ScrollDegrees = 0, .ProjectionType = 0};
    pipeline::BuildWorldMap(answers);
    pipeline::ComputeScrollDistance();
    const pipeline::RasterSize size = pipeline::SizeRaster(answers.MapHeight);
    if (size.Width != Width || size.Height != Height)
        throw std::logic_error("unexpected raster size");

    projection::SetUpCursor(Width, Height, 1);
    std::vector<std::uint8_t> raster;
    raster.reserve(Pixels);
    for (std::int32_t p = projection::GIFNextPixel(); p != -1; p = projection::GIFNextPixel())
        raster.push_back(static_cast<std::uint8_t>(p));
    if (raster.size() != Pixels) throw std::logic_error("the pixel source ended early");
    return raster;
}

const std::vector<std::uint8_t>& StoredRaster() {
    static const std::vector<std::uint8_t> raster = MakeStoredRaster();
    return raster;
}

struct Feed {
    const std::uint8_t* next;
    const std::uint8_t* end;
};
Feed feed;

std::int32_t NextPixel() { return feed.next != feed.end ? *feed.next++ : -1; }

std::map<std::string, std::size_t> output_sizes;

void ReportSizes(benchmark::State& state, std::size_t bytes, const char* name) {
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(Pixels),
                                                  benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = static_cast<double>(bytes);
    output_sizes[name] = bytes;
}

// A stream that appends to a vector, as giflib's write function below does.
std::FILE* OpenVectorStream(std::vector<unsigned char>& out) {
    cookie_io_functions_t io{};
    io.write = [](void* cookie, const char* bytes, std::size_t size) -> ssize_t {
        auto* v = static_cast<std::vector<unsigned char>*>(cookie);
        v->insert(v->end(), bytes, bytes + size);
        return static_cast<ssize_t>(size);
    };
    return fopencookie(&out, "wb", io);
}

void BM_GIFEncode(benchmark::State& state) {
    const auto& raster = StoredRaster();
    gif::Lzw.NextPixel = NextPixel;
    std::vector<unsigned char> out;
    out.reserve(Pixels);
    for (auto _ : state) {
        out.clear();
        feed = {raster.data(), raster.data() + raster.size()};
        if (!gif::GIFEncode(OpenVectorStream(out), Width, Height, 1, 0, 8, pipeline::Red.data(),
                            pipeline::Green.data(), pipeline::Blue.data(), 1, 0))
            state.SkipWithError("GIFEncode failed");
        benchmark::DoNotOptimize(out.data());
    }
    ReportSizes(state, out.size(), "ours");
}
BENCHMARK(BM_GIFEncode)->Unit(benchmark::kMillisecond);

int AppendToVector(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* out = static_cast<std::vector<GifByteType>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

void GiflibEncode(const std::vector<std::uint8_t>& raster, std::vector<GifByteType>& out) {
    std::array<GifColorType, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = {static_cast<GifByteType>(pipeline::Red[i]),
                      static_cast<GifByteType>(pipeline::Green[i]),
                      static_cast<GifByteType>(pipeline::Blue[i])};
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendToVector, &error);
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    bool ok = gif != nullptr && map != nullptr;
    if (ok) {
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, Width, Height, 8, 0, map) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, Width, Height, true, nullptr) == GIF_OK;
    }
    // EGifPutLine takes the rows in the order they are stored
    for (std::int32_t row = 0; ok && row < Height; ++row)
        ok = EGifPutLine(gif,
                         const_cast<GifPixelType*>(raster.data()) +
                             static_cast<std::ptrdiff_t>(row) * Width,
                         Width) == GIF_OK;
    if (gif != nullptr && EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    if (!ok) throw std::runtime_error("giflib could not encode the raster");
}

void BM_Giflib(benchmark::State& state) {
    const auto& raster = StoredRaster();
    std::vector<GifByteType> out;
    out.reserve(Pixels);
    for (auto _ : state) {
        out.clear();
        GiflibEncode(raster, out);
        benchmark::DoNotOptimize(out.data());
    }
    ReportSizes(state, out.size(), "giflib");
}
BENCHMARK(BM_Giflib)->Unit(benchmark::kMillisecond);

// Prints the usual table, then nanoseconds per pixel, the time ratio and
// both output sizes.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // with repetitions the median, reported after the single runs, is kept
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                ns_per_pixel_[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) *
                    1e9 / static_cast<double>(Pixels);
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto ours = ns_per_pixel_.find("BM_GIFEncode");
        const auto theirs = ns_per_pixel_.find("BM_Giflib");
        if (ours == ns_per_pixel_.end() || theirs == ns_per_pixel_.end()) return;
        std::array<char, 160> line{};
        std::snprintf(line.data(), line.size(),
                      "ns per pixel: ours %.2f, giflib %.2f; ours / giflib %.3f\n"
                      "output bytes: ours %zu, giflib %zu\n",
                      ours->second, theirs->second, ours->second / theirs->second,
                      output_sizes["ours"], output_sizes["giflib"]);
        GetOutputStream() << line.data();
    }

private:
    std::map<std::string, double> ns_per_pixel_;
};

}  // namespace

// Our own main, so that the ratio can be printed after both runs; it takes
// the place of the one in benchmark_main.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
