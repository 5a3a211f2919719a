// The GIF writer alone on the largest raster (a 1024 x 512 map), against
// giflib's encoder writing the same interlaced raster with 256 colours to memory.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gif/gif_encode.hpp"

namespace {

constexpr std::int32_t Width = 1024;
constexpr std::int32_t Height = 512;
constexpr std::size_t Pixels = static_cast<std::size_t>(Width) * Height;
constexpr std::size_t TableEntries = 256;

// A map the program wrote (see bench/data/README.md), read back through
// giflib: its pixels in the order the file stores them, its colour table and
// parameter text, and the file itself, which the writer must reproduce.
struct StoredMap {
    std::vector<std::uint8_t> raster;
    std::array<std::int32_t, TableEntries> Red{}, Green{}, Blue{};
    std::string ImageInfo;
    std::vector<unsigned char> file;
};

std::vector<unsigned char> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Display rows in the order of the four interlace passes.
std::vector<std::uint8_t> InStoredOrder(const GifByteType* display) {
    constexpr std::array<std::array<std::int32_t, 2>, 4> passes = {
        {{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
    std::vector<std::uint8_t> raster;
    raster.reserve(Pixels);
    for (const auto& [first, step] : passes)
        for (std::int32_t y = first; y < Height; y += step) {
            const GifByteType* row = display + static_cast<std::ptrdiff_t>(y) * Width;
            raster.insert(raster.end(), row, row + Width);
        }
    return raster;
}

StoredMap LoadMap() {
    StoredMap map;
    map.file = ReadFile(BRENMOOR_BENCH_MAP);
    int error = 0;
    GifFileType* gif = DGifOpenFileName(BRENMOOR_BENCH_MAP, &error);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK || gif->ImageCount != 1 ||
        gif->SWidth != Width || gif->SHeight != Height || gif->SColorMap == nullptr ||
        gif->SColorMap->ColorCount != static_cast<int>(TableEntries))
        throw std::runtime_error("the map file is not a 1024 x 512 image with 256 colours");
    const SavedImage& image = gif->SavedImages[0];
    // DGifSlurp undoes the interlacing
    map.raster = InStoredOrder(image.RasterBits);
    for (std::size_t i = 0; i < TableEntries; ++i) {
        const GifColorType& c = gif->SColorMap->Colors[i];
        map.Red[i] = c.Red;
        map.Green[i] = c.Green;
        map.Blue[i] = c.Blue;
    }
    // the comment's last sub-block is the parameter text
    for (int i = 0; i < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = image.ExtensionBlocks[i];
        if (block.Function == COMMENT_EXT_FUNC_CODE || block.Function == CONTINUE_EXT_FUNC_CODE)
            map.ImageInfo.assign(reinterpret_cast<const char*>(block.Bytes),
                                 static_cast<std::size_t>(block.ByteCount));
    }
    DGifCloseFile(gif, &error);
    return map;
}

const StoredMap& Map() {
    static const StoredMap map = LoadMap();
    return map;
}

// The raster a row at a time, as the program's pixel source hands it out.
struct Feed {
    const std::uint8_t* next;
    const std::uint8_t* end;
};

gif::PixelRun NextRow(void* Context) {
    auto& feed = *static_cast<Feed*>(Context);
    const std::uint8_t* row = feed.next;
    feed.next = row == feed.end ? row : row + Width;
    return {{row, feed.next}};
}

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
    const StoredMap& map = Map();
    std::vector<unsigned char> out;
    out.reserve(map.file.size());
    for (auto _ : state) {
        out.clear();
        Feed feed{map.raster.data(), map.raster.data() + map.raster.size()};
        std::FILE* stream = OpenVectorStream(out);
        const world::Result result =
            gif::GIFEncode(stream, Width, Height, 1, 0, 8, map.Red.data(), map.Green.data(),
                           map.Blue.data(), 1, 0, map.ImageInfo.c_str(), {NextRow, &feed});
        if (std::fclose(stream) != 0 || result != world::Result::Done)
            state.SkipWithError("GIFEncode failed");
        benchmark::DoNotOptimize(out.data());
    }
    if (out != map.file) state.SkipWithError("the writer no longer reproduces the map file");
    ReportSizes(state, out.size(), "ours");
}
BENCHMARK(BM_GIFEncode)->Unit(benchmark::kMillisecond);

int AppendToVector(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* out = static_cast<std::vector<GifByteType>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

void GiflibEncode(const StoredMap& map, std::vector<GifByteType>& out) {
    std::array<GifColorType, TableEntries> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = {static_cast<GifByteType>(map.Red[i]), static_cast<GifByteType>(map.Green[i]),
                      static_cast<GifByteType>(map.Blue[i])};
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendToVector, &error);
    ColorMapObject* colour_map = GifMakeMapObject(256, colours.data());
    bool ok = gif != nullptr && colour_map != nullptr;
    if (ok) {
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, Width, Height, 8, 0, colour_map) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, Width, Height, true, nullptr) == GIF_OK;
    }
    // EGifPutLine takes the rows in the order they are stored
    for (std::int32_t row = 0; ok && row < Height; ++row)
        ok = EGifPutLine(gif,
                         const_cast<GifPixelType*>(map.raster.data()) +
                             static_cast<std::ptrdiff_t>(row) * Width,
                         Width) == GIF_OK;
    if (gif != nullptr && EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    GifFreeMapObject(colour_map);
    if (!ok) throw std::runtime_error("giflib could not encode the raster");
}

void BM_Giflib(benchmark::State& state) {
    const StoredMap& map = Map();
    std::vector<GifByteType> out;
    out.reserve(Pixels);
    for (auto _ : state) {
        out.clear();
        GiflibEncode(map, out);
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
