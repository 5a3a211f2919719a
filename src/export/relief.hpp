// The relief of a map's heights: Horn's hillshade and the surface normals,
// each computed from a cell's neighbours, whose columns wrap around the
// planet and whose rows stop at the poles (a row past the first or the last
// is that row).
#pragma once

#include <array>
#include <cstdint>

#include "pipeline/planet.hpp"
#include "world/answers.hpp"

namespace exports {

// Whether the colours of a picture or a texture are lit by the hillshade of
// their cells, and the height exaggeration of that hillshade.
struct Shading {
    bool Shade = false;
    double Relief = world::DefaultOf(world::Answer::Relief);
};

// The hillshade of cell (x, y), 0 (in shadow) to 1, as Horn's gradient over
// the eight neighbours gives it for a cell size of 1, heights exaggerated by
// relief, the light from the north-west (azimuth 315 degrees) at an altitude
// of 45 degrees.
double Hillshade(const pipeline::Grid<std::int32_t>& heights, std::int32_t x, std::int32_t y,
                 double relief);

// A channel of a colour lit by shade: channel x (0.25 + 0.75 shade), rounded.
std::uint8_t Shaded(std::int32_t channel, double shade);

// The unit normal of cell (x, y) with heights exaggerated by relief, from the
// differences east less west and north less south, as red (east), green
// (north) and blue (up): each component n as round((n + 1) x 127.5).
std::array<std::uint8_t, 3> NormalOf(const pipeline::Grid<std::int32_t>& heights, std::int32_t x,
                                     std::int32_t y, double relief);

}  // namespace exports
