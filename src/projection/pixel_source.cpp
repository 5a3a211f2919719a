// GIFNextPixel: the bookkeeping common to every projection (end of the raster,
// disc and background, scroll and wrap, the row past the pole, the read and
// the cursor step) around the lookup of the chosen one.
#include "projection/pixel_source.hpp"

#include <array>
#include <cstddef>

#include "pipeline/numeric.hpp"
#include "pipeline/world_map.hpp"
#include "projection/lookups.hpp"
#include "projection/raster_cursor.hpp"

namespace projection {

using pipeline::Output;
using pipeline::World;

namespace {

constexpr std::int32_t Background = 0;  // outside the disc: black, transparent in the file
constexpr std::int32_t EndOfRaster = -1;

struct Projection {
    bool IsDisc;            // a disc of radius Radius on the background
    Pole ViewedPole;        // the polar views; the North Pole ones are mirrored
    Lookup LookUp;          // the literal evaluation
    Lookup FilteredLookUp;  // the same cells, decided in double precision where it can
};

// Indexed by ProjectionType.
constexpr std::array<Projection, 9> Projections = {{
    {false, Pole::None, MapItself, MapItself},                // 0 Square
    {false, Pole::None, MapItself, MapItself},                // 1 Mercator
    {true, Pole::None, Spherical, FilteredSpherical},         // 2 Spherical
    {true, Pole::North, Orthographic, FilteredOrthographic},  // 3 Orthographic NP
    {true, Pole::South, Orthographic, FilteredOrthographic},  // 4 Orthographic SP
    {true, Pole::North, Stereographic, FilteredStereographic},  // 5 Stereographic NP
    {true, Pole::South, Stereographic, FilteredStereographic},  // 6 Stereographic SP
    {true, Pole::North, Gnomic, FilteredGnomic},              // 7 Gnomic NP
    {true, Pole::South, Gnomic, FilteredGnomic},              // 8 Gnomic SP
}};

template <bool Literal>
Lookup LookUpOf(const Projection& projection) {
    if constexpr (Literal)
        return projection.LookUp;
    else
        return projection.FilteredLookUp;
}

// The offset from the disc centre, rows growing downward; the North Pole
// views are mirrored left to right.
void PlaceInDisc(Pixel& p, Pole pole) {
    p.dx = pole == Pole::North ? Output.Radius - p.curx : p.curx - Output.Radius;
    p.dy = p.cury - Output.Radius;
    p.d2 = p.dx * p.dx + p.dy * p.dy;
}

// Most columns out of the map lie within one turn of it (the quarter turn of
// the North Pole views, the scroll); they need no division.
std::int32_t WrapColumn(std::int32_t column) {
    if (column >= 0 && column < World.XRange) return column;
    if (column < 0 && column >= -World.XRange) return column + World.XRange;
    const std::int32_t rest = column % World.XRange;
    return rest < 0 ? rest + World.XRange : rest;
}

// The pixels next to the centre of the South Pole views (and the middle row of
// a one-row Spherical map) land one row past the pole; they show the last row.
std::int32_t ClampRow(std::int32_t row) { return row == World.YRange ? World.YRange - 1 : row; }

// Finds the cell of the cursor's pixel, with the literal lookups alone or
// with the filtered ones; false for a pixel outside the disc.
template <bool Literal>
bool FindCell(MapCell& cell) {
    const Projection& projection =
        Projections[static_cast<std::size_t>(pipeline::View.ProjectionType)];
    Pixel pixel{.curx = Cursor.curx, .dx = 0, .cury = Cursor.cury, .dy = 0, .d2 = 0};
    if (projection.IsDisc) {
        PlaceInDisc(pixel, projection.ViewedPole);
        if (pixel.d2 > Output.RSquared) return false;
    }
    const MapCell found = LookUpOf<Literal>(projection)(pixel, projection.ViewedPole);
    cell = {WrapColumn(found.Column + Output.ScrollDistance), ClampRow(found.Row)};
    return true;
}

template <bool Literal>
std::optional<MapCell> CellOfCursor() {
    MapCell cell{};
    if (!FindCell<Literal>(cell)) return std::nullopt;
    return cell;
}

}  // namespace

std::optional<MapCell> CursorCell() { return CellOfCursor<pipeline::LiteralOnly>(); }

std::optional<MapCell> LiteralCursorCell() { return CellOfCursor<true>(); }

std::int32_t GIFNextPixel() {
    if (Cursor.CountDown == 0) return EndOfRaster;
    --Cursor.CountDown;
    MapCell cell{};
    // The reference build evaluates every truncation literally.
    const std::int32_t value =
        FindCell<pipeline::LiteralOnly>(cell) ? World.Cell(cell.Column, cell.Row) : Background;
    BumpPixel();
    return value;
}

}  // namespace projection
