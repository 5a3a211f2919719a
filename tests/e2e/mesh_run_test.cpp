// The program's meshes (--mesh, --mesh-detail) read back through tinygltf's
// loader: the counts of the detail asked for, the land raised by --relief,
// the texture inside the texture file of the same options (palette and
// shading), a batch of seeds, and the same bytes in any number of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/mesh_read.hpp"
#include "support/run_program.hpp"

namespace {

using testsupport::ProgramResult;
using testsupport::ReadMesh;
using testsupport::TempDir;
using Files = std::vector<std::string>;

const std::vector<std::string> Planet = {"--seed", "77", "--height", "50", "--iterations", "900",
                                         "--projection", "orthographic-np"};

std::vector<std::string> With(std::vector<std::string> more) {
    std::vector<std::string> words = Planet;
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

double Radius(const std::array<float, 3>& p) {
    const auto x = static_cast<double>(p[0]);
    const auto y = static_cast<double>(p[1]);
    const auto z = static_cast<double>(p[2]);
    return std::sqrt(x * x + y * y + z * z);
}

// Detail 30: 6 x 900 + 2 points of the grid, 31 + 2 x 14 copies on the
// meridian of 180 degrees, 10 copies of the poles; 6 x 900 quads of two
// triangles.
TEST(MeshRun, HoldsTheDetailAskedForTheLandRaisedByTheReliefAndTheTexture) {
    TempDir dir;
    testsupport::WriteFileBytes(dir / "own.gpl", "GIMP Palette\n255 0 0\n0 255 0\n0 0 255\n");
    const ProgramResult r =
        testsupport::RunWithOptions(dir, With({"--mesh", "m.glb", "--mesh-detail", "30", "--relief",
                                               "2", "--palette", "own.gpl", "--shade", "--texture",
                                               "t.png"}));
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(dir.Files(), (Files{"m.glb", "own.gpl", "t.png"}));
    const ReadMesh mesh = testsupport::ReadGlb(testsupport::ReadFileBytes(dir / "m.glb"));
    EXPECT_EQ(mesh.Positions.size(), 5402u + 59u + 10u);
    EXPECT_EQ(mesh.Indices.size(), 6u * 900u * 6u);
    EXPECT_EQ(mesh.Texture, testsupport::ReadFileBytes(dir / "t.png"));
    // The highest land rises by 2 x 0.05 x (highest - sea) / (highest - lowest), less than 0.1.
    double lowest = 2, highest = 0;
    for (const auto& p : mesh.Positions) {
        lowest = std::min(lowest, Radius(p));
        highest = std::max(highest, Radius(p));
    }
    EXPECT_NEAR(lowest, 1, 1e-6);
    EXPECT_GT(highest, 1.01);
    EXPECT_LT(highest, 1.1);
}

TEST(MeshRun, ABatchWritesAMeshASeedAndThreadsChangeNoByte) {
    TempDir dir;
    const ProgramResult batch = testsupport::RunWithOptions(
        dir, {"--seed", "5-6", "--height", "40", "--mesh", "m-%s.glb", "--mesh-detail", "20",
              "--threads", "4"});
    ASSERT_EQ(batch.exit_status, 0) << batch.err;
    EXPECT_EQ(dir.Files(), (Files{"m-5.glb", "m-6.glb"}));
    EXPECT_NE(testsupport::ReadFileBytes(dir / "m-5.glb"), testsupport::ReadFileBytes(dir / "m-6.glb"));
    const ProgramResult one = testsupport::RunWithOptions(
        dir, {"--seed", "6", "--height", "40", "--mesh", "one.glb", "--mesh-detail", "20",
              "--threads", "1"});
    ASSERT_EQ(one.exit_status, 0) << one.err;
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "one.glb"), testsupport::ReadFileBytes(dir / "m-6.glb"));
}

}  // namespace
