// Heights from the fault steps, the sea level picked from a height histogram,
// and the colour index that replaces every height.
#include "pipeline/classify.hpp"

#include <algorithm>
#include <span>
#include <utility>

#include "world/numeric.hpp"
#include "world/world_map.hpp"

namespace pipeline {

namespace {

constexpr std::int32_t HistogramSteps = 30;  // bins 1 to 31 split the height range in 30
constexpr world::Extended HistogramScale = 30.0L;
constexpr world::Extended ShadeScale = 15.0L;  // 15 steps per band of the graded map
constexpr std::int32_t FirstSea = 1;    // deepest sea
constexpr std::int32_t FirstLand = 16;  // lowest land
constexpr std::int32_t TwoColourMode = 1;
constexpr std::int32_t TwoColourSea = 3;
constexpr std::int32_t TwoColourLand = 20;

// Neighbouring cells mostly share a bin: counting into separate copies keeps
// one increment from waiting on the store of the one before.
constexpr std::size_t PartialHistograms = 4;
using Counts = std::array<std::int32_t, HistogramBins>;

// The cells a thread is started for at the least.
constexpr std::int64_t CellsPerThread = 65536;

// Bins and shades depend on the height alone. A fault moves a cell by one
// step, so with at most 32767 faults MinHeight to MaxHeight spans at most this
// many heights; only the rare second step that a square row of YRange puts in
// row 0 of the next column can widen the span.
constexpr std::size_t HeightTableSize = 65535;

// trunc(offset / range * scale) with the quotient and the product in extended
// precision; range is positive, so the result lies in 0..scale.
std::int32_t ScaledFraction(std::int32_t offset, std::int32_t range, world::Extended scale) {
    const world::Extended fraction = static_cast<world::Extended>(offset) / static_cast<world::Extended>(range);
    return world::Trunc32(fraction * scale);
}

// Calls use(k, i, rule(v)) for every cell i of height v, the cells split
// into contiguous chunks k among run's threads. rule is worked out once per
// height from MinHeight to MaxHeight and looked up per cell, unless the range
// is too wide for the table (only hand-made maps make it so) or the table
// cannot be allocated.
template <class Rule, class Use>
void ForEveryCell(std::span<const std::int32_t> cells, const Classification& Classify,
                  const world::Execution& run, Rule rule, Use use) {
    const auto each_cell = [&](auto value) {
        const auto count = static_cast<std::int32_t>(cells.size());
        world::ForEachChunk(run.Pool, world::ThreadsFor(run.Threads, count, CellsPerThread), count,
                     [&](std::int32_t k, world::Chunk chunk) {
                         for (auto i = static_cast<std::size_t>(chunk.First);
                              i < static_cast<std::size_t>(chunk.End); ++i)
                             use(k, i, value(cells[i]));
                     });
    };
    const std::int32_t min_height = Classify.MinHeight;
    const auto heights = static_cast<std::size_t>(Classify.MaxHeight - min_height) + 1;
    world::HeapBlock<std::uint8_t> table;
    if (heights > HeightTableSize || !table.Allocate(heights)) {
        each_cell(rule);
        return;
    }
    for (std::size_t h = 0; h < heights; ++h)
        table[h] = static_cast<std::uint8_t>(rule(min_height + static_cast<std::int32_t>(h)));
    each_cell([&](std::int32_t v) -> std::int32_t {
        return table[static_cast<std::size_t>(v - min_height)];
    });
}

// The lowest and highest height of some cells, starting from -1 and 1.
struct Extremes {
    std::int32_t Lowest = -1;
    std::int32_t Highest = 1;

    void Add(std::span<const std::int32_t> cells) {
        std::int32_t lowest = Lowest;  // in registers: a cell could alias the members
        std::int32_t highest = Highest;
        for (const std::int32_t v : cells) {
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        Lowest = lowest;
        Highest = highest;
    }
    void Add(const Extremes& other) {
        Lowest = std::min(Lowest, other.Lowest);
        Highest = std::max(Highest, other.Highest);
    }
};

// (x, y) goes to (x + m, YRange - y) for y >= 1: rows 1 onward reversed.
void MirrorColumn(world::WorldMap& World, std::int32_t x) {
    const std::span<const std::int32_t> source = std::as_const(World).Column(x);
    const std::span<std::int32_t> target = World.Column(x + World.XRange / 2);
    std::reverse_copy(source.begin() + 1, source.end(), target.begin() + 1);
}

void IntegrateColumn(std::span<std::int32_t> column) {
    std::int32_t sum = column[0];
    for (std::int32_t& cell : column.subspan(1)) {
        if (cell != world::NoStep) sum += cell;
        cell = sum;
    }
}

// Mirrors, integrates and measures the columns x and x + XRange / 2 for
// every x of the first half, split among run's threads, and the last column
// of an odd XRange; stops early when progress says so.
Extremes MirrorAndIntegrate(world::WorldMap& World, const world::Execution& run,
                            world::StageProgress& progress) {
    const std::int32_t m = World.XRange / 2;
    std::array<Extremes, world::MaxThreads> extremes{};
    world::ForEachChunk(run, m, [&](std::int32_t k, world::Chunk chunk) {
        Extremes found;  // kept apart from the other threads' until the end
        for (std::int32_t x = chunk.First; x < chunk.End; ++x) {
            if (!progress.GoOn(k, x - chunk.First, chunk.End - chunk.First)) return;
            MirrorColumn(World, x);
            for (const std::int32_t column : {x, x + m}) {
                IntegrateColumn(World.Column(column));
                found.Add(std::as_const(World).Column(column));
            }
        }
        extremes[static_cast<std::size_t>(k)] = found;
    });
    Extremes all;
    for (const Extremes& found : extremes) all.Add(found);
    if (World.XRange % 2 != 0) {
        IntegrateColumn(World.Column(World.XRange - 1));
        all.Add(std::as_const(World).Column(World.XRange - 1));
    }
    return all;
}

}  // namespace

std::int32_t HistogramBin(std::int32_t v, std::int32_t MinHeight, std::int32_t D) {
    return 1 + ScaledFraction(v - MinHeight + 1, D, HistogramScale);
}

bool BuildHistogram(const world::WorldMap& World, Classification& Classify,
                    const world::Execution& run) {
    const std::int32_t min_height = Classify.MinHeight;
    const std::int32_t d = Classify.MaxHeight - min_height + 1;
    const auto cells = static_cast<std::int32_t>(World.WorldMapArray.size());
    const auto chunks =
        static_cast<std::size_t>(world::ChunkCount(world::ThreadsFor(run.Threads, cells, CellsPerThread), cells));
    world::HeapBlock<Counts> partial;  // off the stack: the program runs in a small one
    if (!partial.Allocate(PartialHistograms * std::max<std::size_t>(chunks, 1))) return false;
    std::fill(partial.begin(), partial.end(), Counts{});
    // Each chunk counts into copies of its own, summed in a fixed order.
    ForEveryCell(World.WorldMapArray, Classify, run,
                 [=](std::int32_t v) { return HistogramBin(v, min_height, d); },
                 [&](std::int32_t k, std::size_t i, std::int32_t bin) {
                     const std::size_t copy = static_cast<std::size_t>(k) * PartialHistograms +
                                              i % PartialHistograms;
                     ++partial[copy][static_cast<std::size_t>(bin)];
                 });
    for (std::size_t bin = 0; bin < HistogramBins; ++bin) {
        for (const Counts& counts : partial) Classify.Histogram[bin] += counts[bin];
    }
    return true;
}

std::int32_t FindSeaLevelBin(const std::array<std::int32_t, HistogramBins>& Histogram,
                             std::int32_t WaterCells) {
    std::int32_t count = 0;
    std::int32_t r = 0;
    for (; r < static_cast<std::int32_t>(HistogramBins); ++r) {
        count += Histogram[static_cast<std::size_t>(r)];
        if (count > WaterCells) break;
    }
    return r;
}

std::int32_t ComputeSeaLevel(std::int32_t MinHeight, std::int32_t MaxHeight, std::int32_t r) {
    const std::int32_t d = MaxHeight - MinHeight + 1;
    return MinHeight + d * r / HistogramSteps;
}

std::int32_t GradedColour(std::int32_t v, std::int32_t MinHeight, std::int32_t SeaLevel,
                          std::int32_t MaxHeight) {
    if (v < SeaLevel)
        return FirstSea + ScaledFraction(v - MinHeight, SeaLevel - MinHeight, ShadeScale);
    // Sea level at the top: the cells there have a land range of zero and
    // take the deepest sea instead of a shade of 0 / 0.
    if (SeaLevel == MaxHeight) return FirstSea;
    return FirstLand + ScaledFraction(v - SeaLevel, MaxHeight - SeaLevel, ShadeScale);
}

std::int32_t TwoColour(std::int32_t v, std::int32_t SeaLevel) {
    return v < SeaLevel ? TwoColourSea : TwoColourLand;
}

void ColourCells(world::WorldMap& World, const Classification& Classify, std::int32_t ColorMode,
                 const world::Execution& run) {
    world::HeapBlock<std::int32_t>& cells = World.WorldMapArray;
    const auto colour = [&](std::int32_t, std::size_t i, std::int32_t index) { cells[i] = index; };
    const std::int32_t sea_level = Classify.SeaLevel;
    if (ColorMode == TwoColourMode) {
        ForEveryCell(cells, Classify, run, [=](std::int32_t v) { return TwoColour(v, sea_level); },
                     colour);
        return;
    }
    const std::int32_t min_height = Classify.MinHeight;
    const std::int32_t max_height = Classify.MaxHeight;
    ForEveryCell(cells, Classify, run,
                 [=](std::int32_t v) { return GradedColour(v, min_height, sea_level, max_height); },
                 colour);
}

world::Result FindSeaLevel(world::WorldMap& World, Classification& Classify,
                           std::int32_t WaterPercentage, const world::Execution& run) {
    Classify = {};
    world::StageProgress progress(run.Reports, world::Stage::Heights);
    const Extremes found = MirrorAndIntegrate(World, run, progress);
    if (!progress.GoOn(0, 1, 1)) return world::Result::Cancelled;
    Classify.MinHeight = found.Lowest;
    Classify.MaxHeight = found.Highest;
    if (!BuildHistogram(World, Classify, run)) return world::Result::MapMemory;
    Classify.WaterCells = world::PercentOfCells(WaterPercentage, World.XRange, World.YRange);
    Classify.SeaLevelBin = FindSeaLevelBin(Classify.Histogram, Classify.WaterCells);
    Classify.SeaLevel =
        ComputeSeaLevel(Classify.MinHeight, Classify.MaxHeight, Classify.SeaLevelBin);
    return progress.Finish() ? world::Result::Done : world::Result::Cancelled;
}

}  // namespace pipeline
