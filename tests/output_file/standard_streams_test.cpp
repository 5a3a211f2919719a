// The real executable with standard output or input failing: a full device,
// a directory as input, a reader that has gone, standard output closed.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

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

enum class Output { Closed, Full };

struct OptionStreamCase {
    const char* name;
    Output output;
    std::vector<std::string> args;  // empty: the dialogue, answering SmallRun
    int status;
    const char* err;
    const char* written;  // the file there afterwards, or null for none
};

const std::vector<std::string> ToMap{"--seed", "1", "--height", "64", "-o", "map.gif"};
const std::vector<std::string> ToStandardOutput{"--seed", "1", "--height", "64", "-o", "-"};
const std::string BadDescriptor = "brenmoor: write error: Bad file descriptor\n";

// Options that print nothing need no standard output; those that print, the
// image or the help, and the dialogue fail with one line that gives the
// reason.
const OptionStreamCase OptionStreamCases[] = {
    {"ClosedOptionsWritingAFile", Output::Closed, ToMap, 0, "", "map.gif"},
    {"ClosedOptionsWritingAHeightmap", Output::Closed,
     {"--seed", "1", "--height", "64", "--heightmap", "h.pgm"}, 0, "", "h.pgm"},
    {"ClosedOptionsWritingTheImage", Output::Closed, ToStandardOutput, 1, BadDescriptor.c_str(),
     nullptr},
    {"ClosedHelp", Output::Closed, {"--help"}, 1, BadDescriptor.c_str(), nullptr},
    {"ClosedDialogue", Output::Closed, {}, 1, BadDescriptor.c_str(), "map.gif"},
    {"FullOptionsWritingTheImage", Output::Full, ToStandardOutput, 1, OutputFull.c_str(), nullptr},
    {"FullOptionsWritingAFile", Output::Full, ToMap, 0, "", "map.gif"},
};

class OptionStreams : public testing::TestWithParam<OptionStreamCase> {};

TEST_P(OptionStreams, FailOnlyWhenTheRunPrints) {
    const OptionStreamCase& c = GetParam();
    TempDir dir;
    RunOptions options;
    options.args = c.args;
    if (c.output == Output::Full) options.stdout_path = "/dev/full";
    if (c.output == Output::Closed) options.command_prefix = {"sh", "-c", "exec \"$0\" \"$@\" >&-"};
    const ProgramResult r = testsupport::RunProgram(
        testsupport::BrenmoorExe(), c.args.empty() ? programruns::SmallRun : "", dir.path(), options);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(dir.Files(), c.written != nullptr ? Files{c.written} : Files{});
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionStreams, testing::ValuesIn(OptionStreamCases),
                         testsupport::CaseName<OptionStreamCase>);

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
