// Ice caps by flood fill, one run of a column at a time: the cells of a
// column lie next to each other in the map. A pending entry is a frozen cell
// whose run is still to be frozen. The run is walked up (to row 1 at most)
// and down from it, and on the way the first cell met of every stretch of
// the fill value in the two neighbour columns is frozen and pushed. Freezing
// a cell when it is pushed keeps the list from ever holding more entries
// than the region has cells.
#include "pipeline/ice_caps.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "pipeline/ice_regions.hpp"

namespace pipeline {

namespace {

constexpr std::int32_t LastUnfrozen = 31;  // every index above is ice
constexpr std::size_t FirstPendingCapacity = 4096;
// The maps whose regions are labelled in threads: from about 1300 rows on.
constexpr std::size_t CellsForRegions = std::size_t{1} << 22;

// More room for the count pending entries: the storage doubles, but never
// past one entry per cell of the map. False, the entries kept, when memory
// is short.
bool GrowPending(IceCapState& IceCaps, std::size_t count, std::size_t cells) {
    world::HeapBlock<std::uint32_t> grown;
    const std::size_t size = std::min(std::max(2 * IceCaps.Pending.size(), FirstPendingCapacity), cells);
    if (!grown.Allocate(size)) return false;
    std::copy_n(IceCaps.Pending.begin(), count, grown.begin());
    IceCaps.Pending = std::move(grown);
    return true;
}

// A neighbour column beside a run: its cells, the pending entry of its row 0,
// and whether the cell looked at last in it held the fill value.
struct Side {
    std::int32_t* column;
    std::uint32_t entry;
    bool matched;
};

// Freezes the region of value through (x0, y0), which holds value, and
// returns how many cells froze. The fill's state is kept in locals, which the
// compiler holds in registers; members of an object would be reloaded after
// every write to the map.
// Should the stack fail to grow, the fill ends early with IceCaps.OutOfMemory set.
std::int32_t FreezeRegion(world::WorldMap& World, IceCapState& IceCaps, std::int32_t x0,
                          std::int32_t y0, std::int32_t value) {
    const std::int32_t ice = IceOf(value);
    const std::int32_t rows = World.YRange;
    const std::int32_t last_column = World.XRange - 1;
    // column and row of an entry in 32 bits: the bits of XRange - 1 and of
    // YRange - 1 add up to 27 at most (12867 x 6433 cells).
    const auto row_bits =
        static_cast<std::uint32_t>(std::bit_width(static_cast<std::uint32_t>(rows - 1)));
    const std::uint32_t row_mask = (std::uint32_t{1} << row_bits) - 1;
    std::int32_t* const map = World.WorldMapArray.data();
    std::uint32_t* pending = IceCaps.Pending.data();
    std::size_t capacity = IceCaps.Pending.size();
    std::size_t count = 0;
    std::int32_t filled = 0;

    const auto column_of = [&](std::int32_t x) {
        return map + static_cast<std::size_t>(x) * static_cast<std::size_t>(rows);
    };
    const auto entry_of = [&](std::int32_t x, std::int32_t y) {
        return static_cast<std::uint32_t>(x) << row_bits | static_cast<std::uint32_t>(y);
    };
    const auto side_of = [&](std::int32_t x) { return Side{column_of(x), entry_of(x, 0), false}; };
    const auto push = [&](std::int32_t* cell, std::uint32_t entry) {
        *cell = ice;
        ++filled;
        if (count == capacity) {
            if (!GrowPending(IceCaps, count, World.WorldMapArray.size())) {
                IceCaps.OutOfMemory = true;
                return;
            }
            pending = IceCaps.Pending.data();
            capacity = IceCaps.Pending.size();
        }
        pending[count++] = entry;
    };
    // Pushes the cell in row y beside the run if a stretch of value starts
    // there: the cell of that column looked at before it did not hold value.
    const auto look = [&](Side& side, std::int32_t y) {
        const bool matches = side.column[y] == value;
        const bool first = matches & !side.matched;
        side.matched = matches;
        if (first) push(side.column + y, side.entry | static_cast<std::uint32_t>(y));
    };

    push(column_of(x0) + y0, entry_of(x0, y0));
    while (count > 0) {
        const std::uint32_t entry = pending[--count];
        const auto x = static_cast<std::int32_t>(entry >> row_bits);
        const auto y = static_cast<std::int32_t>(entry & row_mask);
        std::int32_t* const column = column_of(x);
        Side left = side_of(x == 0 ? last_column : x - 1);  // one column if XRange is 2
        Side right = side_of(x == last_column ? 0 : x + 1);
        if (y > 1 && column[y - 1] == value) {
            // Up to row 1 at most: no step leads from row 1 into row 0. A
            // stretch beside the run that reaches row y is left to the way down.
            Side left_up{left.column, left.entry, left.column[y] == value};
            Side right_up{right.column, right.entry, right.column[y] == value};
            for (std::int32_t row = y - 1; row >= 1 && column[row] == value; --row) {
                column[row] = ice;
                ++filled;
                look(left_up, row);
                look(right_up, row);
            }
        }
        for (std::int32_t row = y;; ++row) {  // down from y
            look(left, row);
            look(right, row);
            if (row + 1 == rows || column[row + 1] != value) break;
            column[row + 1] = ice;
            ++filled;
        }
    }
    return filled;
}

// One pass over the rows from first_row in steps of row_step, starting a fill
// at every cell that is not ice yet, until more than target cells froze. It
// also ends once no cell is left unfrozen: all it would still visit is ice.
void IcePass(world::WorldMap& World, IceCapState& IceCaps, std::int64_t target, std::int32_t first_row,
             std::int32_t row_step, std::int64_t& unfrozen) {
    IceCaps.FilledPixels = 0;
    const std::int32_t columns = World.XRange;
    const std::int32_t rows = World.YRange;
    for (std::int32_t y = first_row; y >= 0 && y < rows && unfrozen > 0; y += row_step) {
        const std::int32_t* cell = World.WorldMapArray.data() + y;  // (x, y), one column on per x
        for (std::int32_t x = 0; x < columns; ++x, cell += rows) {
            const std::int32_t v = *cell;
            if (v > LastUnfrozen) continue;
            const std::int32_t frozen = FreezeRegion(World, IceCaps, x, y, v);
            IceCaps.FilledPixels += frozen;
            unfrozen -= frozen;
            // checked between fills only: the fill that crosses the target completes
            if (IceCaps.FilledPixels > target || unfrozen == 0 || IceCaps.OutOfMemory) return;
        }
    }
}

}  // namespace

void FloodFill4(world::WorldMap& World, IceCapState& IceCaps, std::int32_t x, std::int32_t y,
                std::int32_t v) {
    if (World.Cell(x, y) != v) return;
    IceCaps.FilledPixels += FreezeRegion(World, IceCaps, x, y, v);
}

bool GrowIceCaps(world::WorldMap& World, IceCapState& IceCaps, std::int32_t IceCapPercentage) {
    const std::int64_t cells = static_cast<std::int64_t>(World.WorldMapArray.size());
    const std::int64_t target = world::PercentOfCells(IceCapPercentage, World.XRange, World.YRange);
    if (target <= 0 || target > cells) return true;
    std::int64_t unfrozen = std::count_if(World.WorldMapArray.begin(), World.WorldMapArray.end(),
                                          [](std::int32_t v) { return v <= LastUnfrozen; });
    IcePass(World, IceCaps, target, 0, 1, unfrozen);                 // north cap, from row 0 down
    IcePass(World, IceCaps, target, World.YRange - 1, -1, unfrozen);  // south cap, from the last row up
    return !IceCaps.OutOfMemory;
}

bool GrowIceCaps(world::WorldMap& World, std::int32_t IceCapPercentage,
                 const world::Execution& run) {
    // The labels read every cell, the fills only those that freeze: only on
    // large maps do threads make up for that.
    const bool labelled = run.Threads > 1 && World.WorldMapArray.size() >= CellsForRegions;
    if (labelled && GrowIceCapsByRegions(World, IceCapPercentage, run)) return true;
    IceCapState IceCaps;
    return GrowIceCaps(World, IceCaps, IceCapPercentage);
}

}  // namespace pipeline
