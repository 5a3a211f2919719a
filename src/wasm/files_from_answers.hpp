// One run inside the module: from the answers to the bytes of every file the
// command line writes for them (the GIF or animation, the PNG, the heightmap,
// the texture, the normal map, the mesh).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/driver.hpp"
#include "world/answers.hpp"

namespace web {

// The answers of a run, each in the range the command line accepts.
struct FileAnswers {
    world::Answers Planet;
    world::ViewChoice View;
    std::int32_t Frames = 0;  // 0 for one picture, 2 to 360 for a rotating globe
    std::int32_t Delay = 8;   // centiseconds per frame
    driver::FileFormat Heightmap = driver::FileFormat::Png;  // Png, Pgm, Raw or GeoTiff
    world::HeightmapScale Scale = world::HeightmapScale::Full;
    driver::Colouring Look;  // the palette of every file; the PNG and texture shaded or not
    std::int32_t MeshDetail = world::DefaultOf(world::Answer::MeshDetail);
};

// Which files to make.
struct Wanted {
    bool Gif = true;
    bool Png = true;
    bool Heightmap = true;
    bool Texture = false;
    bool NormalMap = false;
    bool Mesh = false;
};

struct Files {
    std::vector<unsigned char> Gif;        // the picture, or the animation when Frames > 0
    std::vector<unsigned char> Png;        // the picture at the view's rotation
    std::vector<unsigned char> Heightmap;  // the heights of the map
    std::vector<unsigned char> Texture;    // the colour of every cell of the map
    std::vector<unsigned char> NormalMap;  // the normals of its heights
    std::vector<unsigned char> Mesh;       // the planet as a binary glTF
    std::string Error;                     // why there are no files; empty once made
};

// The files wanted for answers, made from one planet. Files not wanted stay
// empty.
Files FilesFromAnswers(const FileAnswers& answers, Wanted wanted);

}  // namespace web
