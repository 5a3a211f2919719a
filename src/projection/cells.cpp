// The cell behind a pixel, worked out on its own.
#include "projection/drawing.hpp"
#include "projection/projection_table.hpp"

namespace projection {

namespace {

using namespace table;

// Finds the map cell for a single pixel from the scene's projection entry and settings. The row
// term is worked out afresh on each call, without the memo a disc drawing shares; the result is
// empty where no cell lies behind the pixel.
template <bool Literal>
std::optional<MapCell> CellOfPixel(const Scene& scene, std::int32_t x, std::int32_t y) {
    const Projection& entry = EntryOf(scene);
    const Setting s = SettingOf(scene);
    return FindCell<Literal>(entry, s, x, y, RowTermOf<Literal>{entry, s.Sizes});
}

}  // namespace

std::optional<MapCell> CellOf(const Scene& scene, std::int32_t x, std::int32_t y) {
    return CellOfPixel<world::LiteralOnly>(scene, x, y);
}

std::optional<MapCell> LiteralCellOf(const Scene& scene, std::int32_t x, std::int32_t y) {
    return CellOfPixel<true>(scene, x, y);
}

}  // namespace projection
