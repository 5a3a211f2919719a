// Meshes of generated planets read back through tinygltf's loader: the counts
// and bounds the detail implies, the unit sphere without relief, texture
// coordinates that are each vertex's longitude and latitude with no triangle
// across the meridian of 180 degrees, each vertex pushed out by the height of
// the cell under it, the texture file inside in its palette and shading, a
// failed write and memory too short.
#include "export/mesh.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <new>
#include <vector>

#include "export/texture.hpp"
#include "pipeline/run_sequence.hpp"
#include "support/child_process.hpp"
#include "support/in_process_run.hpp"
#include "support/memory_stream.hpp"
#include "support/mesh_read.hpp"
#include "support/png_decode.hpp"
#include "support/test_cases.hpp"
#include "world/palette.hpp"

namespace {

using testsupport::CaseName;
using testsupport::ReadMesh;
using testsupport::RunAnswers;

constexpr double Pi = 3.141592653589793;

// The planet a mesh is written from: coloured, its heights kept.
pipeline::Planet MeshPlanet(const RunAnswers& a) {
    pipeline::Planet planet;
    if (pipeline::BuildHeights(planet, inprocess::PlanetAnswers(a), inprocess::TypeOf(a.ProjectionType)) !=
            world::Result::Done ||
        pipeline::KeepHeights(planet) != world::Result::Done ||
        pipeline::ColourWorldMap(planet) != world::Result::Done)
        throw std::bad_alloc();
    return planet;
}

std::vector<unsigned char> MeshBytes(const pipeline::Planet& planet, std::int32_t detail, double relief) {
    return testsupport::WrittenBytes([&](std::FILE* stream) {
        return exports::WriteMesh(stream, planet, {.Detail = detail, .Relief = relief});
    });
}

double Dot(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < 3; ++i) sum += static_cast<double>(a[i]) * static_cast<double>(b[i]);
    return sum;
}

double Length(const std::array<float, 3>& v) { return std::sqrt(Dot(v, v)); }

// Longitude (east of +Z towards +X) and latitude (towards +Y) of a position.
struct Angles {
    double Longitude, Latitude;
};

Angles AnglesOf(const std::array<float, 3>& p) {
    const auto x = static_cast<double>(p[0]);
    const auto y = static_cast<double>(p[1]);
    const auto z = static_cast<double>(p[2]);
    return {std::atan2(x, z), std::atan2(y, std::hypot(x, z))};
}

const RunAnswers SmallSquare{7, 16, 300, 65, 8, 0, 0, 0};

struct Shape {
    const char* name;
    std::int32_t detail;
    std::size_t vertices;
    std::size_t indices;
};

// Vertices: the 6 n^2 + 2 points of the cube's grid; a second copy of those
// on the meridian of 180 degrees (the n + 1 of the cube's edge there and
// floor((n - 1) / 2) on the diagonal of each polar face); for even n, where
// each pole is a point of the grid with six triangles around it, five more
// copies of each. Indices: 6 n^2 quads of two triangles.
constexpr Shape Shapes[] = {
    {"Two", 2, 26 + 3 + 10, 144},
    {"Three", 3, 56 + 4 + 2, 324},
    {"Four", 4, 98 + 5 + 2 + 10, 576},
    {"Seven", 7, 296 + 8 + 6, 1764},
    {"Default", 128, 98306 + 129 + 126 + 10, 589824},
};

class MeshShape : public testing::TestWithParam<Shape> {};

// Odd n has no vertex on the axes: the nearest to the poles lie at (+-1/n,
// 1, +-1/n) on the cube, those nearest the equator's axes at (1, +-1/n, -1)
// or (1, +-1/n, 1) (the cube's edges there).
double PolarBound(std::int32_t n) { return n % 2 == 0 ? 1 : 1 / std::sqrt(1 + 2.0 / (n * n)); }
double EquatorialBound(std::int32_t n) {
    return n % 2 == 0 ? 1 : 1 / std::sqrt(1 + 1.0 / (2.0 * n * n));
}

TEST_P(MeshShape, IsTheUnitSphereWithTheCountsAndBoundsOfItsDetail) {
    const std::int32_t n = GetParam().detail;
    const ReadMesh mesh = testsupport::ReadGlb(MeshBytes(MeshPlanet(SmallSquare), n, 0));
    ASSERT_EQ(mesh.Positions.size(), GetParam().vertices);
    ASSERT_EQ(mesh.Normals.size(), GetParam().vertices);
    ASSERT_EQ(mesh.TexCoords.size(), GetParam().vertices);
    ASSERT_EQ(mesh.Indices.size(), GetParam().indices);
    const std::array<double, 3> bound{EquatorialBound(n), PolarBound(n), EquatorialBound(n)};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(mesh.Max[i], bound[i], 1e-7) << "axis " << i;
        EXPECT_NEAR(mesh.Min[i], -bound[i], 1e-7) << "axis " << i;
    }
    std::vector<bool> used(mesh.Positions.size());
    for (const std::uint32_t index : mesh.Indices) {
        ASSERT_LT(index, used.size());
        used[index] = true;
    }
    EXPECT_TRUE(std::ranges::all_of(used, [](bool u) { return u; })) << "a vertex no triangle uses";
    for (std::size_t v = 0; v < mesh.Positions.size(); ++v) {
        const std::array<float, 3>& p = mesh.Positions[v];
        const std::array<float, 3>& normal = mesh.Normals[v];
        ASSERT_NEAR(Length(p), 1, 1e-6) << "vertex " << v;
        ASSERT_NEAR(Length(normal), 1, 1e-6) << "vertex " << v;
        const double along = Dot(p, normal) / Length(p);
        ASSERT_GT(along, 0.95) << "the normal of vertex " << v << " leaves the sphere's";
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_GE(p[i], mesh.Min[i]);
            ASSERT_LE(p[i], mesh.Max[i]);
        }
    }
}

// Where no longitude is defined (the poles) or two are (the meridian of 180
// degrees, u = 0 or 1), the triangle decides; everywhere else u and v are
// the vertex's own. A triangle spans at most half the texture's width: none
// runs across it the long way round.
TEST_P(MeshShape, TextureCoordinatesAreLongitudeAndLatitudeWithoutATriangleAcrossTheSeam) {
    const ReadMesh mesh = testsupport::ReadGlb(MeshBytes(MeshPlanet(SmallSquare), GetParam().detail, 0));
    std::map<std::array<float, 3>, std::vector<float>> seam;  // the u of each seam position
    for (std::size_t v = 0; v < mesh.Positions.size(); ++v) {
        const std::array<float, 3>& p = mesh.Positions[v];
        const auto [u, t] = mesh.TexCoords[v];
        ASSERT_GE(u, 0);
        ASSERT_LE(u, 1);
        const Angles angles = AnglesOf(p);
        if (std::fabs(p[1]) == 1) {
            EXPECT_EQ(t, p[1] > 0 ? 0 : 1) << "pole " << v;
            continue;
        }
        EXPECT_NEAR(t, 0.5 - angles.Latitude / Pi, 1e-6) << "vertex " << v;
        if (p[0] == 0 && p[2] < 0) {
            seam[p].push_back(u);
            continue;
        }
        EXPECT_NEAR(u, 0.5 + angles.Longitude / (2 * Pi), 1e-6) << "vertex " << v;
    }
    ASSERT_FALSE(seam.empty());
    for (auto& [position, us] : seam) {
        std::ranges::sort(us);
        EXPECT_EQ(us, (std::vector<float>{0, 1})) << "the seam at height " << position[1];
    }
    for (std::size_t i = 0; i < mesh.Indices.size(); i += 3) {
        std::array<float, 3> us{};
        for (std::size_t k = 0; k < 3; ++k) us[k] = mesh.TexCoords[mesh.Indices[i + k]][0];
        const auto [low, high] = std::ranges::minmax(us);
        ASSERT_LE(high - low, 0.5 + 1e-6) << "triangle " << i / 3;
        // A pole takes a longitude between those of its triangle's other corners.
        for (std::size_t k = 0; k < 3; ++k) {
            if (std::fabs(mesh.Positions[mesh.Indices[i + k]][1]) != 1) continue;
            const float a = us[(k + 1) % 3], b = us[(k + 2) % 3];
            EXPECT_GE(us[k], std::min(a, b)) << "triangle " << i / 3;
            EXPECT_LE(us[k], std::max(a, b)) << "triangle " << i / 3;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Details, MeshShape, testing::ValuesIn(Shapes), CaseName<Shape>);

struct Relief {
    const char* name;
    RunAnswers answers;
    std::int32_t detail;
    double exaggeration;
};

// Each map kind with rows of equal latitude, odd and even details and maps,
// a relief of 1 and a steep one.
constexpr Relief Reliefs[] = {
    {"SquareMap", {3, 48, 2000, 60, 8, 0, 0, 0}, 96, 2.5},
    {"DiscMapOddDetail", {5, 40, 1500, 65, 8, 0, 0, 2}, 45, 1},
    {"StereographicMap", {9, 41, 900, 50, 0, 0, 1, 5}, 64, 40},
};

class MeshRelief : public testing::TestWithParam<Relief> {};

// The cell under a vertex, found from its own longitude and latitude: the
// vertices too near a cell's edge for a float's rounding to be sure of it
// are left out.
TEST_P(MeshRelief, PushesEachVertexOutByTheHeightOfItsCellOverLandAndNotAtAllOverSea) {
    const Relief& c = GetParam();
    const pipeline::Planet planet = MeshPlanet(c.answers);
    const ReadMesh mesh = testsupport::ReadGlb(MeshBytes(planet, c.detail, c.exaggeration));
    const pipeline::Grid<std::int32_t> heights = pipeline::HeightsOf(planet);
    std::int32_t lowest = heights.At(0, 0), highest = lowest;
    for (std::int32_t y = 0; y < heights.Height; ++y) {
        for (std::int32_t x = 0; x < heights.Width; ++x) {
            lowest = std::min(lowest, heights.At(x, y));
            highest = std::max(highest, heights.At(x, y));
        }
    }
    const std::int32_t sea = planet.Classify.SeaLevel;
    std::size_t checked = 0, raised = 0;
    for (const std::array<float, 3>& p : mesh.Positions) {
        const Angles angles = AnglesOf(p);
        const double column = (angles.Longitude + Pi) / (2 * Pi) * heights.Width;
        const double row = (Pi / 2 - angles.Latitude) / Pi * heights.Height;
        const auto near_edge = [](double cells) { return std::fabs(cells - std::round(cells)) < 1e-3; };
        const bool inner_row = row > 0.5 && row < heights.Height - 0.5;
        if (near_edge(column) || (inner_row && near_edge(row))) continue;
        const auto x = static_cast<std::int32_t>(std::floor(column)) % heights.Width;
        const auto y = std::min(static_cast<std::int32_t>(std::floor(row)), heights.Height - 1);
        const std::int32_t h = heights.At(x, y);
        const double expected =
            h < sea ? 1 : 1 + c.exaggeration * 0.05 * (h - sea) / static_cast<double>(highest - lowest);
        ASSERT_NEAR(Length(p), expected, 2e-6 * expected) << "height " << h << " at cell " << x << ", " << y;
        ++checked;
        if (h > sea) ++raised;
    }
    EXPECT_GT(checked, mesh.Positions.size() * 9 / 10);
    EXPECT_GT(raised, checked / 10);
}

INSTANTIATE_TEST_SUITE_P(Maps, MeshRelief, testing::ValuesIn(Reliefs), CaseName<Relief>);

// A palette of one's own: entry i (i < 49) is (5i, 255 - 5i, 3i).
world::Palette OwnPalette() {
    world::Palette colours = world::BuiltInPalette;
    for (std::size_t i = 0; i < 49; ++i) {
        colours.Red[i] = static_cast<std::int32_t>(5 * i);
        colours.Green[i] = static_cast<std::int32_t>(255 - 5 * i);
        colours.Blue[i] = static_cast<std::int32_t>(3 * i);
    }
    return colours;
}

TEST(MeshTexture, IsTheColourOfEveryCellOfTheMapInThePalette) {
    const pipeline::Planet planet = MeshPlanet({21, 30, 800, 55, 10, 0, 0, 2});
    const world::Palette colours = OwnPalette();
    const ReadMesh mesh = testsupport::ReadGlb(testsupport::WrittenBytes([&](std::FILE* stream) {
        return exports::WriteMesh(stream, planet, {.Detail = 8, .Relief = 1, .Colours = colours});
    }));
    EXPECT_EQ(mesh.TextureType, "image/png");
    const testsupport::DecodedPng png = testsupport::DecodePng(mesh.Texture);
    const pipeline::Grid<std::int32_t> cells = pipeline::ColoursOf(planet);
    ASSERT_EQ(png.width, cells.Width);
    ASSERT_EQ(png.height, cells.Height);
    ASSERT_EQ(png.channels, 3);
    for (std::int32_t y = 0; y < cells.Height; ++y) {
        for (std::int32_t x = 0; x < cells.Width; ++x) {
            const auto index = static_cast<std::size_t>(cells.At(x, y));
            const auto at = 3 * static_cast<std::size_t>(y * png.width + x);
            const std::vector<std::uint16_t> shown(png.samples.begin() + static_cast<std::ptrdiff_t>(at),
                                                   png.samples.begin() + static_cast<std::ptrdiff_t>(at + 3));
            const std::vector<std::uint16_t> expected{static_cast<std::uint16_t>(colours.Red[index]),
                                                      static_cast<std::uint16_t>(colours.Green[index]),
                                                      static_cast<std::uint16_t>(colours.Blue[index])};
            ASSERT_EQ(shown, expected) << "cell " << x << ", " << y;
        }
    }
}

// Shaded too, the texture of the mesh is the texture file, byte for byte.
TEST(MeshTexture, IsTheTextureFileShadedAsItIs) {
    const pipeline::Planet planet = MeshPlanet({22, 40, 900, 60, 8, 0, 0, 5});
    const exports::Shading shading{.Shade = true, .Relief = 3};
    const ReadMesh mesh = testsupport::ReadGlb(testsupport::WrittenBytes([&](std::FILE* stream) {
        return exports::WriteMesh(stream, planet,
                                  {.Detail = 8, .Relief = 1, .Colours = OwnPalette(), .Shade = shading});
    }));
    const std::vector<unsigned char> texture = testsupport::WrittenBytes([&](std::FILE* stream) {
        return exports::WriteTexture(stream, planet, OwnPalette(), shading, {});
    });
    EXPECT_EQ(mesh.Texture, texture);
}

TEST(MeshWrite, OnAFullDeviceReportsAWriteError) {
    const pipeline::Planet planet = MeshPlanet(SmallSquare);
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(exports::WriteMesh(full, planet, {.Detail = 16, .Relief = 1}), world::Result::WriteError);
    std::fclose(full);
}

// Lets the address space of this process grow by headroom bytes at most.
void LimitAddressSpace(rlim_t headroom) {
    rlim_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;  // the address space in use, in pages
    const rlim_t in_use = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    const rlimit limit{in_use + headroom, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
}

struct Shortage {
    const char* name;
    std::int32_t detail;
    rlim_t headroom;
};

// Detail 1024: the sphere's arrays alone take 200 MB. Detail 512: its 88 MB
// of arrays fit, the file's buffer of as much again does not.
constexpr Shortage Shortages[] = {
    {"NoRoomForTheSphere", 1024, 64 << 20},
    {"NoRoomForTheFilesBuffer", 512, 120 << 20},
};

class MeshShortOfMemory : public testing::TestWithParam<Shortage> {};

TEST_P(MeshShortOfMemory, ReportsOutOfMemory) {
    if (testsupport::Sanitized) GTEST_SKIP() << "the sanitizers reserve far more address space";
    const pipeline::Planet planet = MeshPlanet(SmallSquare);
    const auto written = testsupport::InChild([&] {
        std::FILE* null = std::fopen("/dev/null", "wb");
        LimitAddressSpace(GetParam().headroom);
        return exports::WriteMesh(null, planet, {.Detail = GetParam().detail, .Relief = 1});
    });
    EXPECT_EQ(written, world::Result::OutOfMemory);
}

INSTANTIATE_TEST_SUITE_P(Shortages, MeshShortOfMemory, testing::ValuesIn(Shortages),
                         CaseName<Shortage>);

}  // namespace
