// GIFNextPixel: the bookkeeping common to every projection (end of the raster,
// disc and background, scroll and wrap, the row past the pole, the read and
// the cursor step) around the lookup of the chosen one.
#include "projection/pixel_source.hpp"

#include <array>
#include <cstddef>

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
    bool IsDisc;      // a disc of radius Radius on the background
    Pole ViewedPole;  // the polar views; the North Pole ones are mirrored
    Lookup LookUp;
};

// Indexed by ProjectionType.
constexpr std::array<Projection, 9> Projections = {{
    {false, Pole::None, MapItself},       // 0 Square
    {false, Pole::None, MapItself},       // 1 Mercator
    {true, Pole::None, Spherical},        // 2 Spherical
    {true, Pole::North, Orthographic},    // 3 Orthographic NP
    {true, Pole::South, Orthographic},    // 4 Orthographic SP
    {true, Pole::North, Stereographic},   // 5 Stereographic NP
    {true, Pole::South, Stereographic},   // 6 Stereographic SP
    {true, Pole::North, Gnomic},          // 7 Gnomic NP
    {true, Pole::South, Gnomic},          // 8 Gnomic SP
}};

// The offset from the disc centre, rows growing downward; the North Pole
// views are mirrored left to right.
void PlaceInDisc(Pixel& p, Pole pole) {
    p.dx = pole == Pole::North ? Output.Radius - p.curx : p.curx - Output.Radius;
    p.dy = p.cury - Output.Radius;
    p.d2 = p.dx * p.dx + p.dy * p.dy;
}

std::int32_t WrapColumn(std::int32_t column) {
    if (column >= 0 && column < World.XRange) return column;
    const std::int32_t rest = column % World.XRange;
    return rest < 0 ? rest + World.XRange : rest;
}

// The pixels next to the centre of the South Pole views (and the middle row of
// a one-row Spherical map) land one row past the pole; they show the last row.
std::int32_t ClampRow(std::int32_t row) { return row == World.YRange ? World.YRange - 1 : row; }

// Finds the cell of the cursor's pixel; false for a pixel outside the disc.
bool FindCell(MapCell& cell) {
    const Projection& projection =
        Projections[static_cast<std::size_t>(pipeline::View.ProjectionType)];
    Pixel pixel{Cursor.curx, Cursor.cury, 0, 0, 0};
    if (projection.IsDisc) {
        PlaceInDisc(pixel, projection.ViewedPole);
        if (pixel.d2 > Output.RSquared) return false;
    }
    const MapCell found = projection.LookUp(pixel, projection.ViewedPole);
    cell = {WrapColumn(found.Column + Output.ScrollDistance), ClampRow(found.Row)};
    return true;
}

}  // namespace

std::optional<MapCell> CursorCell() {
    MapCell cell{};
    if (!FindCell(cell)) return std::nullopt;
    return cell;
}

std::int32_t GIFNextPixel() {
    if (Cursor.CountDown == 0) return EndOfRaster;
    --Cursor.CountDown;
    MapCell cell{};
    const std::int32_t value = FindCell(cell) ? World.Cell(cell.Column, cell.Row) : Background;
    BumpPixel();
    return value;
}

}  // namespace projection
