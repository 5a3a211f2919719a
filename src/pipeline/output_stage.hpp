// The output stage: names, writes and reports the output file.
#pragma once

#include "pipeline/dialogue.hpp"

namespace pipeline {

// Fixes the output geometry and the parameter text, writes the finished map
// as BaseName.gif and reports it. The file appears under its name only when
// it was written completely; on failure nothing is left behind and an
// existing file of that name is untouched. Returns the exit status.
int WriteOutputFile(const Answers& answers);

}  // namespace pipeline
