// The world map, its geometry and the view and output values that every
// subsystem reads. Each planet and each drawing owns its own instances.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "world/answers.hpp"
#include "world/execution.hpp"
#include "world/heap.hpp"
#include "world/result.hpp"

namespace world {

// Marks a cell in which no height step has been recorded yet.
inline constexpr std::int32_t NoStep = std::numeric_limits<std::int32_t>::min();

// A heap array of fixed size whose allocation failure is returned.
template <class T>
using HeapBlock = heap::Block<T>;

struct WorldMap {
    std::int32_t XRange = -1;               // columns: one full turn of longitude
    std::int32_t YRange = -1;               // rows: row 0 at the North Pole
    HeapBlock<std::int32_t> WorldMapArray;  // column by column: (x, y) at x * YRange + y
    HeapBlock<float> SinIterPhi;            // sin(2 pi i / XRange), one period stored twice
    float YRangeDiv2 = 0.0f;                // YRange / 2 (integer division), as a float
    float YRangeDivPI = 0.0f;               // YRange / pi, rounded to float

    std::size_t CellIndex(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(x) * static_cast<std::size_t>(YRange) +
               static_cast<std::size_t>(y);
    }
    std::int32_t& Cell(std::int32_t x, std::int32_t y) { return WorldMapArray[CellIndex(x, y)]; }
    std::int32_t Cell(std::int32_t x, std::int32_t y) const {
        return WorldMapArray[CellIndex(x, y)];
    }
    // The rows of column x.
    std::span<std::int32_t> Column(std::int32_t x) {
        return {WorldMapArray.data() + CellIndex(x, 0), static_cast<std::size_t>(YRange)};
    }
    std::span<const std::int32_t> Column(std::int32_t x) const {
        return {WorldMapArray.data() + CellIndex(x, 0), static_cast<std::size_t>(YRange)};
    }
};

inline constexpr std::size_t ImageInfoSize = 512;

// Fixed before the image is drawn; read by the pixel source and the writer.
struct OutputGeometry {
    std::int32_t ScrollDistance = 0;              // horizontal shift in map columns
    std::array<char, ImageInfoSize> ImageInfo{};  // parameter text, NUL-terminated
    std::int32_t Diameter = 0;                    // side of a disc raster (projections 2 to 8)
    std::int32_t Radius = 0;                      // Diameter / 2
    std::int32_t RSquared = 0;                    // Radius * Radius
};

// The largest map, 12867 x 6433 cells (the disc maps at MaxMapHeight), has
// fewer than 2^27 cells; its column and row numbers take 14 and 13 bits.

struct MapSize {
    std::int32_t XRange;
    std::int32_t YRange;
};

// The shapes of map: projections of one kind draw the same planet, whose
// map has the same size and faults at every height.
enum class MapKind {
    Square,         // Square
    Mercator,       // Mercator, whose rows follow Mercator's projection
    Stereographic,  // the two stereographic views: a full turn by MapHeight rows
    Disc,           // Spherical and the orthographic and gnomic views
};

MapKind MapKindOf(ProjectionType Projection);

inline bool SameMapKind(ProjectionType Projection, ProjectionType Other) {
    return MapKindOf(Projection) == MapKindOf(Other);
}

// Columns and rows of the map for a map height and projection.
MapSize SizeMap(std::int32_t MapHeight, ProjectionType Projection);

// percentage percent of the map's cells, truncated; the product is taken in
// 64 bits, which gives the 32-bit value wherever that did not overflow.
std::int32_t PercentOfCells(std::int32_t percentage, std::int32_t XRange, std::int32_t YRange);

// Allocation seam: allocates a block, returning false when memory is short.
// Tests replace these to make an allocation fail.
struct Allocator {
    bool (*Cells)(HeapBlock<std::int32_t>&, std::size_t);
    bool (*Sines)(HeapBlock<float>&, std::size_t);
};
extern const Allocator DefaultAllocator;

// Sizes world, allocates the map and the sine table, fills the sine table,
// puts 0 in row 0 and NoStep in every other cell, and sets YRangeDiv2 and
// YRangeDivPI; the columns are shared among run's threads. Returns which
// allocation failed (MapMemory or SineMemory), if one did.
Result SetUpWorldMap(WorldMap& world, MapSize size, const Allocator& allocator = DefaultAllocator,
                     const Execution& run = {});

}  // namespace world
