// Map sizes, the two heap blocks and the map's initial content.
#include "pipeline/world_map.hpp"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "pipeline/numeric.hpp"

namespace pipeline {

// Works out the map's columns and rows from a height and a projection, then allocates and fills
// the map and its sine table. SetUpWorldMap stores the size in the shared World before anything
// else, because the cell index and both filling loops depend on it. A failed allocation ends the
// program through PrintError, so the filling runs only with both blocks in place.
WorldMap World;
ViewChoice View;
OutputGeometry Output;

namespace {

// Turns the two exceptions a resize can throw, memory short or count beyond the vector's limit,
// into false, so the caller chooses the message.
template <class T>
bool ResizeBlock(std::vector<T>& block, std::size_t count) {
    try {
        block.resize(count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

constexpr const char* MapAllocationText =
    "I can't allocate enough memory!!!\nI don't think this error should occurr, but one never "
    "knows...\nPlease try again some time later...\n";
constexpr const char* SineAllocationText =
    "I can't allocate enough memory!!!\n I don't think this error should occur, but one never "
    "knows...\nPlease try again some time later...\n";

// trunc(h * factor) with the product in floating point; for h up to 512 it is
// never within 3e-5 of an integer, so the precision does not matter.
std::int32_t TruncProduct(std::int32_t h, Extended factor) {
    return Trunc32(static_cast<Extended>(h) * factor);
}

void FillSineTable(WorldMap& world) {
    const auto x_range = static_cast<std::size_t>(world.XRange);
    for (std::int32_t i = 0; i < world.XRange; ++i) {
        // The angle is rounded to double before the sine and the sine to float after it; changing
        // either step can change table values.
        const Extended turn = static_cast<Extended>(2 * i) * static_cast<Extended>(PI);
        const double argument = RoundToDouble(turn / static_cast<Extended>(world.XRange));
        const float sine = RoundToFloat(std::sin(static_cast<Extended>(argument)));
        // The second copy lets an index run up to 2 * XRange - 1 without a modulo.
        world.SinIterPhi[static_cast<std::size_t>(i) + x_range] = sine;
        world.SinIterPhi[static_cast<std::size_t>(i)] = sine;
    }
}

void InitialiseCells(WorldMap& world) {
    for (std::int32_t x = 0; x < world.XRange; ++x) {
        world.Cell(x, 0) = 0;
        for (std::int32_t y = 1; y < world.YRange; ++y) world.Cell(x, y) = NoStep;
    }
}

}  // namespace

const Allocator DefaultAllocator{ResizeBlock<std::int32_t>, ResizeBlock<float>};

MapSize SizeMap(std::int32_t MapHeight, std::int32_t ProjectionType) {
    const Extended pi = static_cast<Extended>(PI);
    const Extended half_pi = pi / 2.0L;
    switch (ProjectionType) {
        case 0:
            return {2 * MapHeight, MapHeight};
        case 1: {
            std::int32_t columns = TruncProduct(MapHeight, half_pi);
            // Keeps the column count even: height 100 gives 157.07, truncated to 157, then raised
            // to 158.
            if (columns % 2 != 0) ++columns;
            return {columns, MapHeight};
        }
        case 5:
        case 6:
            return {TruncProduct(MapHeight, pi), MapHeight};
        default:
            // Both sides grow with the height here: 100 gives 314 columns and 157 rows.
            return {TruncProduct(MapHeight, pi), TruncProduct(MapHeight, half_pi)};
    }
}

std::int32_t PercentOfCells(std::int32_t percentage, std::int32_t XRange, std::int32_t YRange) {
    return percentage * XRange * YRange / 100;
}

void SetUpWorldMap(MapSize size, const Allocator& allocator) {
    World.XRange = size.XRange;
    World.YRange = size.YRange;
    const auto cells = static_cast<std::size_t>(size.XRange) * static_cast<std::size_t>(size.YRange);
    if (!allocator.Cells(World.WorldMapArray, cells)) PrintError(MapAllocationText, 0);
    if (!allocator.Sines(World.SinIterPhi, 2 * static_cast<std::size_t>(size.XRange)))
        PrintError(SineAllocationText, 0);
    FillSineTable(World);
    InitialiseCells(World);
    // The integer division comes before the conversion, so 157 rows give 78, not 78.5.
    World.YRangeDiv2 = static_cast<float>(World.YRange / 2);
    World.YRangeDivPI =
        RoundToFloat(static_cast<Extended>(World.YRange) / static_cast<Extended>(PI));
}

// Does not return: exits with status 1. A nonzero number makes text a printf format that receives
// it; with 0 the text is printed as it stands, percent signs included.
void PrintError(const char* text, int number) {
    if (number != 0)
        std::printf(text, number);
    else
        std::printf("%s", text);
    std::fflush(stdout);
    std::exit(1);
}

}  // namespace pipeline
