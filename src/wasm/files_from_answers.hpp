// One run inside the module: from the answers to the bytes of every file the
// command line writes for them (the GIF or animation, the PNG, the heightmap).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/heightmap.hpp"
#include "pipeline/dialogue.hpp"
#include "pipeline/world_map.hpp"

namespace web {

// The answers of a run, each in the range the command line accepts.
struct FileAnswers {
    pipeline::Answers Planet;
    pipeline::ViewChoice View;
    std::int32_t Frames = 0;  // 0 for one picture, 2 to 360 for a rotating globe
    std::int32_t Delay = 8;   // centiseconds per frame
    exports::HeightmapFormat Heightmap = exports::HeightmapFormat::Png;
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

// The files wanted for answers, made from one planet: its heights are
// written before it is coloured, then it is drawn. Files not wanted stay empty.
Files FilesFromAnswers(const FileAnswers& answers, Wanted wanted);

}  // namespace web
