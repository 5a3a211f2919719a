// Writes the meshes the glTF validator checks (validator/meshes.test.mjs)
// into the folder named by its argument: each detail's parity, a flat
// sphere, steep relief, each map kind with equal steps of latitude and the
// smallest map.
//   mesh_samples FOLDER
#include <cstdio>
#include <string>

#include "export/mesh.hpp"
#include "pipeline/run_sequence.hpp"
#include "support/in_process_run.hpp"

namespace {

struct Sample {
    const char* name;
    testsupport::RunAnswers answers;
    exports::MeshOptions options;
};

constexpr Sample Samples[] = {
    {"flat-square-2", {1, 16, 200, 65, 8, 0, 0, 0}, {.Detail = 2, .Relief = 0}},
    {"square-odd-detail", {2, 64, 2000, 65, 8, 0, 0, 0}, {.Detail = 37, .Relief = 1}},
    {"spherical-default", {3, 256, 2000, 65, 8, 0, 0, 2}, {.Detail = 128, .Relief = 1}},
    {"stereographic-steep", {4, 100, 3000, 40, 20, 0, 1, 5}, {.Detail = 200, .Relief = 1000}},
    {"smallest-map", {5, 1, 1, 65, 8, 0, 0, 0}, {.Detail = 3, .Relief = 1}},
};

bool Write(const Sample& sample, const std::string& folder) {
    pipeline::Planet planet;
    const testsupport::RunAnswers& a = sample.answers;
    if (pipeline::BuildHeights(planet, inprocess::PlanetAnswers(a), inprocess::TypeOf(a.ProjectionType)) !=
            world::Result::Done ||
        pipeline::KeepHeights(planet) != world::Result::Done ||
        pipeline::ColourWorldMap(planet) != world::Result::Done)
        return false;
    const std::string name = folder + "/" + sample.name + ".glb";
    std::FILE* fp = std::fopen(name.c_str(), "wb");
    if (fp == nullptr) return false;
    const bool written = exports::WriteMesh(fp, planet, sample.options) == world::Result::Done;
    return std::fclose(fp) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: mesh_samples FOLDER\n", stderr);
        return 2;
    }
    for (const Sample& sample : Samples) {
        if (!Write(sample, argv[1])) {
            std::fprintf(stderr, "mesh_samples: %s not written\n", sample.name);
            return 1;
        }
    }
    return 0;
}
