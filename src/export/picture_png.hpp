// A picture as an indexed PNG: the GIF's pixels and palette, index 0 transparent.
#pragma once

#include <cstdio>

#include "pipeline/planet.hpp"
#include "world/execution.hpp"
#include "world/result.hpp"

namespace exports {

// Writes picture to fp; the stream stays open. Rows are reported as
// written, in the stage Writing.
world::Result WritePicturePng(std::FILE* fp, const pipeline::Picture& picture,
                              const world::Progress& reports = {});

}  // namespace exports
