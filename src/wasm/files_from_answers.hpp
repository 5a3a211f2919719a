// One run inside the module: from the answers to the bytes of every file the
// command line writes for them (the GIF or animation, the PNG, the heightmap).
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
    driver::FileFormat Heightmap = driver::FileFormat::Png;  // Png or Pgm
};

// Which files to make.
struct Wanted {
    bool Gif = true;
    bool Png = true;
    bool Heightmap = true;
};

struct Files {
    std::vector<unsigned char> Gif;        // the picture, or the animation when Frames > 0
    std::vector<unsigned char> Png;        // the picture at the view's rotation
    std::vector<unsigned char> Heightmap;  // the heights of the map
    std::string Error;                     // why there are no files; empty once made
};

// The files wanted for answers, made from one planet. Files not wanted stay
// empty.
Files FilesFromAnswers(const FileAnswers& answers, Wanted wanted);

}  // namespace web
