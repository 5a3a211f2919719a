// World maps for the pipeline tests: hand-made maps put into a
// world::WorldMap and read back, and the fault steps of a generated map.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <stdexcept>
#include <vector>

#include "pipeline/classify.hpp"
#include "terrain/fault.hpp"
#include "terrain/random.hpp"
#include "world/world_map.hpp"

namespace testsupport {

// A columns x rows map with room for every cell (contents unspecified).
inline world::WorldMap EmptyMap(std::int32_t columns, std::int32_t rows) {
    world::WorldMap world;
    world.XRange = columns;
    world.YRange = rows;
    const auto cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    if (!world.WorldMapArray.Allocate(cells)) throw std::bad_alloc();
    return world;
}

inline void CheckCount(std::int32_t columns, std::int32_t rows, std::size_t cells) {
    if (static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) != cells)
        throw std::invalid_argument("the cells do not fill the map");
}

// A map of cells listed column by column, as the map stores them.
inline world::WorldMap ColumnMap(std::int32_t columns, std::int32_t rows,
                                    std::span<const std::int32_t> cells) {
    CheckCount(columns, rows, cells.size());
    world::WorldMap world = EmptyMap(columns, rows);
    std::ranges::copy(cells, world.WorldMapArray.begin());
    return world;
}

// A map of cells listed row by row, row 0 first, as it would be drawn.
inline world::WorldMap RowMap(std::int32_t columns, std::int32_t rows,
                                 std::span<const std::int32_t> cells) {
    CheckCount(columns, rows, cells.size());
    world::WorldMap world = EmptyMap(columns, rows);
    for (std::int32_t y = 0; y < rows; ++y) {
        for (std::int32_t x = 0; x < columns; ++x)
            world.Cell(x, y) = cells[static_cast<std::size_t>(y * columns + x)];
    }
    return world;
}

// The cells column by column.
inline std::vector<std::int32_t> Cells(const world::WorldMap& world) {
    return {world.WorldMapArray.begin(), world.WorldMapArray.end()};
}

// The cells row by row, row 0 first.
inline std::vector<std::int32_t> Rows(const world::WorldMap& world) {
    std::vector<std::int32_t> cells;
    for (std::int32_t y = 0; y < world.YRange; ++y) {
        for (std::int32_t x = 0; x < world.XRange; ++x) cells.push_back(world.Cell(x, y));
    }
    return cells;
}

// Replaces the cells of world, of the same size, by cells.
inline void Load(world::WorldMap& world, std::span<const std::int32_t> cells) {
    CheckCount(world.XRange, world.YRange, cells.size());
    std::ranges::copy(cells, world.WorldMapArray.begin());
}

// The map of size after iterations square faults from seed, before mirroring.
inline world::WorldMap FaultSteps(world::MapSize size, std::int32_t seed,
                                     std::int32_t iterations) {
    world::WorldMap world;
    if (world::SetUpWorldMap(world, size) != world::Result::Done) throw std::bad_alloc();
    terrain::RandomSource random;
    terrain::srand(random, seed);
    terrain::FaultGenerator faults(world, random);
    for (std::int32_t i = 0; i < iterations; ++i) faults.GenerateSquareWorldMap();
    return world;
}

// The whole classification of a map of fault steps: the sea level, then the
// colours. False when memory is short.
inline bool ClassifyWorldMap(world::WorldMap& World, pipeline::Classification& Classify,
                             std::int32_t WaterPercentage, std::int32_t ColorMode) {
    if (pipeline::FindSeaLevel(World, Classify, WaterPercentage) != world::Result::Done)
        return false;
    pipeline::ColourCells(World, Classify, ColorMode);
    return true;
}

}  // namespace testsupport
