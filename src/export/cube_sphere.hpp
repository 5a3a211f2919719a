// A sphere of radius 1 made from a cube whose faces are cut into a grid, its
// vertices pushed out by the heights of the map cells under them: positions,
// normals, texture coordinates into the map's equirectangular texture, and
// triangles. +Y points to the North Pole, +Z to longitude 0, +X to 90 degrees
// east.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pipeline/planet.hpp"
#include "world/answers.hpp"
#include "world/heap.hpp"
#include "world/result.hpp"

namespace exports {

// How far the heights push the vertices out: a land cell (height h at or
// above SeaLevel) by Exaggeration x 0.05 x (h - SeaLevel) / (Highest -
// Lowest), a sea cell not at all. The rows of Heights are equal steps of
// latitude, row 0 at the North Pole; its columns equal steps of longitude
// eastward from -180 degrees.
struct SurfaceRelief {
    pipeline::Grid<std::int32_t> Heights;
    std::int32_t Lowest = 0;
    std::int32_t SeaLevel = 0;
    std::int32_t Highest = 0;
    double Exaggeration = 1;
};

// The vertices and triangles of a sphere. Texture coordinates: u from 0 at
// -180 degrees to 1 at +180 degrees of longitude, v from 0 at the North Pole
// to 1 at the South Pole. No triangle crosses the meridian of 180 degrees:
// its vertices there are duplicated, one copy at u = 0 and one at u = 1.
struct SphereMesh {
    heap::Block<float> Positions;           // x, y, z of each vertex
    heap::Block<float> Normals;             // x, y, z of each, unit length
    heap::Block<float> TexCoords;           // u, v of each
    heap::Block<std::uint32_t> Indices;     // three a triangle, counter-clockwise from outside

    std::size_t Vertices() const { return Positions.size() / 3; }
};

// The quads along each edge of the cube a mesh may have: its detail.
inline constexpr world::Range MeshDetails = world::RuleOf(world::Answer::MeshDetail).Options;

// The vertices and indices of a sphere of detail n: the 6 n^2 + 2 points of
// the grid, a second copy of the points on the meridian of 180 degrees, and
// five more copies of each pole where it is a point of the grid (even n),
// one for each triangle around it but the first, each with the longitude of
// its triangle.
std::size_t VertexCount(std::int32_t detail);
std::size_t IndexCount(std::int32_t detail);

// Builds the sphere of a detail in MeshDetails into mesh.
// OutOfMemory when its blocks are not to be had.
world::Result BuildSphereMesh(std::int32_t detail, const SurfaceRelief& relief, SphereMesh& mesh);

}  // namespace exports
