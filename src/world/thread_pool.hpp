// Threads started once for the whole process and lent to every stage that
// is handed them: a stage's tasks go to whichever of them is free, and the
// calling thread takes its share too.
#pragma once

#include <pthread.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "world/answers.hpp"

namespace world {

class ThreadPool {
public:
    // Starts Helpers threads (at most MaxThreads), or as many as the system
    // gives: a pool without any still runs every task, in the caller. Nothing
    // is thrown, even when memory is short.
    explicit ThreadPool(std::int32_t Helpers);
    // Ends the threads once they are idle; no Run may still be going on.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The threads started.
    std::int32_t Helpers() const { return Started; }

    // Calls task(k) once for every k of [0, count) and returns when every call
    // has returned. Task 0 runs in the calling thread, each other one in
    // whichever thread takes it first: one of the pool's, or the calling
    // thread once it is done with task 0. Any thread may call Run, several at
    // once, a task among them.
    template <class Task>
    void Run(std::int32_t count, const Task& task) {
        if (count <= 1 || Started == 0) {
            for (std::int32_t k = 0; k < count; ++k) task(k);
            return;
        }
        Job job{.Call = [](const void* callable,
                           std::int32_t k) { (*static_cast<const Task*>(callable))(k); },
                .Task = &task,
                .Count = count,
                .Unfinished = count - 1};
        RunJob(job);
    }

private:
    // The tasks of one Run, queued until every one is taken. It lives on the
    // stack of the thread that runs task 0; Lock guards its counts.
    struct Job {
        void (*Call)(const void* task, std::int32_t k);
        const void* Task;
        std::int32_t Count;
        std::int32_t Next = 1;     // the first task not taken yet
        std::int32_t Unfinished;   // tasks 1 to Count - 1 that have not returned
        Job* Later = nullptr;      // the next job in the queue
    };

    void RunJob(Job& job);
    // What each of the pool's threads does until the pool ends.
    static void* Serve(void* pool);
    // Takes the next task of job, which is queued and has one, under Lock;
    // a job whose last task is taken leaves the queue.
    std::int32_t Take(Job& job);
    // Runs task k of job and counts it returned.
    void Finish(Job& job, std::int32_t k, std::unique_lock<std::mutex>& held);

    std::mutex Lock;
    std::condition_variable Queued;    // a job was queued, or the pool ends
    std::condition_variable Returned;  // a job's last task returned
    Job* First = nullptr;              // the queue, oldest first
    Job* Last = nullptr;
    bool Ending = false;
    std::int32_t Started = 0;
    std::array<pthread_t, MaxThreads> Threads{};
};

}  // namespace world
