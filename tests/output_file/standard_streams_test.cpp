// The real executable with standard output or input failing: a full device,
// a directory as input, a reader that has gone.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "output_file/program_runs.hpp"
#include "support/run_program.hpp"
#include "support/test_cases.hpp"

namespace {

using programruns::Files;
using testsupport::ProgramResult;
using testsupport::RunOptions;
using testsupport::TempDir;

const std::string InputEnded = "brenmoor: the input ended before all answers were given\n";
const std::string OutputFull = "brenmoor: write error: No space left on device\n";

struct StreamCase {
    const char* name;
    const char* input;
    bool output_full;      // standard output on /dev/full
    bool input_directory;  // standard input a directory, whose read fails with EISDIR
    const char* err;
    bool written;  // map.gif is there afterwards
};

constexpr StreamCase StreamCases[] = {
    // the image is complete before the last text fails to show: it stays
    {"OutputFullAfterAWholeRun", "1 64 100 50 10 0 0 0 map", true, false,
     "brenmoor: write error: No space left on device\n", true},
    // both failures said, the input's first
    {"OutputFullAndTheInputEnded", "1 64", true, false,
     "brenmoor: the input ended before all answers were given\n"
     "brenmoor: write error: No space left on device\n",
     false},
    {"InputADirectory", "", false, true, "brenmoor: cannot read the answers: Is a directory\n",
     false},
    {"InputADirectoryAndOutputFull", "", true, true,
     "brenmoor: cannot read the answers: Is a directory\n"
     "brenmoor: write error: No space left on device\n",
     false},
};

class Streams : public testing::TestWithParam<StreamCase> {};

TEST_P(Streams, FailuresAreReportedWithExitStatusOne) {
    const StreamCase& c = GetParam();
    TempDir dir;
    RunOptions options;
    if (c.output_full) options.stdout_path = "/dev/full";
    if (c.input_directory) options.stdin_path = dir.path();
    const ProgramResult r =
        testsupport::RunProgram(testsupport::BrenmoorExe(), c.input, dir.path(), options);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, c.err);
    if (c.written) {
        EXPECT_EQ(testsupport::ReadFileBytes(dir / "map.gif"),
                  programruns::CleanRunBytes(c.input, "map.gif"));
    } else {
        EXPECT_EQ(dir.Files(), Files{});
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Streams, testing::ValuesIn(StreamCases),
                         testsupport::CaseName<StreamCase>);

TEST(Streams, AReaderThatHasGoneEndsTheRunBySigpipe) {
    TempDir dir;
    RunOptions options;
    options.stdout_reader_gone = true;
    const ProgramResult r = testsupport::RunProgram(testsupport::BrenmoorExe(),
                                                    programruns::SmallRun, dir.path(), options);
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.Files(), Files{});
}

}  // namespace
