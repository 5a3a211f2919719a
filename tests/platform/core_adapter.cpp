// The platform tests' calls into the core, on today's run state.
#include "platform/core_adapter.hpp"

#include <cstddef>

#include "pipeline/classify.hpp"
#include "pipeline/numeric.hpp"
#include "pipeline/output_geometry.hpp"
#include "pipeline/world_map.hpp"
#include "projection/pixel_source.hpp"
#include "projection/raster_cursor.hpp"
#include "terrain/fault.hpp"
#include "terrain/random.hpp"
#include "terrain/row_offset.hpp"

namespace platform {

namespace {

std::optional<Cell> ToCell(std::optional<projection::MapCell> cell) {
    if (!cell) return std::nullopt;
    return Cell{cell->Column, cell->Row};
}

void PointCursorAt(std::int32_t x, std::int32_t y) {
    projection::Cursor.curx = x;
    projection::Cursor.cury = y;
}

}  // namespace

DiscView::DiscView(std::int32_t projection, std::int32_t map_height) {
    pipeline::View = {.ScrollDegrees = 0, .ProjectionType = projection};
    pipeline::Output = {};
    const pipeline::MapSize size = pipeline::SizeMap(map_height, projection);
    pipeline::World.XRange = size.XRange;
    pipeline::World.YRange = size.YRange;
    pipeline::ComputeScrollDistance();
    diameter_ = pipeline::SizeRaster(map_height).Width;
}

std::optional<Cell> DiscView::CellAt(std::int32_t x, std::int32_t y) const {
    PointCursorAt(x, y);
    return ToCell(projection::CursorCell());
}

std::optional<Cell> DiscView::LiteralCellAt(std::int32_t x, std::int32_t y) const {
    PointCursorAt(x, y);
    return ToCell(projection::LiteralCursorCell());
}

std::vector<float> SineTable(std::int32_t columns) {
    pipeline::SetUpWorldMap({.XRange = columns, .YRange = 1});
    const auto& table = pipeline::World.SinIterPhi;
    return {table.begin(), table.begin() + columns};
}

std::vector<Circle> FaultCircles(std::int32_t seed, std::int32_t count, std::int32_t XRange) {
    terrain::srand(seed);
    std::vector<Circle> circles;
    circles.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        terrain::FaultDraws draws{};
        draws.r1 = terrain::rand();
        draws.r2 = terrain::rand();
        draws.r3 = terrain::rand();
        const terrain::FaultCircle c = terrain::MakeFaultCircle(draws, XRange);
        circles.push_back({c.Side, c.A, c.B, c.G, c.P});
    }
    return circles;
}

std::int32_t RowOffset(bool mercator, double x, float scale) {
    if constexpr (pipeline::LiteralOnly) return LiteralRowOffset(mercator, x, scale);
    return mercator ? terrain::FilteredMercatorRowOffset(x, scale)
                    : terrain::FilteredSquareRowOffset(x, scale);
}

std::int32_t LiteralRowOffset(bool mercator, double x, float scale) {
    return mercator ? terrain::MercatorRowOffset(x, scale) : terrain::SquareRowOffset(x, scale);
}

// The lowest height is -1, as on every map.
std::int32_t HistogramBin(std::int32_t offset, std::int32_t range) {
    return pipeline::HistogramBin(offset - 2, -1, range);
}

std::int32_t SeaShade(std::int32_t offset, std::int32_t range) {
    return pipeline::GradedColour(offset, 0, range, range + 1);
}

std::int32_t LandShade(std::int32_t offset, std::int32_t range) {
    return pipeline::GradedColour(offset, -1, 0, range);
}

}  // namespace platform
