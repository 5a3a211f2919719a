// The planet as a 3D object: one binary glTF 2.0 file (.glb) holding a
// sphere of radius 1 pushed out by the heights of the land, its normals and
// texture coordinates, its texture as a PNG and one material.
#pragma once

#include <cstdint>
#include <cstdio>

#include "export/cube_sphere.hpp"
#include "export/relief.hpp"
#include "pipeline/planet.hpp"
#include "world/answers.hpp"
#include "world/execution.hpp"
#include "world/palette.hpp"
#include "world/result.hpp"

namespace exports {

struct MeshOptions {
    // Quads along each edge of the cube, in MeshDetails.
    std::int32_t Detail = world::DefaultOf(world::Answer::MeshDetail);
    double Relief = world::DefaultOf(world::Answer::Relief);  // the height exaggeration K, 0 or more
    world::Palette Colours = world::BuiltInPalette;          // the texture's, as WriteTexture's
    Shading Shade{};
};

// Writes the mesh of planet, which is coloured with its heights kept
// (pipeline::HeightsOf, pipeline::ColoursOf), to fp. Its map is of any kind
// but Mercator's, whose rows are not equal steps of latitude. Every byte is
// the same on every target. The stream stays open. The texture's rows are
// shared among work's threads; the sphere and the file are reported as made,
// in the stage Writing.
world::Result WriteMesh(std::FILE* fp, const pipeline::Planet& planet, const MeshOptions& options,
                        const world::Execution& work = {});

}  // namespace exports
