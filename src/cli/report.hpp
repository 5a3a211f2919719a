// The messages of a run, shared by the dialogue and the command line.
#pragma once

#include <cstdio>
#include <string>

#include "cli/output_stage.hpp"
#include "pipeline/world_map.hpp"

namespace cli {

// The dialogue prints its allocation failures on standard output and its
// write error without a line end; the command line keeps standard output
// for images and ends every message with a line end.
enum class FrontEnd { Dialogue, CommandLine };

// Prints the allocation failure's text; returns the exit status 1.
int ReportAllocationFailure(pipeline::SetUpError error, FrontEnd front);

// Prints what went wrong writing name (and names a temporary file that
// could not be removed); returns the exit status: 0 once saved, else 1.
int ReportOutput(const OutputReport& report, const std::string& name, FrontEnd front);

}  // namespace cli
