// Termination signals in a child process that has temporaries open: they are
// removed, and the child ends by the very signal unless it was ignored.
#include "output_file/signal_cleanup.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "output_file/replacement.hpp"
#include "support/run_program.hpp"
#include "support/test_cases.hpp"

namespace {

using output_file::Replacement;
using testsupport::TempDir;
using Files = std::vector<std::string>;

struct SignalCase {
    const char* name;
    int signal_number;
    bool ignored_at_start;  // as under nohup: the child then carries on
};

constexpr SignalCase SignalCases[] = {
    // the four signals a user or the system sends to end a run
    {"Interrupt", SIGINT, false},
    {"Terminate", SIGTERM, false},
    {"HangUp", SIGHUP, false},
    {"Quit", SIGQUIT, false},
    // ignored before the handlers are installed, they stay ignored
    {"IgnoredHangUp", SIGHUP, true},
    {"IgnoredInterrupt", SIGINT, true},
};

constexpr std::array<const char*, 3> Outputs = {"map.gif", "map.png", "map.pgm"};

// In the child: begins the three outputs with data written, sends itself the
// signal, and commits them all if it is still alive.
[[noreturn]] void RunChild(const TempDir& dir, const SignalCase& c) {
    const rlimit no_core{0, 0};  // SIGQUIT would dump one into the working directory
    setrlimit(RLIMIT_CORE, &no_core);
    if (c.ignored_at_start) signal(c.signal_number, SIG_IGN);
    output_file::CatchTerminationSignals();
    std::array<Replacement, Outputs.size()> files;
    for (std::size_t i = 0; i < Outputs.size(); ++i) {
        if (!files[i].Begin((dir / Outputs[i]).c_str()).ok()) _exit(3);
        std::fputs("new", files[i].stream());
        std::fflush(files[i].stream());
    }
    raise(c.signal_number);
    for (Replacement& file : files) {
        if (!file.Commit().ok()) _exit(4);
    }
    _exit(0);
}

class Signals : public testing::TestWithParam<SignalCase> {};

TEST_P(Signals, RemoveEveryTemporaryAndEndTheRunBySameSignal) {
    const SignalCase& c = GetParam();
    TempDir dir;
    testsupport::WriteFileBytes(dir / "map.gif", "old");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) RunChild(dir, c);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (c.ignored_at_start) {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(dir.Files(), (Files{"map.gif", "map.pgm", "map.png"}));
        const auto bytes = testsupport::ReadFileBytes(dir / "map.gif");
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
        return;
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal_number);
    EXPECT_EQ(dir.Files(), Files{"map.gif"});
    const auto bytes = testsupport::ReadFileBytes(dir / "map.gif");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old");
}

INSTANTIATE_TEST_SUITE_P(Cases, Signals, testing::ValuesIn(SignalCases),
                         testsupport::CaseName<SignalCase>);

}  // namespace
