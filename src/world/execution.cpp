// The split of a range of items into chunks, one per thread.
#include "world/execution.hpp"

#include <algorithm>

namespace world {

std::int32_t ChunkCount(std::int32_t Threads, std::int32_t n) {
    if (n <= 0) return 0;
    return std::clamp(std::min(Threads, n), 1, MaxThreads);
}

std::int32_t ThreadsFor(std::int32_t Threads, std::int64_t items, std::int64_t grain) {
    const std::int64_t most = std::max<std::int64_t>(1, items / grain);
    return static_cast<std::int32_t>(std::min<std::int64_t>(Threads, most));
}

Chunk ChunkOf(std::int32_t n, std::int32_t chunks, std::int32_t k) {
    const std::int32_t size = n / chunks;
    const std::int32_t longer = n % chunks;  // the first chunks take one more item each
    const std::int32_t first = k * size + std::min(k, longer);
    return {first, first + size + (k < longer ? 1 : 0)};
}

}  // namespace world
