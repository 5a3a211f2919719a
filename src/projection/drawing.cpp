// The drawing: every pixel of the raster looked up in the map, in bands of
// rows shared among threads, with the rows of a disc remembered as they are
// worked out.
#include "projection/drawing.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <thread>
#include <utility>

#include "projection/projection_table.hpp"

namespace projection {

namespace {

using namespace table;

constexpr std::int32_t Unknown = -1;  // no truncated row term is negative

// The truncated row terms of the disc being drawn, as far as its pixels have
// needed them. The row of a polar view depends on d2 alone and that of the
// Spherical view on dy alone, so one pixel in 13 of the largest polar disc,
// and one per raster row of the Spherical one, works its row out; the
// others, mostly mirror images, find it here. The memo holds the truncations
// themselves, decided or literal, so it changes no cell. The threads of one
// drawing share it: an entry is read and written whole (relaxed atomics),
// and two threads that both work it out store the same value.
class RowMemo {
public:
    // Without the memory for it, every pixel works its row out.
    RowMemo(const Projection& entry, const Setting& s)
        : By(entry.RowIndex), Radius(s.Sizes.Radius) {
        const std::int32_t last = By == RowsBy::D2 ? s.Sizes.RSquared : s.Sizes.Diameter;
        if (Rows.Allocate(static_cast<std::size_t>(last) + 1))
            std::fill(Rows.begin(), Rows.end(), Unknown);
    }

    // The truncated row term of p, worked out by work(p) the first time.
    template <class Work>
    std::int32_t RowTerm(const Pixel& p, Work work) {
        if (Rows.empty()) return work(p);
        std::int32_t& row = Rows[static_cast<std::size_t>(By == RowsBy::D2 ? p.d2 : p.dy + Radius)];
        // The compiler's atomics: the browser build's library has no std::atomic_ref.
        std::int32_t term = __atomic_load_n(&row, __ATOMIC_RELAXED);
        if (term == Unknown) {
            term = work(p);
            __atomic_store_n(&row, term, __ATOMIC_RELAXED);
        }
        return term;
    }

private:
    RowsBy By;
    std::int32_t Radius;
    world::HeapBlock<std::int32_t> Rows;  // Unknown where not yet worked out
};

// Draws the rows first_row to end_row - 1; a cell's colour index fits a byte.
template <bool Literal, class RowTerm>
void Draw(const Projection& entry, const Setting& s, const Scene& scene, Raster& image,
          std::int32_t first_row, std::int32_t end_row, RowTerm row_term) {
    for (std::int32_t y = first_row; y < end_row; ++y) {
        std::uint8_t* row = image.Pixels.data() +
                            static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width);
        for (std::int32_t x = 0; x < image.Width; ++x) {
            const std::optional<MapCell> cell = FindCell<Literal>(entry, s, x, y, row_term);
            row[x] = cell ? static_cast<std::uint8_t>(scene.World.Cell(cell->Column, cell->Row))
                          : Background;
        }
    }
}

// Rows go to the threads a few at a time, in the order they are asked for:
// the rows of a disc differ in work, and the threads take the next rows as
// they come free.
constexpr std::int32_t RowsPerJob = 8;

// How often the rows given out are reported, at the most.
constexpr std::int32_t RowsPerReport = 64;

// Draws every row for projection Index, in the order and the threads of rows.
template <std::size_t Index>
world::Result DrawProjection(const Scene& scene, Raster& image, DrawnRows& rows) {
    constexpr bool Literal = world::LiteralOnly;
    constexpr const Projection& entry = Projections[Index];
    const Setting s = SettingOf(scene);
    const RowTermOf<Literal> worked_out{entry, s.Sizes};
    if constexpr (entry.IsDisc && !Literal) {
        RowMemo memo(entry, s);
        const auto remembered = [&](const Pixel& p) { return memo.RowTerm(p, worked_out); };
        return rows.Draw([&](std::int32_t y) { Draw<Literal>(entry, s, scene, image, y, y + 1, remembered); });
    } else {
        return rows.Draw([&](std::int32_t y) { Draw<Literal>(entry, s, scene, image, y, y + 1, worked_out); });
    }
}

using Drawing = world::Result (*)(const Scene&, Raster&, DrawnRows&);

template <std::size_t... Index>
constexpr std::array<Drawing, sizeof...(Index)> DrawingsOf(std::index_sequence<Index...>) {
    return {DrawProjection<Index>...};
}

// Indexed by ProjectionType.
constexpr std::array<Drawing, world::ProjectionCount> Drawings =
    DrawingsOf(std::make_index_sequence<world::ProjectionCount>{});

Drawing DrawingOf(const Scene& scene) { return Drawings[world::IndexOf(scene.View.ProjectionType)]; }

}  // namespace

DrawnRows::DrawnRows(const Raster& image, std::int32_t Interlace, const world::Execution& run,
                     Beside beside)
    : Image(image), Run(run), Besides(beside), Progress(Run.Reports, world::Stage::Drawing) {
    if (!Order.Allocate(static_cast<std::size_t>(image.Height)) ||
        !Done.Allocate(static_cast<std::size_t>(image.Height)))
        return;
    RasterCursor cursor;
    SetUpCursor(cursor, image.Width, image.Height, Interlace);
    for (std::int32_t& row : Order) {
        row = cursor.cury;
        NextRow(cursor);
    }
    std::fill(Done.begin(), Done.end(), std::uint8_t{0});
    Jobs = (image.Height + RowsPerJob - 1) / RowsPerJob;
}

std::int32_t DrawnRows::Taken() const {
    return std::min(NextJob.load(std::memory_order_relaxed) * RowsPerJob, Image.Height);
}

bool DrawnRows::TakeJob() {
    if (Stopped()) return false;
    const std::int32_t job = NextJob.fetch_add(1, std::memory_order_relaxed);
    if (job >= Jobs) return false;
    const std::int32_t first = job * RowsPerJob;
    const std::int32_t end = std::min(first + RowsPerJob, Image.Height);
    for (std::int32_t at = first; at < end; ++at) {
        (*Drawing)(Order[static_cast<std::size_t>(at)]);
        __atomic_store_n(&Done[static_cast<std::size_t>(at)], std::uint8_t{1}, __ATOMIC_RELEASE);
    }
    return true;
}

world::Result DrawnRows::Draw(RowDrawer draw) {
    if (Order.size() != static_cast<std::size_t>(Image.Height)) return world::Result::MapMemory;
    Drawing = &draw;
    const std::int32_t lanes = world::ChunkCount(Run.Threads, Jobs);
    world::ForEachChunk(Run.Pool, lanes, lanes, [&](std::int32_t lane, world::Chunk) {
        if (lane == 0 && Besides.Use != nullptr && !Besides.Use(Besides.Context, *this)) Stop();
        while (TakeJob()) {
            if (lane == 0 && !Progress.GoOn(0, Taken(), Image.Height)) Stop();
        }
    });
    Drawing = nullptr;
    return Progress.Finish() && !Stopped() ? world::Result::Done : world::Result::Cancelled;
}

std::span<const std::uint8_t> DrawnRows::Next() {
    if (Given == Image.Height || Stopped()) return {};
    const auto at = static_cast<std::size_t>(Given);
    // Draw the next rows while the one asked for is not done; once all are
    // taken, wait for the thread drawing it.
    while (__atomic_load_n(&Done[at], __ATOMIC_ACQUIRE) == 0) {
        if (!TakeJob()) std::this_thread::yield();
        if (Stopped()) return {};
    }
    ++Given;
    if (Given % RowsPerReport == 0 && !Progress.GoOn(0, Given, Image.Height)) {
        Stop();
        return {};
    }
    const std::int32_t row = Order[at];
    return {Image.Pixels.data() +
                static_cast<std::size_t>(row) * static_cast<std::size_t>(Image.Width),
            static_cast<std::size_t>(Image.Width)};
}

void DrawnRows::Stop() { Stopping.store(true, std::memory_order_relaxed); }

world::Result DrawRaster(const Scene& scene, Raster& image, const world::Execution& run) {
    return DrawRaster(scene, image, 0, run, {});
}

world::Result DrawRaster(const Scene& scene, Raster& image, std::int32_t Interlace,
                         const world::Execution& run, Beside beside) {
    DrawnRows rows(image, Interlace, run, beside);
    return DrawingOf(scene)(scene, image, rows);
}

}  // namespace projection
