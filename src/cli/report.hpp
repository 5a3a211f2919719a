// The messages of a failed run, shared by the dialogue and the command line.
#pragma once

#include <cstdio>
#include <string>

#include "pipeline/output_stage.hpp"
#include "pipeline/world_map.hpp"

namespace cli {

// Prints the allocation failure's text on stream (standard output for the
// dialogue); returns the exit status 1.
int ReportAllocationFailure(pipeline::SetUpError error, std::FILE* stream);

// Prints why writing name failed (an allocation failure on memory_stream);
// returns the exit status: 0 once saved, else 1. Prints nothing when saved.
int ReportOutput(const pipeline::OutputReport& report, const std::string& name,
                 std::FILE* memory_stream);

}  // namespace cli
