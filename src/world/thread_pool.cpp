// The pool's queue of jobs: each job's tasks are taken one at a time under
// one lock, oldest job first; the tasks themselves run without it.
#include "world/thread_pool.hpp"

#include <signal.h>

#include <algorithm>
#include <array>

namespace world {

namespace {

// The signals a thread causes itself, which stay with the thread that caused them.
constexpr std::array<int, 6> FaultSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

}  // namespace

ThreadPool::ThreadPool(std::int32_t Helpers) {
    // The pool's threads are born with every other signal blocked, so that a
    // signal sent to the process reaches the thread that started the run:
    // only it knows what is half done.
    sigset_t others;
    sigfillset(&others);
    for (const int fault : FaultSignals) sigdelset(&others, fault);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &others, &previous);
    // pthreads rather than std::thread, whose failure throws: with memory
    // that short the exception could not be allocated.
    const std::int32_t wanted = std::clamp(Helpers, 0, MaxThreads);
    while (Started < wanted &&
           pthread_create(&Threads[static_cast<std::size_t>(Started)], nullptr, Serve, this) == 0)
        ++Started;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

ThreadPool::~ThreadPool() {
    {
        const std::lock_guard<std::mutex> held(Lock);
        Ending = true;
    }
    Queued.notify_all();
    for (std::int32_t k = 0; k < Started; ++k)
        pthread_join(Threads[static_cast<std::size_t>(k)], nullptr);
}

std::int32_t ThreadPool::Take(Job& job) {
    const std::int32_t k = job.Next++;
    if (job.Next < job.Count) return k;
    // Its last task is taken: the job leaves the queue.
    Job* before = nullptr;
    for (Job* queued = First; queued != &job; queued = queued->Later) before = queued;
    (before == nullptr ? First : before->Later) = job.Later;
    if (Last == &job) Last = before;
    return k;
}

void ThreadPool::Finish(Job& job, std::int32_t k, std::unique_lock<std::mutex>& held) {
    held.unlock();
    job.Call(job.Task, k);
    held.lock();
    if (--job.Unfinished == 0) Returned.notify_all();
}

void ThreadPool::RunJob(Job& job) {
    std::unique_lock<std::mutex> held(Lock);
    (Last == nullptr ? First : Last->Later) = &job;
    Last = &job;
    held.unlock();
    const std::int32_t others = std::min(job.Count - 1, Started);
    for (std::int32_t n = 0; n < others; ++n) Queued.notify_one();
    job.Call(job.Task, 0);
    held.lock();
    while (job.Next < job.Count) Finish(job, Take(job), held);
    Returned.wait(held, [&] { return job.Unfinished == 0; });
}

void* ThreadPool::Serve(void* pool) {
    ThreadPool& self = *static_cast<ThreadPool*>(pool);
    std::unique_lock<std::mutex> held(self.Lock);
    for (;;) {
        self.Queued.wait(held, [&] { return self.Ending || self.First != nullptr; });
        if (self.Ending) return nullptr;
        Job& job = *self.First;
        self.Finish(job, self.Take(job), held);
    }
}

}  // namespace world
