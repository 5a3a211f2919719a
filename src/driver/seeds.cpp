// Seeds at once: each thread of the pool claims the next seed, makes its
// planets and writes its files into the seed's slots; the thread that started
// the run finishes the seeds' files in order as they come ready (making a
// seed itself when no other thread has claimed it), so that its messages and
// the stop at a failure are those of one seed after another. A seed may be
// claimed only while its slots are free: at most Window seeds are ahead of
// the last one settled (its files synced into their folders), and the files
// of half a window at most wait to be settled.
#include "driver/seeds.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "world/heap.hpp"

namespace driver {

namespace {

using world::Result;

// The seed numbered n (from 0) of run.
std::int32_t SeedAt(const RunDescription& run, std::int64_t n) {
    for (const SeedRange& range : run.Seeds) {
        const std::int64_t count = std::int64_t{range.Last} - range.First + 1;
        if (n < count) return static_cast<std::int32_t>(range.First + n);
        n -= count;
    }
    return 0;
}

// One seed of the batch, in its place among the Window seeds in flight.
struct SeedWork {
    bool Ready = false;             // its planets are made
    std::int32_t Written = 0;       // files written into its slots
    Result Outcome = Result::Done;  // Done, or what ended it
};

class Batch {
public:
    Batch(const RunDescription& run, Sink& sink, SeedMaker make, std::int64_t seeds,
          std::size_t files, std::int64_t window, std::int32_t threads)
        : Run(run), Target(sink), Make(make), Seeds(seeds), Files(files), Window(window) {
        Ahead = run;
        Ahead.Work = {.Threads = threads, .Reports = {GoOn, this}, .Pool = run.Work.Pool};
    }

    bool Allocate() {
        return Work.Allocate(static_cast<std::size_t>(Window)) &&
               Results.Allocate(static_cast<std::size_t>(Window) * Files);
    }

    // A thread of the pool: claims seeds and makes them until none is left
    // or the batch stops.
    void Help() {
        for (;;) {
            std::unique_lock<std::mutex> held(Lock);
            Changed.wait(held, [&] { return Stopping || Next >= Seeds || Next < Settled + Window; });
            if (Stopping || Next >= Seeds) return;
            const std::int64_t n = Next++;
            WorkOf(n) = {};
            held.unlock();
            MakeSeed(n);
        }
    }

    // The thread that started the run: finishes every seed in order, and
    // returns the first failure or cancellation.
    Result Lead() {
        for (std::int64_t n = 0; n < Seeds; ++n) {
            std::unique_lock<std::mutex> held(Lock);
            if (Next == n) {  // no thread has claimed it
                ++Next;
                WorkOf(n) = {};
                held.unlock();
                MakeSeed(n);
                held.lock();
            }
            // The files so far, while the next seed is made.
            if (!WorkOf(n).Ready) SettleFinished(held);
            Changed.wait(held, [&] { return WorkOf(n).Ready; });
            const SeedWork made = WorkOf(n);
            held.unlock();
            const Result result = FinishSeed(n, made);
            held.lock();
            Finished = n + 1;
            if (result != Result::Done) return result;
            if (Finished - Settled >= std::max<std::int64_t>(1, Window / 2)) SettleFinished(held);
            held.unlock();
            const std::int64_t files = static_cast<std::int64_t>(Files);
            if (!Run.Work.Reports(world::Stage::Writing, Finished * files, Seeds * files))
                return Result::Cancelled;
        }
        return Result::Done;
    }

    // No seed is claimed any more; the threads end their seeds early.
    void Stop() {
        {
            const std::lock_guard<std::mutex> held(Lock);
            Stopping = true;
        }
        Stopped.store(true, std::memory_order_relaxed);
        Changed.notify_all();
    }

    // Once every thread is done: drops the files of the seeds not finished.
    void DropUnfinished() {
        for (std::int64_t n = Finished; n < Next; ++n) DropFrom(n, 0, WorkOf(n).Written);
    }

private:
    // The files of one seed, written ahead into its slots.
    class WriteAhead final : public Sink {
    public:
        WriteAhead(Batch& batch, std::size_t first) : Owner(batch), First(first) {}

        Result Put(const FileItem& item, const Content& content) override {
            if (Owner.Stopped.load(std::memory_order_relaxed)) return Result::Cancelled;
            const std::size_t slot = First + static_cast<std::size_t>(Written);
            Owner.Results[slot] = Owner.Target.Write(slot, item, content);
            ++Written;
            return Owner.Results[slot];
        }

        std::int32_t Written = 0;

    private:
        Batch& Owner;
        std::size_t First;
    };

    // Syncs the folders of the files finished so far, which frees their slots.
    void SettleFinished(std::unique_lock<std::mutex>& held) {
        const std::int64_t finished = Finished;
        held.unlock();
        Target.Settle();
        held.lock();
        Settled = finished;
        Changed.notify_all();
    }

    // The seeds made ahead go on while the batch does; they report nothing.
    static bool GoOn(void* batch, world::Stage, std::int64_t, std::int64_t) {
        return !static_cast<Batch*>(batch)->Stopped.load(std::memory_order_relaxed);
    }

    SeedWork& WorkOf(std::int64_t n) { return Work[static_cast<std::size_t>(n % Window)]; }
    std::size_t SlotOf(std::int64_t n, std::int32_t file) const {
        return static_cast<std::size_t>(n % Window) * Files + static_cast<std::size_t>(file);
    }

    void MakeSeed(std::int64_t n) {
        WriteAhead ahead(*this, SlotOf(n, 0));
        const Result outcome = Make(Ahead, SeedAt(Run, n), ahead);
        {
            const std::lock_guard<std::mutex> held(Lock);
            SeedWork& work = WorkOf(n);
            work.Written = ahead.Written;
            work.Outcome = outcome;
            work.Ready = true;
        }
        Changed.notify_all();
    }

    // Finishes the files of seed n in order; at a failure, the files after it
    // are dropped.
    Result FinishSeed(std::int64_t n, const SeedWork& made) {
        for (std::int32_t file = 0; file < made.Written; ++file) {
            const Result result = Target.Finish(SlotOf(n, file), Results[SlotOf(n, file)]);
            if (result != Result::Done) {
                DropFrom(n, file + 1, made.Written);
                return result;
            }
        }
        return made.Outcome;
    }

    void DropFrom(std::int64_t n, std::int32_t first, std::int32_t end) {
        for (std::int32_t file = first; file < end; ++file) {
            if (Results[SlotOf(n, file)] == Result::Done) Target.Drop(SlotOf(n, file));
        }
    }

    const RunDescription& Run;
    RunDescription Ahead;  // the run of the seeds made ahead
    Sink& Target;
    SeedMaker Make;
    std::int64_t Seeds;
    std::size_t Files;   // files per seed
    std::int64_t Window;  // seeds in flight at the most
    heap::Block<SeedWork> Work;
    heap::Block<Result> Results;  // what Write returned, per slot

    std::mutex Lock;  // guards the counts below and Work
    std::condition_variable Changed;
    std::int64_t Next = 0;      // the next seed to claim
    std::int64_t Finished = 0;  // seeds whose files are finished
    std::int64_t Settled = 0;   // seeds whose files are finished and their folders synced
    bool Stopping = false;
    std::atomic<bool> Stopped{false};
};

}  // namespace

Result RunSeeds(const RunDescription& run, Sink& sink, SeedMaker make) {
    const std::int64_t seeds = SeedCount(run);
    world::ThreadPool* pool = run.Work.Pool;
    const std::int32_t helpers = pool != nullptr ? pool->Helpers() : 0;
    const std::size_t files = seeds > 1 && helpers > 0 && !run.KeepPlanets ? FilesOfASeed(run) : 0;
    const std::size_t slots = sink.Slots();
    if (files > 0 && slots >= files) {
        const std::int32_t lanes =
            static_cast<std::int32_t>(std::min<std::int64_t>({helpers, seeds, run.Work.Threads}));
        const std::int64_t window = std::min<std::int64_t>(seeds, static_cast<std::int64_t>(slots / files));
        const std::int32_t threads = std::max(1, run.Work.Threads / (lanes + 1));
        Batch batch(run, sink, make, seeds, files, window, threads);
        if (batch.Allocate()) {
            Result result = Result::Done;
            world::ForEachChunk(pool, lanes + 1, lanes + 1, [&](std::int32_t k, world::Chunk) {
                if (k != 0) {
                    batch.Help();
                    return;
                }
                result = batch.Lead();
                batch.Stop();
                sink.Settle();
            });
            batch.DropUnfinished();
            return result;
        }
    }
    for (std::int64_t n = 0; n < seeds; ++n) {
        if (const Result result = make(run, SeedAt(run, n), sink); result != Result::Done)
            return result;
    }
    return Result::Done;
}

}  // namespace driver
