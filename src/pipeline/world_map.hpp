// The world map, its geometry and the view and output values that every
// subsystem reads. One instance of each struct lives for the whole run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace pipeline {

// Marks a cell in which no height step has been recorded yet.
inline constexpr std::int32_t NoStep = std::numeric_limits<std::int32_t>::min();

struct WorldMap {
    std::int32_t XRange = -1;                 // columns: one full turn of longitude
    std::int32_t YRange = -1;                 // rows: row 0 at the North Pole
    std::vector<std::int32_t> WorldMapArray;  // column by column: (x, y) at x * YRange + y
    std::vector<float> SinIterPhi;            // sin(2 pi i / XRange), one period stored twice
    float YRangeDiv2 = 0.0f;                  // YRange / 2 (integer division), as a float
    float YRangeDivPI = 0.0f;                 // YRange / pi, rounded to float

    std::int32_t& Cell(std::int32_t x, std::int32_t y) {
        return WorldMapArray[static_cast<std::size_t>(x) * static_cast<std::size_t>(YRange) +
                             static_cast<std::size_t>(y)];
    }
};
extern WorldMap World;

// The two answers that the output geometry and the pixel source read.
struct ViewChoice {
    std::int32_t ScrollDegrees = 0;   // rotation, 0 to 360
    std::int32_t ProjectionType = 0;  // 0 Square ... 8 Gnomic SP
};
extern ViewChoice View;

// Fixed before the file is written; read by the pixel source and the writer.
struct OutputGeometry {
    std::int32_t ScrollDistance = 0;     // horizontal shift in map columns
    std::array<char, 512> ImageInfo{};   // parameter text, NUL-terminated
    std::int32_t Diameter = 0;           // side of a disc raster (projections 2 to 8)
    std::int32_t Radius = 0;             // Diameter / 2
    std::int32_t RSquared = 0;           // Radius * Radius
};
extern OutputGeometry Output;

inline bool IsDiscProjection(std::int32_t projection) { return projection >= 2 && projection <= 8; }

struct MapSize {
    std::int32_t XRange;
    std::int32_t YRange;
};

// Columns and rows of the map for a map height (1 to 512) and projection.
MapSize SizeMap(std::int32_t MapHeight, std::int32_t ProjectionType);

// percentage percent of the map's cells, truncated; the multiplications come
// first and fit in 32 bits for every map the dialogue allows.
std::int32_t PercentOfCells(std::int32_t percentage, std::int32_t XRange, std::int32_t YRange);

// Allocation seam: resizes a block, returning false when memory is short.
// Tests replace these to make an allocation fail.
struct Allocator {
    bool (*Cells)(std::vector<std::int32_t>&, std::size_t);
    bool (*Sines)(std::vector<float>&, std::size_t);
};
extern const Allocator DefaultAllocator;

// Sizes World, allocates the map and the sine table (ending the program
// through PrintError when either fails), fills the sine table, puts 0 in
// row 0 and NoStep in every other cell, and sets YRangeDiv2 and YRangeDivPI.
void SetUpWorldMap(MapSize size, const Allocator& allocator = DefaultAllocator);

// The fatal-error exit: prints text on standard output (as a format with
// number when number is not 0) and ends the program with status 1.
[[noreturn]] void PrintError(const char* text, int number);

}  // namespace pipeline
