// The planet as a 3D object: one binary glTF 2.0 file (.glb) holding a
// sphere of radius 1 pushed out by the heights of the land, its normals and
// texture coordinates, its texture as a PNG and one material.
#pragma once

#include <cstdint>
#include <cstdio>

#include "export/cube_sphere.hpp"
#include "pipeline/planet.hpp"
#include "world/execution.hpp"
#include "world/result.hpp"

namespace exports {

struct MeshOptions {
    std::int32_t Detail = 128;  // quads along each edge of the cube, MinMeshDetail to MaxMeshDetail
    double Relief = 1;          // the height exaggeration K, 0 or more
};

// Writes the mesh of planet, which is coloured with its heights kept
// (pipeline::HeightsOf, pipeline::ColoursOf), to fp. Its map is of any kind
// but Mercator's, whose rows are not equal steps of latitude. Every byte is
// the same on every target. The stream stays open. The sphere and the file
// are reported as made, in the stage Writing.
world::Result WriteMesh(std::FILE* fp, const pipeline::Planet& planet, const MeshOptions& options,
                        const world::Progress& reports = {});

}  // namespace exports
