// One planet and its pictures: what the run sequence makes and every writer
// of its files reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "projection/drawing.hpp"
#include "projection/raster.hpp"
#include "world/answers.hpp"
#include "world/world_map.hpp"

namespace pipeline {

inline constexpr std::size_t HistogramBins = 256;

// The results of classification, kept with the planet (and for inspection).
struct Classification {
    std::array<std::int32_t, HistogramBins> Histogram{};  // cells per bin; only 1 to 31 count
    std::int32_t MinHeight = -1;                          // lowest height, never above -1
    std::int32_t MaxHeight = 1;                           // highest height, never below 1
    std::int32_t WaterCells = 0;                          // how many cells the sea should cover
    std::int32_t SeaLevelBin = 0;  // first bin whose running count exceeds WaterCells, else 256
    std::int32_t SeaLevel = 0;     // lowest height that is land
};

// One planet: its answers, its map and what classification found. The map is
// shaped for one projection; every projection of the same map kind can draw
// it. What its map holds goes from fault steps to heights (BuildHeights) to
// colour indices (ColourWorldMap); the heights and colours can be kept, row
// by row from the North Pole, for what reads them after that.
struct Planet {
    world::Answers Asked;
    world::ProjectionType ProjectionType = world::ProjectionType::Square;  // the map's shape
    world::WorldMap World;
    Classification Classify;
    bool Coloured = false;                          // World holds colour indices
    world::HeapBlock<std::int32_t> KeptHeights;     // empty unless kept
    world::HeapBlock<std::uint8_t> KeptColours;     // empty unless kept
};

// Cell (x, y) of a map's values at Cells[x * XStep + y * YStep], x eastward
// from 0 to Width - 1 and y from the North Pole, 0 to Height - 1.
template <class T>
struct Grid {
    const T* Cells = nullptr;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::size_t XStep = 0;
    std::size_t YStep = 0;

    T At(std::int32_t x, std::int32_t y) const {
        return Cells[static_cast<std::size_t>(x) * XStep + static_cast<std::size_t>(y) * YStep];
    }
    bool Empty() const { return Cells == nullptr; }
};

// The heights of planet: its map's own until it is coloured, the kept ones
// after that; empty when neither holds them.
Grid<std::int32_t> HeightsOf(const Planet& planet);

// The colour indices of planet's map once it is coloured; else empty.
Grid<std::int32_t> ColoursOf(const Planet& planet);

// A planet drawn in one projection at one rotation, with the parameter text
// of its file, and the image data of its GIF, compressed beside the drawing
// (empty where memory for it was short: the writer compresses the raster).
struct Picture {
    world::ViewChoice View;  // the projection and rotation it is drawn in
    world::OutputGeometry Output;
    projection::Raster Image;
    heap::Bytes ImageData;
    std::size_t ImageDataSize = 0;
};

// The cell of planet's map that pixel (x, y) of picture, drawn from it,
// shows; none for a pixel outside the disc.
std::optional<projection::MapCell> CellShown(const Planet& planet, const Picture& picture,
                                             std::int32_t x, std::int32_t y);

}  // namespace pipeline
