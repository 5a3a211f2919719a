// How a run is carried out rather than what it makes: the threads its stages
// may split their work among, and where it reports how far it has come.
// Neither changes a byte of what it makes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "world/answers.hpp"
#include "world/heap.hpp"
#include "world/thread_pool.hpp"

namespace world {

// The stages a run reports, in the order they run.
enum class Stage { Faults, Heights, Colours, Drawing, Writing };

// Where a run reports how far it has come: Report(Context, stage, done,
// total) with 0 <= done <= total, always from the thread that started the
// run. It returns true to go on and false to stop the run, which then ends
// as soon as it can with Result::Cancelled. Empty: nothing is reported.
struct Progress {
    bool (*Report)(void* Context, Stage stage, std::int64_t done, std::int64_t total) = nullptr;
    void* Context = nullptr;

    // False when the run is to stop.
    bool operator()(Stage stage, std::int64_t done, std::int64_t total) const {
        return Report == nullptr || Report(Context, stage, done, total);
    }
};

struct Execution {
    std::int32_t Threads = 1;    // threads a stage may split its work among, 1 to MaxThreads
    Progress Reports;            // empty: the run reports nothing
    ThreadPool* Pool = nullptr;  // where the work split off runs; none: all in the caller
};

// The reports of one stage whose work is split into chunks: chunk 0, run by
// the calling thread, reports; every chunk asks whether to go on.
class StageProgress {
public:
    StageProgress(const Progress& reports, Stage stage) : Reports(reports), Reported(stage) {}

    // From chunk k, with done of total of its own work: false once the run
    // is to stop.
    bool GoOn(std::int32_t k, std::int64_t done, std::int64_t total) {
        if (k == 0 && !Reports(Reported, done, total)) Stop.store(true, std::memory_order_relaxed);
        return !Stop.load(std::memory_order_relaxed);
    }

    // Reports the stage complete; false when the run is to stop.
    bool Finish() { return !Stop.load(std::memory_order_relaxed) && Reports(Reported, 1, 1); }

private:
    const Progress& Reports;
    Stage Reported;
    std::atomic<bool> Stop{false};
};

// A range of items [First, End).
struct Chunk {
    std::int32_t First = 0;
    std::int32_t End = 0;
};

// How many chunks n items are split into for Threads threads: one per
// thread, but at least one (unless there are no items), and never more
// chunks than items nor than MaxThreads.
std::int32_t ChunkCount(std::int32_t Threads, std::int32_t n);

// Threads, but at most one thread per grain items (at least one): where the
// items are little work, starting a thread would cost more than its share.
std::int32_t ThreadsFor(std::int32_t Threads, std::int64_t items, std::int64_t grain);

// Chunk k of chunks contiguous chunks of [0, n), in order; the first n %
// chunks of them have one item more than the others.
Chunk ChunkOf(std::int32_t n, std::int32_t chunks, std::int32_t k);

// Calls work(k, ChunkOf(n, chunks, k)) for every chunk k of [0, n) and
// returns when all are done. Chunk 0 runs in the calling thread, the others
// in Pool's threads as they come free, or in the calling thread (all of them
// without a pool). How many chunks there are depends on Threads and n alone;
// which thread runs a chunk does not matter to work.
template <class Work>
void ForEachChunk(ThreadPool* Pool, std::int32_t Threads, std::int32_t n, const Work& work) {
    const std::int32_t chunks = ChunkCount(Threads, n);
    const auto chunk = [&](std::int32_t k) { work(k, ChunkOf(n, chunks, k)); };
    if (Pool != nullptr) {
        Pool->Run(chunks, chunk);
        return;
    }
    for (std::int32_t k = 0; k < chunks; ++k) chunk(k);
}

// The same with run's pool and threads.
template <class Work>
void ForEachChunk(const Execution& run, std::int32_t n, const Work& work) {
    ForEachChunk(run.Pool, run.Threads, n, work);
}

// Hands the pages of bytes of memory at start back to the system, in run's
// threads, where the system allows it and the memory is large enough for
// that to pay (giving back the pages of a large map takes one thread tens of
// milliseconds); the memory is then to be freed without being read.
void ReleasePages(void* start, std::size_t bytes, const Execution& run);

// Empties block, its pages given back in run's threads first.
template <class T>
void Release(heap::Block<T>& block, const Execution& run) {
    ReleasePages(block.data(), block.size() * sizeof(T), run);
    block.Release();
}

}  // namespace world
