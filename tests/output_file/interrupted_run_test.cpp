// The real executable ended by a termination signal at a random moment while
// it writes the largest image: no temporary stays, the old file is whole, and
// the exit status names the signal.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "output_file/program_runs.hpp"
#include "support/run_program.hpp"

namespace {

using programruns::Files;
using testsupport::ProgramResult;
using testsupport::TempDir;
using Clock = std::chrono::steady_clock;

constexpr const char* OldContents = "old contents";
constexpr std::array<int, 4> TerminationSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int Runs = 20;
constexpr int WatchMilliseconds = 10000;  // for the temporary to appear

// Waits on an inotify descriptor watching a directory until a file named
// like a temporary of big.gif is created there; returns its name or "".
std::string AwaitTemporary(int watch) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(WatchMilliseconds);
    alignas(inotify_event) char buffer[4096];
    while (Clock::now() < deadline) {
        pollfd ready{watch, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        const ssize_t n = read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            const std::string name = event->len > 0 ? event->name : "";
            if (name.starts_with("big.gif.")) return name;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return "";
}

// What happened to one run: where it stood when it was stopped.
struct Moment {
    bool temporary_seen = false;  // the write had begun
    bool stopped = false;         // the program was still running
    bool during_write = false;    // the temporary was there while it was stopped
};

// Watches dir; once the temporary appears, waits delay, stops the program,
// notes whether the temporary is still there, sends the signal and lets the
// program go on to receive it.
void Interrupt(pid_t pid, int watch, const std::string& dir, std::chrono::microseconds delay,
               int signal_number, Moment& moment) {
    const std::string temporary = AwaitTemporary(watch);
    moment.temporary_seen = !temporary.empty();
    if (!moment.temporary_seen) return;
    std::this_thread::sleep_for(delay);
    kill(pid, SIGSTOP);
    siginfo_t info{};
    waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WEXITED | WNOWAIT);
    moment.stopped = info.si_code == CLD_STOPPED;
    if (!moment.stopped) return;
    struct stat status {};
    moment.during_write = stat((dir + "/" + temporary).c_str(), &status) == 0;
    kill(pid, signal_number);
    kill(pid, SIGCONT);
}

// Runs the largest run in dir with big.gif already there, interrupted as above.
ProgramResult RunInterrupted(const TempDir& dir, std::chrono::microseconds delay, int signal_number,
                             Moment& moment) {
    testsupport::WriteFileBytes(dir / "big.gif", OldContents);
    const int watch = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(watch, dir.path().c_str(), IN_CREATE);
    testsupport::RunOptions options;
    options.while_running = [&](pid_t pid) {
        Interrupt(pid, watch, dir.path(), delay, signal_number, moment);
    };
    const ProgramResult r = testsupport::RunProgram(testsupport::BrenmoorExe(),
                                                    programruns::LargestRun, dir.path(), options);
    close(watch);
    return r;
}

TEST(InterruptedRun, LeavesNoTemporaryAndEndsByTheSignal) {
    const auto clean = programruns::CleanRunBytes(programruns::LargestRun, "big.gif");
    // how long the write takes here, from the temporary's creation to the end
    std::chrono::microseconds write_time{0};
    {
        const TempDir dir;
        const int watch = inotify_init1(IN_CLOEXEC);
        inotify_add_watch(watch, dir.path().c_str(), IN_CREATE);
        Clock::time_point created;
        testsupport::RunOptions options;
        options.while_running = [&](pid_t) {
            if (!AwaitTemporary(watch).empty()) created = Clock::now();
        };
        const ProgramResult r = testsupport::RunProgram(
            testsupport::BrenmoorExe(), programruns::LargestRun, dir.path(), options);
        close(watch);
        ASSERT_EQ(r.exit_status, 0);
        write_time = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - created);
    }

    std::mt19937 random(12);
    std::uniform_int_distribution<long> moment_in_write(0, write_time.count());
    int during_write = 0;
    for (int run = 0; run < Runs; ++run) {
        const int signal_number = TerminationSignals[static_cast<std::size_t>(run) % 4];
        const std::chrono::microseconds delay(moment_in_write(random));
        SCOPED_TRACE("signal " + std::to_string(signal_number) + " after " +
                     std::to_string(delay.count()) + " us of a write of " +
                     std::to_string(write_time.count()) + " us");
        const TempDir dir;
        Moment moment;
        const ProgramResult r = RunInterrupted(dir, delay, signal_number, moment);
        ASSERT_TRUE(moment.temporary_seen);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(dir.Files(), Files{"big.gif"});
        const auto bytes = testsupport::ReadFileBytes(dir / "big.gif");
        if (moment.during_write) {
            ++during_write;
            EXPECT_EQ(r.signal, signal_number);
            EXPECT_EQ(programruns::Text(bytes), OldContents);
        } else {
            // too late: the new file was in place already
            EXPECT_TRUE(r.signal == signal_number || r.exit_status == 0);
            EXPECT_EQ(bytes, clean);
        }
    }
    RecordProperty("runs_interrupted_while_writing", during_write);
    EXPECT_GT(during_write, 0) << "no signal came while the file was written";
}

// A batch of seeds made several at once, ended by a termination signal at a
// random moment: every file in place is whole (the bytes of the batch run
// to its end), no temporary stays, and the exit status names the signal.
TEST(InterruptedRun, ABatchKeepsEveryFinishedFileAndLeavesNoTemporary) {
    const std::vector<std::string> batch{"--seed", "1-40", "--height", "100", "--iterations",
                                         "1000", "--projection", "all", "-o", "b-%s-%p.gif"};
    testsupport::RunOptions options;
    options.args = batch;
    const TempDir whole;
    const auto started = Clock::now();
    ASSERT_EQ(testsupport::RunProgram(testsupport::BrenmoorExe(), "", whole.path(), options).exit_status, 0);
    const auto batch_time = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);

    std::mt19937 random(25);
    std::uniform_int_distribution<long> moment(0, batch_time.count());
    int interrupted = 0;
    for (int run = 0; run < 8; ++run) {
        const int signal_number = TerminationSignals[static_cast<std::size_t>(run) % 4];
        const std::chrono::microseconds delay(moment(random));
        SCOPED_TRACE("signal " + std::to_string(signal_number) + " after " +
                     std::to_string(delay.count()) + " us");
        const TempDir dir;
        options.while_running = [&](pid_t pid) {
            std::this_thread::sleep_for(delay);
            kill(pid, signal_number);
        };
        const ProgramResult r =
            testsupport::RunProgram(testsupport::BrenmoorExe(), "", dir.path(), options);
        ASSERT_FALSE(r.timed_out);
        EXPECT_TRUE(r.signal == signal_number || r.exit_status == 0) << r.err;
        interrupted += r.signal == signal_number ? 1 : 0;
        for (const std::string& name : dir.Files()) {
            ASSERT_TRUE(name.ends_with(".gif")) << "left behind: " << name;
            EXPECT_EQ(testsupport::ReadFileBytes(dir / name), testsupport::ReadFileBytes(whole / name))
                << name;
        }
    }
    EXPECT_GT(interrupted, 0) << "no signal came while the batch ran";
}

}  // namespace
