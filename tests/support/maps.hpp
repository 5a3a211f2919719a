// World maps for the pipeline tests: hand-made maps put into a
// pipeline::WorldMap and read back, and the fault steps of a generated map.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <stdexcept>
#include <vector>

#include "pipeline/world_map.hpp"
#include "terrain/fault.hpp"
#include "terrain/random.hpp"

namespace testsupport {

// A columns x rows map with room for every cell (contents unspecified).
inline pipeline::WorldMap EmptyMap(std::int32_t columns, std::int32_t rows) {
    pipeline::WorldMap world;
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
inline pipeline::WorldMap ColumnMap(std::int32_t columns, std::int32_t rows,
                                    std::span<const std::int32_t> cells) {
    CheckCount(columns, rows, cells.size());
    pipeline::WorldMap world = EmptyMap(columns, rows);
    std::ranges::copy(cells, world.WorldMapArray.begin());
    return world;
}

// A map of cells listed row by row, row 0 first, as it would be drawn.
inline pipeline::WorldMap RowMap(std::int32_t columns, std::int32_t rows,
                                 std::span<const std::int32_t> cells) {
    CheckCount(columns, rows, cells.size());
    pipeline::WorldMap world = EmptyMap(columns, rows);
    for (std::int32_t y = 0; y < rows; ++y) {
        for (std::int32_t x = 0; x < columns; ++x)
            world.Cell(x, y) = cells[static_cast<std::size_t>(y * columns + x)];
    }
    return world;
}

// The cells column by column.
inline std::vector<std::int32_t> Cells(const pipeline::WorldMap& world) {
    return {world.WorldMapArray.begin(), world.WorldMapArray.end()};
}

// The cells row by row, row 0 first.
inline std::vector<std::int32_t> Rows(const pipeline::WorldMap& world) {
    std::vector<std::int32_t> cells;
    for (std::int32_t y = 0; y < world.YRange; ++y) {
        for (std::int32_t x = 0; x < world.XRange; ++x) cells.push_back(world.Cell(x, y));
    }
    return cells;
}

// Replaces the cells of world, of the same size, by cells.
inline void Load(pipeline::WorldMap& world, std::span<const std::int32_t> cells) {
    CheckCount(world.XRange, world.YRange, cells.size());
    std::ranges::copy(cells, world.WorldMapArray.begin());
}

// The map of size after iterations square faults from seed, before mirroring.
inline pipeline::WorldMap FaultSteps(pipeline::MapSize size, std::int32_t seed,
                                     std::int32_t iterations) {
    pipeline::WorldMap world;
    if (pipeline::SetUpWorldMap(world, size) != pipeline::SetUpError::None) throw std::bad_alloc();
    terrain::RandomSource random;
    terrain::srand(random, seed);
    terrain::FaultGenerator faults(world, random);
    for (std::int32_t i = 0; i < iterations; ++i) faults.GenerateSquareWorldMap();
    return world;
}

}  // namespace testsupport
