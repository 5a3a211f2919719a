// Classification and ice caps on the largest maps: time per cell, and the
// peak heap memory of the ice fills.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "pipeline/classify.hpp"
#include "pipeline/ice_caps.hpp"
#include "world/world_map.hpp"
#include "terrain/fault.hpp"
#include "terrain/random.hpp"

namespace {

// Heap bytes in use, and the most in use since Peak was last reset.
struct HeapUse {
    std::size_t Live = 0;
    // Only the benchmarks lower this, by setting it to Live just before a fill; Counted only ever
    // raises it.
    std::size_t Peak = 0;
};
HeapUse Heap;

constexpr std::int32_t MapHeight = 512;
constexpr std::int32_t Iterations = 5000;
constexpr std::int32_t Seed = 2024;
constexpr std::int32_t WaterPercentage = 65;

// The sea level, then the colours, of a map of fault steps.
void Classify(world::WorldMap& world, pipeline::Classification& classification) {
    // The sea level has to come first: the classification filled in here is what ColourCells then
    // works from. Any result but Done ends the benchmark with an exception.
    if (pipeline::FindSeaLevel(world, classification, WaterPercentage) != world::Result::Done)
        throw std::bad_alloc();
    pipeline::ColourCells(world, classification, 0);
}

// A map sized for projection, set up (row 0 at 0, NoStep below).
world::WorldMap SetUpMap(std::int32_t projection) {
    world::WorldMap world;
    if (world::SetUpWorldMap(world, world::SizeMap(MapHeight, world::ProjectionType{projection})) !=
        world::Result::Done)
        throw std::bad_alloc();
    return world;
}

// The fault steps of a realistic map, made once per projection.
const std::vector<std::int32_t>& GeneratedSteps(std::int32_t projection) {
    // References into a std::map stay valid when other keys are added, so the vector handed out
    // for projection 0 survives the later insertion of projection 2.
    static std::map<std::int32_t, std::vector<std::int32_t>> steps;
    auto found = steps.find(projection);
    if (found == steps.end()) {
        world::WorldMap world = SetUpMap(projection);
        terrain::RandomSource random;
        // The fixed seed gives every run of the program the same steps, so timings of different
        // runs compare like with like.
        terrain::srand(random, Seed);
        terrain::FaultGenerator faults(world, random);
        // The square rule makes the faults whatever the projection; the projection only decides
        // the size and set-up of the map.
        for (std::int32_t i = 0; i < Iterations; ++i) faults.GenerateSquareWorldMap();
        // The cells are copied out as bare fault steps, before any classification, because the map
        // itself dies at the end of this block.
        found = steps.emplace(projection, std::vector(world.WorldMapArray.begin(),
                                                      world.WorldMapArray.end()))
                    .first;
    }
    return found->second;
}

void SetCellCounters(benchmark::State& state, const world::WorldMap& world) {
    const auto cells = static_cast<double>(world.WorldMapArray.size());
    // The cells count once per iteration and the rate is inverted, which gives seconds per cell: 2
    // ms per iteration over 1,000,000 cells is reported as 2 ns.
    state.counters["time_per_cell"] = benchmark::Counter(
        cells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ClassifyAndIceCaps(benchmark::State& state) {
    const auto projection = static_cast<std::int32_t>(state.range(0));
    const auto ice = static_cast<std::int32_t>(state.range(1));
    // Fetched before the timed loop, so that the 5000 faults of a first call stay out of the
    // measurement.
    const std::vector<std::int32_t>& steps = GeneratedSteps(projection);
    world::WorldMap world = SetUpMap(projection);
    pipeline::Classification classification;
    std::size_t fill_peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The previous iteration left its results in the map, so the steps are put back with the
        // clock stopped. The copy does not resize: the map must have as many cells as the steps,
        // which holds as both come from SetUpMap with the same projection.
        std::ranges::copy(steps, world.WorldMapArray.begin());
        state.ResumeTiming();
        Classify(world, classification);
        // Taken after Classify, so that memory it still holds is not charged to the fill. With 10
        // MB live here and a peak of 13 MB, the fill counts as 3 MB. Peak starts at this value and
        // can only rise, so the unsigned difference cannot wrap.
        const std::size_t before = Heap.Live;
        Heap.Peak = before;
        pipeline::GrowIceCaps(world, ice);
        fill_peak = std::max(fill_peak, Heap.Peak - before);
        benchmark::DoNotOptimize(world.WorldMapArray.data());
        benchmark::ClobberMemory();
    }
    SetCellCounters(state, world);
    const auto map_bytes =
        static_cast<double>(world.WorldMapArray.size() * sizeof(std::int32_t));
    state.counters["fill_peak_bytes"] = static_cast<double>(fill_peak);
    // A value of 1 means that the fill needed as much extra memory as the map's cells take up, at
    // 4 bytes a cell.
    state.counters["fill_peak_per_map"] = static_cast<double>(fill_peak) / map_bytes;
}
// Runs all four pairs; the order of the names and lists must match range(0) and range(1) in the
// function.
BENCHMARK(BM_ClassifyAndIceCaps)
    ->ArgNames({"projection", "ice"})
    ->ArgsProduct({{0, 2}, {10, 100}})
    ->Unit(benchmark::kMillisecond);

// The same loop without the ice, so the difference from BM_ClassifyAndIceCaps at the same
// projection is the cost of the ice caps.
void BM_ClassifyOnly(benchmark::State& state) {
    const auto projection = static_cast<std::int32_t>(state.range(0));
    const std::vector<std::int32_t>& steps = GeneratedSteps(projection);
    world::WorldMap world = SetUpMap(projection);
    pipeline::Classification classification;
    for (auto _ : state) {
        state.PauseTiming();
        std::ranges::copy(steps, world.WorldMapArray.begin());
        state.ResumeTiming();
        Classify(world, classification);
        benchmark::DoNotOptimize(world.WorldMapArray.data());
        benchmark::ClobberMemory();
    }
    SetCellCounters(state, world);
}
BENCHMARK(BM_ClassifyOnly)->ArgName("projection")->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// One region as large as the largest map: the first fill freezes everything.
void BM_IceCapsOneColour(benchmark::State& state) {
    world::WorldMap world = SetUpMap(2);
    std::size_t fill_peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Refilled before each pass, since the ice of the last one has replaced the single colour.
        std::ranges::fill(world.WorldMapArray, 7);
        state.ResumeTiming();
        const std::size_t before = Heap.Live;
        Heap.Peak = before;
        pipeline::GrowIceCaps(world, 10);
        fill_peak = std::max(fill_peak, Heap.Peak - before);
        benchmark::DoNotOptimize(world.WorldMapArray.data());
        benchmark::ClobberMemory();
    }
    SetCellCounters(state, world);
    state.counters["fill_peak_bytes"] = static_cast<double>(fill_peak);
}
BENCHMARK(BM_IceCapsOneColour)->Unit(benchmark::kMillisecond);

// Counts a block just allocated (or none) into Heap.
void* Counted(void* block) {
    if (block == nullptr) return nullptr;
    // Counts the usable size, not the requested one: a request for 20 bytes may count as 24.
    // Uncount asks the same function, so both sides cancel.
    Heap.Live += malloc_usable_size(block);
    Heap.Peak = std::max(Heap.Peak, Heap.Live);
    return block;
}

// Must run while the block is still allocated, as its size is read from the block itself.
void Uncount(void* block) {
    if (block != nullptr) Heap.Live -= malloc_usable_size(block);
}

}  // namespace

// Every heap block, whether from new or from malloc as the map's blocks are,
// goes through the counter: the C library's allocator under its own names.
extern "C" {
// The replacements below have to call these names; calling malloc from within malloc would recurse
// without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) noexcept { return Counted(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) noexcept {
    return Counted(__libc_calloc(count, size));
}
void* realloc(void* block, std::size_t size) noexcept {
    // Uncounted first, because the old block may be gone once the call returns.
    Uncount(block);
    void* moved = __libc_realloc(block, size);
    // A failed resize leaves the old block allocated, so it is counted again. With size 0 a null
    // result means the block was freed, and nothing is counted.
    Counted(moved == nullptr && size != 0 ? block : moved);
    return moved;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    return Counted(__libc_memalign(alignment, size));
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
    void* aligned = Counted(__libc_memalign(alignment, size));
    // The error is the return value, and the caller's pointer is left untouched.
    if (aligned == nullptr) return ENOMEM;
    *block = aligned;
    return 0;
}
void free(void* block) noexcept {
    Uncount(block);
    __libc_free(block);
}
}
