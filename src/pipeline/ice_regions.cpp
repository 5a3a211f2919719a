// The regions a fill freezes. No fill steps from row 1 into row 0, so the
// regions of rows 1 on are the 4-connected sets of one colour index there (the
// columns a ring), found as unions of the runs of one index down each column.
// A fill from a cell of row 0 freezes the stretch of its index along row 0
// (a ring too) and the regions of rows 1 on that touch it from below with the
// same index. Each region freezes whole, so a pass is its regions in the order
// the pass reaches their first cell, each counted with its size: the same
// cells and the same counts as the fills.
#include "pipeline/ice_regions.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <utility>

#include "pipeline/ice_caps.hpp"

namespace pipeline {

namespace {

constexpr std::int32_t LastUnfrozen = 31;     // every index above is ice
constexpr std::int64_t CellsPerThread = 65536;

// What became of a region or stretch.
enum Freezing : std::uint8_t { Unfrozen, FrozenNow, IceBefore };

// The runs of one colour index down each column from row 1, and their union
// into regions: Parent[r] is the run that run r hangs from, or minus the cells
// of the region at its root.
struct Runs {
    std::int32_t Columns = 0;
    std::int32_t Rows = 0;
    heap::Block<std::int32_t> First;   // the first run of each column, then the total
    heap::Block<std::uint16_t> Start;  // the first row of each run
    heap::Block<std::uint8_t> Index;   // the colour index of each run (below 256 in a graded map)
    heap::Block<std::int32_t> Parent;
    heap::Block<std::uint8_t> State;   // a Freezing, at the roots

    std::int32_t End(std::int32_t x, std::int32_t r) const {
        return r + 1 < First[static_cast<std::size_t>(x) + 1] ? Start[static_cast<std::size_t>(r) + 1]
                                                              : Rows;
    }
    std::int64_t Size(std::int32_t root) const { return -Parent[static_cast<std::size_t>(root)]; }
    // The root of run r, once the parents are flattened.
    std::int32_t Root(std::int32_t r) const {
        const std::int32_t up = Parent[static_cast<std::size_t>(r)];
        return up >= 0 ? up : r;
    }
};

// The stretches of one colour index along row 0, around the ring.
struct RowZero {
    std::int32_t Count = 0;
    heap::Block<std::int32_t> Of;       // the stretch of each column's cell
    heap::Block<std::int32_t> FirstX;   // where each stretch starts
    heap::Block<std::int32_t> Length;
    heap::Block<std::uint8_t> State;
};

std::int32_t CellOf(const world::WorldMap& World, std::int32_t x, std::int32_t y) {
    return World.Cell(x, y);
}

// The root of r, halving the path on the way (one thread at a time).
std::int32_t Find(Runs& runs, std::int32_t r) {
    for (;;) {
        const std::int32_t up = runs.Parent[static_cast<std::size_t>(r)];
        if (up < 0) return r;
        const std::int32_t above = runs.Parent[static_cast<std::size_t>(up)];
        if (above < 0) return up;
        runs.Parent[static_cast<std::size_t>(r)] = above;
        r = above;
    }
}

void Unite(Runs& runs, std::int32_t a, std::int32_t b) {
    std::int32_t big = Find(runs, a);
    std::int32_t small = Find(runs, b);
    if (big == small) return;
    if (runs.Size(big) < runs.Size(small)) std::swap(big, small);
    runs.Parent[static_cast<std::size_t>(big)] += runs.Parent[static_cast<std::size_t>(small)];
    runs.Parent[static_cast<std::size_t>(small)] = big;
}

// Unites the runs of column x with those of its neighbour next that hold the
// same index beside them: both walked down together, the one that ends first
// moving on.
void UniteColumns(Runs& runs, std::int32_t x, std::int32_t next) {
    std::int32_t i = runs.First[static_cast<std::size_t>(x)];
    std::int32_t j = runs.First[static_cast<std::size_t>(next)];
    const std::int32_t i_end = runs.First[static_cast<std::size_t>(x) + 1];
    const std::int32_t j_end = runs.First[static_cast<std::size_t>(next) + 1];
    while (i < i_end && j < j_end) {
        if (runs.Index[static_cast<std::size_t>(i)] == runs.Index[static_cast<std::size_t>(j)])
            Unite(runs, i, j);
        const std::int32_t i_stop = runs.End(x, i);
        const std::int32_t j_stop = runs.End(next, j);
        if (i_stop <= j_stop) ++i;
        if (j_stop <= i_stop) ++j;
    }
}

// The runs of every column, split among run's threads: counted, placed, then
// united within each thread's columns, then across the threads' edges and the
// seam in one thread. False when memory is short.
bool FindRegions(const world::WorldMap& World, Runs& runs, const world::Execution& run) {
    const std::int32_t columns = World.XRange;
    const std::int32_t rows = World.YRange;
    runs.Columns = columns;
    runs.Rows = rows;
    if (!runs.First.Allocate(static_cast<std::size_t>(columns) + 1)) return false;
    const std::int64_t cells = std::int64_t{columns} * rows;
    const std::int32_t threads = world::ThreadsFor(run.Threads, cells, CellsPerThread);
    const auto each_column = [&](const auto& work) {
        world::ForEachChunk(run.Pool, threads, columns, [&](std::int32_t k, world::Chunk chunk) {
            for (std::int32_t x = chunk.First; x < chunk.End; ++x) work(k, x);
        });
    };
    // First[x + 1] counts column x's runs, then sums them; an index past a
    // byte leaves the map to the fills.
    std::array<std::uint32_t, world::MaxThreads> wide{};
    each_column([&](std::int32_t k, std::int32_t x) {
        const std::span<const std::int32_t> column = World.Column(x);
        std::int32_t count = 0;
        std::uint32_t bits = 0;
        for (std::int32_t y = 1; y < rows; ++y) {
            count += static_cast<std::int32_t>(y == 1 || column[static_cast<std::size_t>(y)] !=
                                                             column[static_cast<std::size_t>(y) - 1]);
            bits |= static_cast<std::uint32_t>(column[static_cast<std::size_t>(y)]);
        }
        runs.First[static_cast<std::size_t>(x) + 1] = count;
        wide[static_cast<std::size_t>(k)] |= bits;
    });
    for (const std::uint32_t bits : wide)
        if (bits > 0xFF) return false;
    runs.First[0] = 0;
    for (std::int32_t x = 0; x < columns; ++x)
        runs.First[static_cast<std::size_t>(x) + 1] += runs.First[static_cast<std::size_t>(x)];
    const auto total = static_cast<std::size_t>(runs.First[static_cast<std::size_t>(columns)]);
    if (!runs.Start.Allocate(total) || !runs.Index.Allocate(total) || !runs.Parent.Allocate(total) ||
        !runs.State.Allocate(total))
        return false;
    each_column([&](std::int32_t, std::int32_t x) {
        const std::span<const std::int32_t> column = World.Column(x);
        std::int32_t r = runs.First[static_cast<std::size_t>(x)];
        for (std::int32_t y = 1; y < rows; ++y) {
            if (y > 1 && column[static_cast<std::size_t>(y)] == column[static_cast<std::size_t>(y) - 1])
                continue;
            runs.Start[static_cast<std::size_t>(r)] = static_cast<std::uint16_t>(y);
            runs.Index[static_cast<std::size_t>(r)] =
                static_cast<std::uint8_t>(column[static_cast<std::size_t>(y)]);
            ++r;
        }
        for (r = runs.First[static_cast<std::size_t>(x)]; r < runs.First[static_cast<std::size_t>(x) + 1]; ++r)
            runs.Parent[static_cast<std::size_t>(r)] = runs.Start[static_cast<std::size_t>(r)] - runs.End(x, r);
    });
    // Each thread unites the columns of its chunk; the pairs across the
    // chunks' edges and the seam come after, in this thread.
    const std::int32_t chunks = world::ChunkCount(threads, columns);
    world::ForEachChunk(run.Pool, threads, columns, [&](std::int32_t, world::Chunk chunk) {
        for (std::int32_t x = chunk.First; x + 1 < chunk.End; ++x) UniteColumns(runs, x, x + 1);
    });
    for (std::int32_t k = 0; k < chunks; ++k) {
        const std::int32_t last = world::ChunkOf(columns, chunks, k).End - 1;
        UniteColumns(runs, last, (last + 1) % columns);
    }
    // Every run then points at its root; a thread may read a parent another
    // thread is changing, and either value leads to the same root.
    each_column([&](std::int32_t, std::int32_t x) {
        for (std::int32_t r = runs.First[static_cast<std::size_t>(x)];
             r < runs.First[static_cast<std::size_t>(x) + 1]; ++r) {
            std::int32_t root = r;
            for (std::int32_t up; (up = __atomic_load_n(&runs.Parent[static_cast<std::size_t>(root)],
                                                         __ATOMIC_RELAXED)) >= 0;)
                root = up;
            if (root != r) __atomic_store_n(&runs.Parent[static_cast<std::size_t>(r)], root, __ATOMIC_RELAXED);
            else
                runs.State[static_cast<std::size_t>(r)] =
                    runs.Index[static_cast<std::size_t>(r)] > LastUnfrozen ? IceBefore : Unfrozen;
        }
    });
    return true;
}

// The stretches of row 0: a new one wherever the index changes, the last
// joined to the first across the seam when they hold the same index.
bool FindRowZero(const world::WorldMap& World, RowZero& row) {
    const std::int32_t columns = World.XRange;
    const auto size = static_cast<std::size_t>(columns);
    if (!row.Of.Allocate(size) || !row.FirstX.Allocate(size) || !row.Length.Allocate(size) ||
        !row.State.Allocate(size))
        return false;
    std::int32_t stretches = 0;
    for (std::int32_t x = 0; x < columns; ++x) {
        if (x == 0 || CellOf(World, x, 0) != CellOf(World, x - 1, 0)) {
            row.FirstX[static_cast<std::size_t>(stretches)] = x;
            row.Length[static_cast<std::size_t>(stretches)] = 0;
            row.State[static_cast<std::size_t>(stretches)] =
                CellOf(World, x, 0) > LastUnfrozen ? IceBefore : Unfrozen;
            ++stretches;
        }
        row.Of[static_cast<std::size_t>(x)] = stretches - 1;
        ++row.Length[static_cast<std::size_t>(stretches) - 1];
    }
    // A stretch across the seam starts where its last part does.
    const std::int32_t last = stretches - 1;
    if (last > 0 && CellOf(World, columns - 1, 0) == CellOf(World, 0, 0)) {
        for (std::int32_t x = row.FirstX[static_cast<std::size_t>(last)]; x < columns; ++x)
            row.Of[static_cast<std::size_t>(x)] = 0;
        row.Length[0] += row.Length[static_cast<std::size_t>(last)];
        row.FirstX[0] = row.FirstX[static_cast<std::size_t>(last)];
        --stretches;
    }
    row.Count = stretches;
    return true;
}

// One pass: the regions in the order it reaches them, each frozen whole and
// counted, until more than the target froze or nothing is left.
class Pass {
public:
    Pass(const world::WorldMap& world, Runs& runs, RowZero& row, std::int64_t target,
         std::int64_t& unfrozen)
        : World(world), Regions(runs), Row(row), Target(target), Unfrozen(unfrozen) {}

    // Freezes the region of rows 1 on with root; true when the pass ends.
    bool FreezeRegion(std::int32_t root) {
        std::uint8_t& state = Regions.State[static_cast<std::size_t>(root)];
        if (state != Freezing::Unfrozen) return false;
        state = FrozenNow;
        Count(Regions.Size(root));
        return Ended();
    }

    // Freezes the stretch of row 0 and the regions below it that hold its
    // index; true when the pass ends.
    bool FreezeStretch(std::int32_t stretch) {
        std::uint8_t& state = Row.State[static_cast<std::size_t>(stretch)];
        if (state != Freezing::Unfrozen) return false;
        state = FrozenNow;
        const std::int32_t length = Row.Length[static_cast<std::size_t>(stretch)];
        Count(length);
        const std::int32_t first = Row.FirstX[static_cast<std::size_t>(stretch)];
        const std::int32_t index = CellOf(World, first, 0);
        for (std::int32_t n = 0; n < length && World.YRange > 1; ++n) {
            const std::int32_t x = (first + n) % World.XRange;
            if (CellOf(World, x, 1) != index) continue;
            const std::int32_t root = Regions.Root(Regions.First[static_cast<std::size_t>(x)]);
            std::uint8_t& below = Regions.State[static_cast<std::size_t>(root)];
            if (below != Freezing::Unfrozen) continue;
            below = FrozenNow;
            Count(Regions.Size(root));
        }
        return Ended();
    }

    bool Ended() const { return Filled > Target || Unfrozen == 0; }

private:
    void Count(std::int64_t cells) {
        Filled += cells;
        Unfrozen -= cells;
    }

    const world::WorldMap& World;
    Runs& Regions;
    RowZero& Row;
    std::int64_t Target;
    std::int64_t& Unfrozen;
    std::int64_t Filled = 0;
};

// The first pass, from row 0 down: row 0's stretches, then the regions where
// their first run starts, row by row.
void NorthPass(const world::WorldMap& World, Runs& runs, RowZero& row, Pass& pass) {
    const std::int32_t columns = World.XRange;
    for (std::int32_t x = 0; x < columns; ++x)
        if (pass.FreezeStretch(row.Of[static_cast<std::size_t>(x)])) return;
    heap::Block<std::int32_t> next;  // the next run of each column
    if (!next.Allocate(static_cast<std::size_t>(columns))) return;
    for (std::int32_t x = 0; x < columns; ++x) next[static_cast<std::size_t>(x)] = runs.First[static_cast<std::size_t>(x)];
    for (std::int32_t y = 1; y < World.YRange; ++y) {
        for (std::int32_t x = 0; x < columns; ++x) {
            std::int32_t& r = next[static_cast<std::size_t>(x)];
            if (r == runs.First[static_cast<std::size_t>(x) + 1] || runs.Start[static_cast<std::size_t>(r)] != y)
                continue;
            if (pass.FreezeRegion(runs.Root(r++))) return;
        }
    }
}

// The second pass, from the last row up: the regions where their last run
// ends, row by row, then row 0's stretches.
void SouthPass(const world::WorldMap& World, Runs& runs, RowZero& row, Pass& pass) {
    const std::int32_t columns = World.XRange;
    heap::Block<std::int32_t> next;  // the next run of each column, going up
    if (!next.Allocate(static_cast<std::size_t>(columns))) return;
    for (std::int32_t x = 0; x < columns; ++x) next[static_cast<std::size_t>(x)] = runs.First[static_cast<std::size_t>(x) + 1] - 1;
    for (std::int32_t y = World.YRange - 1; y >= 1; --y) {
        for (std::int32_t x = 0; x < columns; ++x) {
            std::int32_t& r = next[static_cast<std::size_t>(x)];
            if (r < runs.First[static_cast<std::size_t>(x)] || runs.End(x, r) - 1 != y) continue;
            if (pass.FreezeRegion(runs.Root(r--))) return;
        }
    }
    for (std::int32_t x = 0; x < columns; ++x)
        if (pass.FreezeStretch(row.Of[static_cast<std::size_t>(x)])) return;
}

}  // namespace

bool GrowIceCapsByRegions(world::WorldMap& World, std::int32_t IceCapPercentage,
                          const world::Execution& run) {
    const std::int64_t cells = std::int64_t{World.XRange} * World.YRange;
    const std::int64_t target = world::PercentOfCells(IceCapPercentage, World.XRange, World.YRange);
    if (target <= 0 || target > cells) return true;
    Runs runs;
    RowZero row;
    if (!FindRegions(World, runs, run) || !FindRowZero(World, row)) return false;
    std::int64_t unfrozen = 0;
    for (std::int32_t s = 0; s < row.Count; ++s) {
        if (row.State[static_cast<std::size_t>(s)] == Unfrozen) unfrozen += row.Length[static_cast<std::size_t>(s)];
    }
    for (std::size_t r = 0; r < runs.State.size(); ++r) {
        if (runs.Parent[r] < 0 && runs.State[r] == Unfrozen) unfrozen += runs.Size(static_cast<std::int32_t>(r));
    }
    Pass north(World, runs, row, target, unfrozen);
    if (!north.Ended()) NorthPass(World, runs, row, north);
    Pass south(World, runs, row, target, unfrozen);
    if (!south.Ended()) SouthPass(World, runs, row, south);
    // The ice, column by column in run's threads.
    const std::int32_t threads = world::ThreadsFor(run.Threads, cells, CellsPerThread);
    world::ForEachChunk(run.Pool, threads, World.XRange, [&](std::int32_t, world::Chunk chunk) {
        for (std::int32_t x = chunk.First; x < chunk.End; ++x) {
            const std::span<std::int32_t> column = World.Column(x);
            if (row.State[static_cast<std::size_t>(row.Of[static_cast<std::size_t>(x)])] == FrozenNow)
                column[0] = IceOf(column[0]);
            for (std::int32_t r = runs.First[static_cast<std::size_t>(x)];
                 r < runs.First[static_cast<std::size_t>(x) + 1]; ++r) {
                if (runs.State[static_cast<std::size_t>(runs.Root(r))] != FrozenNow) continue;
                const std::int32_t end = runs.End(x, r);
                for (std::int32_t y = runs.Start[static_cast<std::size_t>(r)]; y < end; ++y)
                    column[static_cast<std::size_t>(y)] = IceOf(column[static_cast<std::size_t>(y)]);
            }
        }
    });
    return true;
}

}  // namespace pipeline
