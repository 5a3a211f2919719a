// The threads a run on this machine takes when none are asked for.
#pragma once

#include <cstdint>

namespace host {

// One thread per core the process may run on, 1 to world::MaxThreads.
std::int32_t DefaultThreads();

}  // namespace host
