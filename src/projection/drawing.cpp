// The drawing: every pixel of the raster looked up in the map, in bands of
// rows shared among threads, with the rows of a disc remembered as they are
// worked out.
#include "projection/drawing.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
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

// Rows are handed to the threads in bands, in turn: the rows of a disc
// differ in work, and its middle rows would otherwise all fall to one thread.
constexpr std::int32_t RowsPerBand = 8;

// Calls draw(first, end) for every band of rows, the bands dealt out to run's
// threads in turn; false when the run is to stop.
template <class DrawBand>
bool EveryBand(std::int32_t rows, const world::Execution& run, DrawBand draw) {
    const std::int32_t bands = (rows + RowsPerBand - 1) / RowsPerBand;
    const std::int32_t lanes = world::ChunkCount(run.Threads, bands);
    world::StageProgress progress(run.Reports, world::Stage::Drawing);
    // One chunk per lane; a lane takes every lanes-th band rather than its chunk.
    world::ForEachChunk(run, bands, [&](std::int32_t lane, world::Chunk) {
        for (std::int32_t band = lane; band < bands; band += lanes) {
            if (!progress.GoOn(lane, band, bands)) return;
            const std::int32_t first = band * RowsPerBand;
            draw(first, std::min(first + RowsPerBand, rows));
        }
    });
    return progress.Finish();
}

// Draws every row for projection Index, whose entry is a constant here. The
// reference build works every truncation out literally, pixel by pixel.
template <std::size_t Index>
bool DrawProjection(const Scene& scene, Raster& image, const world::Execution& run) {
    constexpr bool Literal = world::LiteralOnly;
    constexpr const Projection& entry = Projections[Index];
    const Setting s = SettingOf(scene);
    const RowTermOf<Literal> worked_out{entry, s.Sizes};
    if constexpr (entry.IsDisc && !Literal) {
        RowMemo memo(entry, s);
        const auto remembered = [&](const Pixel& p) { return memo.RowTerm(p, worked_out); };
        return EveryBand(image.Height, run, [&](std::int32_t first, std::int32_t end) {
            Draw<Literal>(entry, s, scene, image, first, end, remembered);
        });
    } else {
        return EveryBand(image.Height, run, [&](std::int32_t first, std::int32_t end) {
            Draw<Literal>(entry, s, scene, image, first, end, worked_out);
        });
    }
}

using Drawing = bool (*)(const Scene&, Raster&, const world::Execution&);

template <std::size_t... Index>
constexpr std::array<Drawing, sizeof...(Index)> DrawingsOf(std::index_sequence<Index...>) {
    return {DrawProjection<Index>...};
}

// Indexed by ProjectionType.
constexpr std::array<Drawing, world::ProjectionCount> Drawings =
    DrawingsOf(std::make_index_sequence<world::ProjectionCount>{});

Drawing DrawingOf(const Scene& scene) { return Drawings[world::IndexOf(scene.View.ProjectionType)]; }

}  // namespace

bool DrawRaster(const Scene& scene, Raster& image, const world::Execution& run) {
    return DrawingOf(scene)(scene, image, run);
}

}  // namespace projection
