// The two views of a planet's map that its files are written from, and the
// cell behind each pixel of its pictures.
#include "pipeline/planet.hpp"

namespace pipeline {

Grid<std::int32_t> HeightsOf(const Planet& planet) {
    const world::WorldMap& World = planet.World;
    const auto rows = static_cast<std::size_t>(World.YRange);
    const auto columns = static_cast<std::size_t>(World.XRange);
    if (!planet.Coloured && !World.WorldMapArray.empty())
        return {World.WorldMapArray.data(), World.XRange, World.YRange, rows, 1};
    if (!planet.KeptHeights.empty())
        return {planet.KeptHeights.data(), World.XRange, World.YRange, 1, columns};
    return {};
}

Grid<std::int32_t> ColoursOf(const Planet& planet) {
    const world::WorldMap& World = planet.World;
    if (!planet.Coloured) return {};
    return {World.WorldMapArray.data(), World.XRange, World.YRange,
            static_cast<std::size_t>(World.YRange), 1};
}

std::optional<projection::MapCell> CellShown(const Planet& planet, const Picture& picture,
                                             std::int32_t x, std::int32_t y) {
    const projection::Scene scene{
        .World = planet.World, .View = picture.View, .Output = picture.Output};
    return projection::CellOf(scene, x, y);
}

}  // namespace pipeline
