// The output stage: writes a picture as a named GIF file.
#pragma once

#include <string>

#include "pipeline/run_sequence.hpp"

namespace pipeline {

// How writing the file went; Error is the errno of a failed creation.
struct OutputReport {
    enum class Outcome { Saved, CannotCreate, WriteError, OutOfMemory };
    Outcome Result = Outcome::Saved;
    int Error = 0;
};

// Writes picture as OutputName. The file appears under its name only when it
// was written completely; on failure nothing is left behind and an existing
// file of that name is untouched.
OutputReport WriteOutputFile(const std::string& OutputName, const Picture& picture);

}  // namespace pipeline
