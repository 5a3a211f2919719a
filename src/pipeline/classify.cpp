// Heights from the fault steps, the sea level picked from a height histogram,
// and the colour index that replaces every height.
#include "pipeline/classify.hpp"

#include <algorithm>
#include <span>
#include <utility>

#include "pipeline/numeric.hpp"
#include "pipeline/world_map.hpp"

namespace pipeline {

namespace {

constexpr std::int32_t HistogramSteps = 30;  // bins 1 to 31 split the height range in 30
constexpr Extended HistogramScale = 30.0L;
constexpr Extended ShadeScale = 15.0L;  // 15 steps per band of the graded map
constexpr std::int32_t FirstSea = 1;    // deepest sea
constexpr std::int32_t FirstLand = 16;  // lowest land
constexpr std::int32_t TwoColourMode = 1;
constexpr std::int32_t TwoColourSea = 3;
constexpr std::int32_t TwoColourLand = 20;

// Neighbouring cells mostly share a bin: counting into separate copies keeps
// one increment from waiting on the store of the one before.
constexpr std::size_t PartialHistograms = 4;
using Counts = std::array<std::int32_t, HistogramBins>;

// Bins and shades depend on the height alone. A fault moves a cell by one
// step, so with at most 32767 faults MinHeight to MaxHeight spans at most this
// many heights; only the rare second step that a square row of YRange puts in
// row 0 of the next column can widen the span.
constexpr std::size_t HeightTableSize = 65535;

// trunc(offset / range * scale) with the quotient and the product in extended
// precision; range is positive, so the result lies in 0..scale.
std::int32_t ScaledFraction(std::int32_t offset, std::int32_t range, Extended scale) {
    const Extended fraction = static_cast<Extended>(offset) / static_cast<Extended>(range);
    return Trunc32(fraction * scale);
}

// Calls use(i, rule(v)) for every cell i of height v. rule is worked out
// once per height from MinHeight to MaxHeight and looked up per cell, unless
// the range is too wide for the table (only hand-made maps make it so) or
// the table cannot be allocated.
template <class Rule, class Use>
void ForEveryCell(std::span<const std::int32_t> cells, const Classification& Classify, Rule rule,
                  Use use) {
    const std::int32_t min_height = Classify.MinHeight;
    const auto heights = static_cast<std::size_t>(Classify.MaxHeight - min_height) + 1;
    HeapBlock<std::uint8_t> table;
    if (heights > HeightTableSize || !table.Allocate(heights)) {
        for (std::size_t i = 0; i < cells.size(); ++i) use(i, rule(cells[i]));
        return;
    }
    for (std::size_t h = 0; h < heights; ++h)
        table[h] = static_cast<std::uint8_t>(rule(min_height + static_cast<std::int32_t>(h)));
    for (std::size_t i = 0; i < cells.size(); ++i)
        use(i, table[static_cast<std::size_t>(cells[i] - min_height)]);
}

}  // namespace

void MirrorSteps(WorldMap& World) {
    const std::int32_t m = World.XRange / 2;
    for (std::int32_t x = 0; x < m; ++x) {
        const std::span<const std::int32_t> source = std::as_const(World).Column(x);
        const std::span<std::int32_t> target = World.Column(x + m);
        // (x, y) goes to (x + m, YRange - y) for y >= 1: rows 1 onward reversed.
        std::reverse_copy(source.begin() + 1, source.end(), target.begin() + 1);
    }
}

void IntegrateHeights(WorldMap& World) {
    for (std::int32_t x = 0; x < World.XRange; ++x) {
        const std::span<std::int32_t> column = World.Column(x);
        std::int32_t sum = column[0];
        for (std::int32_t& cell : column.subspan(1)) {
            if (cell != NoStep) sum += cell;
            cell = sum;
        }
    }
}

void FindExtremes(const WorldMap& World, Classification& Classify) {
    std::int32_t lowest = -1;
    std::int32_t highest = 1;
    for (const std::int32_t v : World.WorldMapArray) {
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    Classify.MinHeight = lowest;
    Classify.MaxHeight = highest;
}

std::int32_t HistogramBin(std::int32_t v, std::int32_t MinHeight, std::int32_t D) {
    return 1 + ScaledFraction(v - MinHeight + 1, D, HistogramScale);
}

bool BuildHistogram(const WorldMap& World, Classification& Classify) {
    const std::int32_t min_height = Classify.MinHeight;
    const std::int32_t d = Classify.MaxHeight - min_height + 1;
    HeapBlock<Counts> partial;  // off the stack: the program runs in a small one
    if (!partial.Allocate(PartialHistograms)) return false;
    std::fill(partial.begin(), partial.end(), Counts{});
    ForEveryCell(World.WorldMapArray, Classify,
                 [=](std::int32_t v) { return HistogramBin(v, min_height, d); },
                 [&](std::size_t i, std::int32_t bin) {
                     ++partial[i % PartialHistograms][static_cast<std::size_t>(bin)];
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

void ColourCells(WorldMap& World, const Classification& Classify, std::int32_t ColorMode) {
    HeapBlock<std::int32_t>& cells = World.WorldMapArray;
    const auto colour = [&](std::size_t i, std::int32_t index) { cells[i] = index; };
    const std::int32_t sea_level = Classify.SeaLevel;
    if (ColorMode == TwoColourMode) {
        ForEveryCell(cells, Classify, [=](std::int32_t v) { return TwoColour(v, sea_level); },
                     colour);
        return;
    }
    const std::int32_t min_height = Classify.MinHeight;
    const std::int32_t max_height = Classify.MaxHeight;
    ForEveryCell(cells, Classify,
                 [=](std::int32_t v) { return GradedColour(v, min_height, sea_level, max_height); },
                 colour);
}

bool FindSeaLevel(WorldMap& World, Classification& Classify, std::int32_t WaterPercentage) {
    Classify = {};
    MirrorSteps(World);
    IntegrateHeights(World);
    FindExtremes(World, Classify);
    if (!BuildHistogram(World, Classify)) return false;
    Classify.WaterCells = PercentOfCells(WaterPercentage, World.XRange, World.YRange);
    Classify.SeaLevelBin = FindSeaLevelBin(Classify.Histogram, Classify.WaterCells);
    Classify.SeaLevel =
        ComputeSeaLevel(Classify.MinHeight, Classify.MaxHeight, Classify.SeaLevelBin);
    return true;
}

bool ClassifyWorldMap(WorldMap& World, Classification& Classify, std::int32_t WaterPercentage,
                      std::int32_t ColorMode) {
    if (!FindSeaLevel(World, Classify, WaterPercentage)) return false;
    ColourCells(World, Classify, ColorMode);
    return true;
}

}  // namespace pipeline
