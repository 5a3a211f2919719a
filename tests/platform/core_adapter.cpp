// The platform tests' calls into the core.
#include "platform/core_adapter.hpp"

#include <cstddef>

#include "pipeline/classify.hpp"
#include "world/numeric.hpp"
#include "world/output_geometry.hpp"
#include "world/world_map.hpp"
#include "projection/drawing.hpp"
#include "terrain/fault.hpp"
#include "terrain/random.hpp"
#include "terrain/row_offset.hpp"

namespace platform {

namespace {

// Turns plain numbers into the core's types, calls the core and copies the results into the
// test-side structs Cell and Circle. A DiscView does its set-up once in the constructor, and both
// of its lookups then read that same state. The free functions keep nothing between calls. An
// empty lookup result stays empty, which is how a pixel outside the disc reaches the tests.
std::optional<Cell> ToCell(std::optional<projection::MapCell> cell) {
    if (!cell) return std::nullopt;
    return Cell{cell->Column, cell->Row};
}

}  // namespace

// The map's size matters to the lookups, not its cells.
struct DiscView::State {
    world::WorldMap World;
    world::OutputGeometry Output;
    world::ViewChoice View;
    projection::Scene Scene() const { return {.World = World, .View = View, .Output = Output}; }
};

DiscView::DiscView(std::int32_t projection, std::int32_t map_height) : state_(new State) {
    state_->View = {.ScrollDegrees = 0, .ProjectionType = world::ProjectionType{projection}};
    const world::MapSize size = world::SizeMap(map_height, world::ProjectionType{projection});
    state_->World.XRange = size.XRange;
    state_->World.YRange = size.YRange;
    // Needs the view set above and the map's width in columns, so it follows both.
    world::ComputeScrollDistance(state_->Output, state_->View, size.XRange);
    diameter_ = world::SizeRaster(state_->Output, world::ProjectionType{projection}, size, map_height).Width;
}

DiscView::~DiscView() = default;

std::optional<Cell> DiscView::CellAt(std::int32_t x, std::int32_t y) const {
    return ToCell(projection::CellOf(state_->Scene(), x, y));
}

std::optional<Cell> DiscView::LiteralCellAt(std::int32_t x, std::int32_t y) const {
    return ToCell(projection::LiteralCellOf(state_->Scene(), x, y));
}

std::vector<float> SineTable(std::int32_t columns) {
    world::WorldMap world;
    // One row is enough, as only the sines per column are read.
    world::SetUpWorldMap(world, {.XRange = columns, .YRange = 1});
    const auto& table = world.SinIterPhi;
    return {table.begin(), table.begin() + columns};
}

std::vector<Circle> FaultCircles(std::int32_t seed, std::int32_t count, std::int32_t XRange) {
    terrain::RandomSource random;
    // Seeded once for the whole run: each DrawFault continues the same sequence, so a circle
    // depends on the draws before it.
    terrain::srand(random, seed);
    std::vector<Circle> circles;
    circles.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const terrain::FaultCircle c = terrain::MakeFaultCircle(terrain::DrawFault(random), XRange);
        circles.push_back({c.Side, c.A, c.B, c.G, c.P});
    }
    return circles;
}

std::int32_t RowOffset(bool mercator, double x, float scale) {
    // A literal-only build returns here, before any table is made.
    if constexpr (world::LiteralOnly) return LiteralRowOffset(mercator, x, scale);
    const terrain::RowShape shape = mercator ? terrain::RowShape::Mercator : terrain::RowShape::Square;
    return terrain::RowTable(shape, scale).RowOffset(x);
}

std::int32_t LiteralRowOffset(bool mercator, double x, float scale) {
    return mercator ? terrain::MercatorRowOffset(x, scale) : terrain::SquareRowOffset(x, scale);
}

// The lowest height is -1, as on every map.
std::int32_t HistogramBin(std::int32_t offset, std::int32_t range) {
    // Offset 1 becomes height -1 and offset range becomes range - 2, the top of range heights.
    return pipeline::HistogramBin(offset - 2, -1, range);
}

std::int32_t SeaShade(std::int32_t offset, std::int32_t range) {
    // With offset below range the tests expect 1 + trunc(offset * 15 / range): 9 of 10 gives 1 +
    // 13 = 14.
    return pipeline::GradedColour(offset, 0, range, range + 1);
}

std::int32_t LandShade(std::int32_t offset, std::int32_t range) {
    // Here offset may equal range: the tests expect 16 at offset 0 and 16 + 15 = 31 at range.
    return pipeline::GradedColour(offset, -1, 0, range);
}

}  // namespace platform
