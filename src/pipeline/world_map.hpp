// The world map, its geometry and the view and output values that every
// subsystem reads. Each planet and each drawing owns its own instances.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "heap/heap.hpp"

namespace pipeline {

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

// The two answers that the output geometry and the pixel source read.
struct ViewChoice {
    std::int32_t ScrollDegrees = 0;   // rotation, 0 to 360
    std::int32_t ProjectionType = 0;  // 0 Square ... 8 Gnomic SP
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

inline constexpr std::int32_t ProjectionCount = 9;

inline bool IsDiscProjection(std::int32_t projection) { return projection >= 2 && projection <= 8; }

// The largest map height and number of faults of a run; the dialogue asks for
// at most 512 and 5000. The largest map, 12867 x 6433 cells (the disc maps),
// has fewer than 2^27 cells; its column and row numbers take 14 and 13 bits.
inline constexpr std::int32_t MaxSeed = 2147483647;
inline constexpr std::int32_t MaxMapHeight = 4096;
inline constexpr std::int32_t MaxIterations = 32767;

struct MapSize {
    std::int32_t XRange;
    std::int32_t YRange;
};

// Columns and rows of the map for a map height and projection.
MapSize SizeMap(std::int32_t MapHeight, std::int32_t ProjectionType);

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

// Which block could not be allocated.
enum class SetUpError { None, MapMemory, SineMemory };

// The texts the program prints for each allocation failure.
extern const char* const MapAllocationText;
extern const char* const SineAllocationText;
const char* AllocationText(SetUpError error);

// Sizes world, allocates the map and the sine table, fills the sine table,
// puts 0 in row 0 and NoStep in every other cell, and sets YRangeDiv2 and
// YRangeDivPI; the columns are shared among Threads threads. Returns which
// allocation failed, if one did.
SetUpError SetUpWorldMap(WorldMap& world, MapSize size,
                         const Allocator& allocator = DefaultAllocator, std::int32_t Threads = 1);

}  // namespace pipeline
