// Runs what the command line asks for: one file or a batch of them.
#pragma once

#include "cli/options.hpp"

namespace cli {

// Every run of options, seed by seed; each planet is built once per map
// kind and drawn in every projection of that kind asked for. Stops at the
// first failure, with its message. Returns the exit status.
int RunBatch(const Options& options);


}  // namespace cli
