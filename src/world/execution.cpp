// The split of a range of items into chunks, one per thread.
#include "world/execution.hpp"

#include <algorithm>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace world {

std::int32_t ChunkCount(std::int32_t Threads, std::int32_t n) {
    if (n <= 0) return 0;
    // n is at least 1 here, so the lower bound only acts when Threads is zero or negative.
    return std::clamp(std::min(Threads, n), 1, MaxThreads);
}

std::int32_t ThreadsFor(std::int32_t Threads, std::int64_t items, std::int64_t grain) {
    // Rounds down: 100 MiB at a grain of 32 MiB allows 3 threads. grain must not be 0.
    const std::int64_t most = std::max<std::int64_t>(1, items / grain);
    return static_cast<std::int32_t>(std::min<std::int64_t>(Threads, most));
}

Chunk ChunkOf(std::int32_t n, std::int32_t chunks, std::int32_t k) {
    const std::int32_t size = n / chunks;
    const std::int32_t longer = n % chunks;  // the first chunks take one more item each
    // Ten items in 4 chunks give size 2 and longer 2, so [0, 3), [3, 6), [6, 8), [8, 10).
    const std::int32_t first = k * size + std::min(k, longer);
    return {first, first + size + (k < longer ? 1 : 0)};
}

void ReleasePages(void* start, std::size_t bytes, const Execution& run) {
#if defined(__linux__) && defined(MADV_DONTNEED)
    constexpr std::int64_t Grain = std::int64_t{32} << 20;  // bytes a thread gives back at least
    const std::int32_t threads = ThreadsFor(run.Threads, static_cast<std::int64_t>(bytes), Grain);
    // Below 64 MiB, or with one thread, the pages are left to the free that follows.
    if (threads < 2) return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // Rounds start up and the end down to whole pages, since the partial pages at either edge may
    // hold other data, which MADV_DONTNEED would discard.
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(start) + page - 1) / page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(start) + bytes) / page;
    // Chunks count in 32 bits; pages past the cap are simply not given back early.
    const auto pages = static_cast<std::int32_t>(std::min<std::uintptr_t>(end - first, INT32_MAX));
    ForEachChunk(run.Pool, threads, pages, [&](std::int32_t, Chunk chunk) {
        const std::uintptr_t from = (first + static_cast<std::uintptr_t>(chunk.First)) * page;
        const auto length = static_cast<std::size_t>(chunk.End - chunk.First) * page;
        madvise(reinterpret_cast<void*>(from), length, MADV_DONTNEED);
    });
#else
    (void)start;
    (void)bytes;
    (void)run;
#endif
}

}  // namespace world
