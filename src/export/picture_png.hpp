// A picture as an indexed PNG: the GIF's pixels and palette, index 0 transparent.
#pragma once

#include <cstdio>

#include "pipeline/run_sequence.hpp"

namespace exports {

// Writes picture to fp; false when a write failed. The stream stays open.
bool WritePicturePng(std::FILE* fp, const pipeline::Picture& picture);

}  // namespace exports
