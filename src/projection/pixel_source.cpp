// The drawing: the bookkeeping common to every projection (disc and
// background, mirroring and quarter turn, scroll and wrap, the row past the
// pole, the read of the cell) around the truncations of the chosen one; and
// the drawn raster read in the cursor's order.
#include "projection/pixel_source.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "pipeline/numeric.hpp"
#include "projection/lookups.hpp"

namespace projection {

namespace {

constexpr std::uint8_t Background = 0;  // outside the disc: black, transparent in the file
constexpr std::int32_t EndOfRaster = -1;

enum class Pole { None, North, South };  // the pole a polar view looks down on

// Whether a row counts its truncated term down from the North Pole or up
// from YRange.
enum class RowCount { FromNorth, FromSouth };

// What the row of a disc pixel depends on: the squared distance from the
// centre (the polar views) or dy alone (Spherical).
enum class RowsBy { D2, Dy };

struct Projection {
    bool IsDisc;       // a disc of radius Radius on the background; else the map itself
    Pole ViewedPole;   // the North Pole views are mirrored and turned a quarter back
    Rule Column, Row;  // the truncations of a disc pixel
    RowCount Rows;
    RowsBy RowIndex;
};

// Indexed by ProjectionType: 0 Square, 1 Mercator, 2 Spherical, then the North
// and South Pole views, 3 and 4 Orthographic, 5 and 6 Stereographic, 7 and 8
// Gnomic. The map projections show one pixel per map cell; the rows of the
// two maps already follow their projection.
constexpr std::array<Projection, pipeline::ProjectionCount> Projections = {{
    {false, Pole::None, {}, {}, RowCount::FromNorth, RowsBy::Dy},                             // 0
    {false, Pole::None, {}, {}, RowCount::FromNorth, RowsBy::Dy},                             // 1
    {true, Pole::None, SphericalColumn, SphericalRow, RowCount::FromSouth, RowsBy::Dy},       // 2
    {true, Pole::North, PolarColumn, OrthographicNorthRow, RowCount::FromNorth, RowsBy::D2},  // 3
    {true, Pole::South, PolarColumn, OrthographicSouthRow, RowCount::FromNorth, RowsBy::D2},  // 4
    {true, Pole::North, PolarColumn, StereographicRow, RowCount::FromNorth, RowsBy::D2},      // 5
    {true, Pole::South, PolarColumn, StereographicRow, RowCount::FromSouth, RowsBy::D2},      // 6
    {true, Pole::North, PolarColumn, GnomicRow, RowCount::FromNorth, RowsBy::D2},             // 7
    {true, Pole::South, PolarColumn, GnomicRow, RowCount::FromSouth, RowsBy::D2},             // 8
}};

const Projection& EntryOf(const Scene& scene) {
    return Projections[static_cast<std::size_t>(scene.View.ProjectionType)];
}

// The numbers the pixels of a scene need besides its projection.
struct Setting {
    Geometry Sizes;
    std::int32_t ScrollDistance;
};

Setting SettingOf(const Scene& scene) {
    const pipeline::OutputGeometry& out = scene.Output;
    return {{.XRange = scene.World.XRange,
             .YRange = scene.World.YRange,
             .Diameter = out.Diameter,
             .Radius = out.Radius,
             .RSquared = out.RSquared},
            out.ScrollDistance};
}

// trunc of a rule's term: decided from its estimate where that can be, from
// the literal term elsewhere, or from the literal term alone. Inlined into
// each projection's drawing, where the rule is a constant: its functions are
// called directly.
template <bool Literal>
[[gnu::always_inline]] inline std::int32_t Truncated(const Rule& rule, const Pixel& p,
                                                     const Geometry& g) {
    const auto literal = [&] { return TruncTerm(rule.Literal(p, g)); };
    if constexpr (Literal)
        return literal();
    else
        return pipeline::DecideOrLiteral(rule.Estimated(p, g), literal);
}

// The offset from the disc centre, rows growing downward; the North Pole
// views are mirrored left to right.
Pixel PlaceInDisc(std::int32_t x, std::int32_t y, Pole pole, const Geometry& g) {
    const std::int32_t dx = pole == Pole::North ? g.Radius - x : x - g.Radius;
    const std::int32_t dy = y - g.Radius;
    return {.dx = dx, .dy = dy, .d2 = dx * dx + dy * dy};
}

// Most columns out of the map lie within one turn of it (the quarter turn of
// the North Pole views, the scroll); they need no division.
std::int32_t WrapColumn(std::int32_t column, std::int32_t XRange) {
    if (column >= 0 && column < XRange) return column;
    if (column < 0 && column >= -XRange) return column + XRange;
    const std::int32_t rest = column % XRange;
    return rest < 0 ? rest + XRange : rest;
}

// The pixels next to the centre of the South Pole views (and the middle row of
// a one-row Spherical map) land one row past the pole; they show the last row.
std::int32_t ClampRow(std::int32_t row, std::int32_t YRange) {
    return row == YRange ? YRange - 1 : row;
}

// The cell that pixel (x, y) shows under entry, or none outside the disc;
// row_term(p) gives the truncated row term of a disc pixel p.
template <bool Literal, class RowTerm>
std::optional<MapCell> FindCell(const Projection& entry, const Setting& s, std::int32_t x,
                                std::int32_t y, RowTerm row_term) {
    const Geometry& g = s.Sizes;
    if (!entry.IsDisc) return MapCell{WrapColumn(x + s.ScrollDistance, g.XRange), y};
    const Pixel p = PlaceInDisc(x, y, entry.ViewedPole, g);
    if (p.d2 > g.RSquared) return std::nullopt;
    std::int32_t column = Truncated<Literal>(entry.Column, p, g);
    if (entry.ViewedPole == Pole::North) column -= g.XRange / 4;
    const std::int32_t term = row_term(p);
    const std::int32_t row = entry.Rows == RowCount::FromSouth ? g.YRange - term : term;
    return MapCell{WrapColumn(column + s.ScrollDistance, g.XRange), ClampRow(row, g.YRange)};
}

// The truncated row term of a disc pixel, worked out afresh.
template <bool Literal>
struct RowTermOf {
    const Projection& Entry;
    const Geometry& Sizes;
    std::int32_t operator()(const Pixel& p) const {
        return Truncated<Literal>(Entry.Row, p, Sizes);
    }
};

template <bool Literal>
std::optional<MapCell> CellOfPixel(const Scene& scene, std::int32_t x, std::int32_t y) {
    const Projection& entry = EntryOf(scene);
    const Setting s = SettingOf(scene);
    return FindCell<Literal>(entry, s, x, y, RowTermOf<Literal>{entry, s.Sizes});
}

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
    pipeline::HeapBlock<std::int32_t> Rows;  // Unknown where not yet worked out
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
// threads in turn.
template <class DrawBand>
void EveryBand(std::int32_t first_row, std::int32_t end_row, const pipeline::Execution& run,
               DrawBand draw) {
    const std::int32_t bands = (end_row - first_row + RowsPerBand - 1) / RowsPerBand;
    const std::int32_t lanes = pipeline::ChunkCount(run.Threads, bands);
    // One chunk per lane; a lane takes every lanes-th band rather than its chunk.
    pipeline::ForEachChunk(run.Threads, bands, [&](std::int32_t lane, pipeline::Chunk) {
        for (std::int32_t band = lane; band < bands; band += lanes) {
            if (lane == 0) run.Reports(pipeline::Stage::Drawing, band, bands);
            const std::int32_t first = first_row + band * RowsPerBand;
            draw(first, std::min(first + RowsPerBand, end_row));
        }
    });
    run.Reports(pipeline::Stage::Drawing, 1, 1);
}

// Draws the rows first_row to end_row - 1 for projection Index, whose entry is
// a constant here. The reference build works every truncation out
// literally, pixel by pixel.
template <std::size_t Index>
void DrawProjection(const Scene& scene, Raster& image, std::int32_t first_row, std::int32_t end_row,
                    const pipeline::Execution& run) {
    constexpr bool Literal = pipeline::LiteralOnly;
    constexpr const Projection& entry = Projections[Index];
    const Setting s = SettingOf(scene);
    const RowTermOf<Literal> worked_out{entry, s.Sizes};
    if constexpr (entry.IsDisc && !Literal) {
        RowMemo memo(entry, s);
        const auto remembered = [&](const Pixel& p) { return memo.RowTerm(p, worked_out); };
        EveryBand(first_row, end_row, run, [&](std::int32_t first, std::int32_t end) {
            Draw<Literal>(entry, s, scene, image, first, end, remembered);
        });
    } else {
        EveryBand(first_row, end_row, run, [&](std::int32_t first, std::int32_t end) {
            Draw<Literal>(entry, s, scene, image, first, end, worked_out);
        });
    }
}

using Drawing = void (*)(const Scene&, Raster&, std::int32_t, std::int32_t,
                         const pipeline::Execution&);

template <std::size_t... Index>
constexpr std::array<Drawing, sizeof...(Index)> DrawingsOf(std::index_sequence<Index...>) {
    return {DrawProjection<Index>...};
}

// Indexed by ProjectionType.
constexpr std::array<Drawing, pipeline::ProjectionCount> Drawings =
    DrawingsOf(std::make_index_sequence<pipeline::ProjectionCount>{});

Drawing DrawingOf(const Scene& scene) {
    return Drawings[static_cast<std::size_t>(scene.View.ProjectionType)];
}

}  // namespace

bool AllocateRaster(Raster& image, std::int32_t Width, std::int32_t Height) {
    image.Width = 0;
    image.Height = 0;
    if (!image.Pixels.Allocate(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height)))
        return false;
    image.Width = Width;
    image.Height = Height;
    return true;
}

void DrawRows(const Scene& scene, Raster& image, std::int32_t first_row, std::int32_t end_row) {
    DrawingOf(scene)(scene, image, first_row, end_row, {});
}

void DrawRaster(const Scene& scene, Raster& image, const pipeline::Execution& run) {
    DrawingOf(scene)(scene, image, 0, image.Height, run);
}

std::optional<MapCell> CellOf(const Scene& scene, std::int32_t x, std::int32_t y) {
    return CellOfPixel<pipeline::LiteralOnly>(scene, x, y);
}

std::optional<MapCell> LiteralCellOf(const Scene& scene, std::int32_t x, std::int32_t y) {
    return CellOfPixel<true>(scene, x, y);
}

void SetUpSource(RasterSource& Source, const Raster& image, std::int32_t Interlace) {
    Source.Image = &image;
    SetUpCursor(Source.Cursor, image.Width, image.Height, Interlace);
}

std::int32_t GIFNextPixel(RasterSource& Source) {
    RasterCursor& cursor = Source.Cursor;
    if (cursor.CountDown == 0) return EndOfRaster;
    --cursor.CountDown;
    const std::size_t at =
        static_cast<std::size_t>(cursor.cury) * static_cast<std::size_t>(cursor.Width) +
        static_cast<std::size_t>(cursor.curx);
    const std::int32_t value = Source.Image->Pixels[at];
    BumpPixel(cursor);
    return value;
}

std::int32_t GIFNextPixel(void* Source) {
    return GIFNextPixel(*static_cast<RasterSource*>(Source));
}

}  // namespace projection
