// The cores of the process's affinity mask, else of the machine.
#include "host/threads.hpp"

#include <sched.h>

#include <algorithm>
#include <thread>

#include "world/answers.hpp"

namespace host {

std::int32_t DefaultThreads() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    int count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 0;
    if (count <= 0) count = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(count, 1, world::MaxThreads);
}

}  // namespace host
