// The colour of every map cell as an RGB PNG, and the normals of its heights
// as another: images of the map itself, the size and in the order of its
// heightmap.
#pragma once

#include <cstdint>
#include <cstdio>

#include "export/relief.hpp"
#include "pipeline/planet.hpp"
#include "world/execution.hpp"
#include "world/palette.hpp"
#include "world/result.hpp"

namespace exports {

// Writes the colours of planet's map (pipeline::ColoursOf) in colours, each
// lit by its cell's hillshade when shading asks for it (the heights kept,
// pipeline::HeightsOf). The rows are shared among work's threads and
// reported to its reports, in the stage Writing. The stream stays open.
world::Result WriteTexture(std::FILE* fp, const pipeline::Planet& planet,
                           const world::Palette& colours, Shading shading,
                           const world::Execution& work);

// Writes the unit normals of planet's heights (pipeline::HeightsOf), heights
// exaggerated by relief, as red east, green north and blue up, its rows as
// WriteTexture's. The stream stays open.
world::Result WriteNormalMap(std::FILE* fp, const pipeline::Planet& planet, double relief,
                             const world::Execution& work);

}  // namespace exports
