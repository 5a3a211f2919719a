// Ice caps by flood fill. A fill freezes a run of one column at a time: the
// cells of a column lie next to each other in the map, and the pending list
// holds one entry per run start instead of one per cell.
#include "pipeline/ice_caps.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "pipeline/world_map.hpp"

namespace pipeline {

IceCapState IceCaps;

namespace {

constexpr std::int32_t LastSea = 15;
constexpr std::int32_t LastUnfrozen = 31;  // every index above is ice
constexpr std::size_t FirstPendingCapacity = 4096;

std::int32_t IceOf(std::int32_t v) { return v > LastSea ? v + LandIceOffset : SeaIce; }

// One fill over the cells holding Value. Every cell in IceCaps.Pending is
// already frozen and counted; what is left to do is its column run and the
// neighbour columns beside that run. Freezing a cell when it is pushed keeps
// the list from ever holding more entries than the region has cells.
struct RegionFill {
    std::int32_t Value;     // the colour index being frozen
    std::int32_t Ice;       // the index it turns into
    std::uint32_t RowBits;  // low bits of a pending entry that hold the row

    explicit RegionFill(std::int32_t v)
        : Value(v),
          Ice(IceOf(v)),
          RowBits(static_cast<std::uint32_t>(
              std::bit_width(static_cast<std::uint32_t>(World.YRange - 1)))) {}

    static std::int32_t* Column(std::int32_t x) {
        return World.WorldMapArray.data() +
               static_cast<std::size_t>(x) * static_cast<std::size_t>(World.YRange);
    }

    // Column and row packed in 32 bits: they fit, since XRange * YRange < 2^31.
    std::uint32_t Pack(std::int32_t x, std::int32_t y) const {
        return static_cast<std::uint32_t>(x) << RowBits | static_cast<std::uint32_t>(y);
    }
    std::int32_t ColumnOf(std::uint32_t entry) const {
        return static_cast<std::int32_t>(entry >> RowBits);
    }
    std::int32_t RowOf(std::uint32_t entry) const {
        return static_cast<std::int32_t>(entry & ((std::uint32_t{1} << RowBits) - 1));
    }

    void Push(std::int32_t x, std::int32_t y) const {
        Column(x)[y] = Ice;
        ++IceCaps.FilledPixels;
        std::vector<std::uint32_t>& pending = IceCaps.Pending;
        if (pending.size() == pending.capacity()) {
            // doubling, but never past one entry per cell of the map
            pending.reserve(std::min(std::max(2 * pending.capacity(), FirstPendingCapacity),
                                     World.WorldMapArray.size()));
        }
        pending.push_back(Pack(x, y));
    }

    // Freezes the run of column x through the frozen cell (x, y), then looks
    // beside the run in the two neighbour columns of the ring.
    void FreezeRun(std::int32_t x, std::int32_t y) const {
        std::int32_t* const column = Column(x);
        std::int32_t top = y;
        // going up stops at row 1: no step leads from row 1 into row 0
        while (top > 1 && column[top - 1] == Value) column[--top] = Ice;
        std::int32_t bottom = y;
        while (bottom + 1 < World.YRange && column[bottom + 1] == Value) column[++bottom] = Ice;
        IceCaps.FilledPixels += bottom - top;  // (x, y) itself was counted when pushed
        const std::int32_t last_column = World.XRange - 1;
        PushBeside(x == 0 ? last_column : x - 1, x == last_column ? 0 : x + 1, top, bottom);
    }

    // Pushes the first cell of every stretch of Value in rows top to bottom of
    // the neighbour columns left and right (one column if XRange is 2). The
    // cells below it in a stretch are reached by its downward run.
    void PushBeside(std::int32_t left, std::int32_t right, std::int32_t top,
                    std::int32_t bottom) const {
        const std::int32_t* const left_column = Column(left);
        const std::int32_t* const right_column = Column(right);
        bool left_above = false;
        bool right_above = false;
        for (std::int32_t y = top; y <= bottom; ++y) {
            const bool left_matches = left_column[y] == Value;
            if (left_matches && !left_above) Push(left, y);
            const bool right_matches = right_column[y] == Value;
            if (right_matches && !right_above) Push(right, y);
            left_above = left_matches;
            right_above = right_matches;
        }
    }
};

// One pass over the rows from first_row in steps of row_step, starting a fill
// at every cell that is not ice yet, until more than target cells froze. It
// also ends once no cell is left unfrozen: all it would still visit is ice.
void IcePass(std::int32_t target, std::int32_t first_row, std::int32_t row_step,
             std::int32_t& unfrozen) {
    IceCaps.FilledPixels = 0;
    for (std::int32_t y = first_row; y >= 0 && y < World.YRange && unfrozen > 0; y += row_step) {
        for (std::int32_t x = 0; x < World.XRange; ++x) {
            const std::int32_t v = World.Cell(x, y);
            if (v > LastUnfrozen) continue;
            const std::int32_t before = IceCaps.FilledPixels;
            FloodFill4(x, y, v);
            unfrozen -= IceCaps.FilledPixels - before;
            // checked between fills only: the fill that crosses the target completes
            if (IceCaps.FilledPixels > target || unfrozen == 0) return;
        }
    }
}

}  // namespace

std::int32_t IceTarget(std::int32_t IceCapPercentage, std::int32_t XRange, std::int32_t YRange) {
    return IceCapPercentage * XRange * YRange / 100;
}

void FloodFill4(std::int32_t x, std::int32_t y, std::int32_t v) {
    if (World.Cell(x, y) != v) return;
    const RegionFill fill(v);
    fill.Push(x, y);
    while (!IceCaps.Pending.empty()) {
        const std::uint32_t entry = IceCaps.Pending.back();
        IceCaps.Pending.pop_back();
        fill.FreezeRun(fill.ColumnOf(entry), fill.RowOf(entry));
    }
}

void GrowIceCaps(std::int32_t IceCapPercentage) {
    const std::int32_t target = IceTarget(IceCapPercentage, World.XRange, World.YRange);
    if (target <= 0 || target > World.XRange * World.YRange) return;
    auto unfrozen = static_cast<std::int32_t>(std::ranges::count_if(
        World.WorldMapArray, [](std::int32_t v) { return v <= LastUnfrozen; }));
    IcePass(target, 0, 1, unfrozen);                     // north cap, from row 0 down
    IcePass(target, World.YRange - 1, -1, unfrozen);     // south cap, from the last row up
    std::vector<std::uint32_t>().swap(IceCaps.Pending);  // release the fills' storage
}

}  // namespace pipeline
