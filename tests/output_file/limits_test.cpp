// The real executable under the limits a shell's ulimit sets: a file size
// limit with SIGXFSZ in its default state, tight virtual memory, a small stack.
#include <gtest/gtest.h>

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

// Runs the program under one resource limit at a time and judges it from outside: exit status or
// signal, the output streams, and what is left in its temporary directory. File size and stack
// limits are fixed cases. For memory, LowestStartingLimit first finds by bisection where the
// program starts at all, then CheckOutcome judges runs at a range of limits from there upwards.
// Images that come out are compared with the bytes of a clean run.
constexpr const char* OldContents = "old contents";
// Compared whole: this text on standard error shows that the program got as far as asking for its
// answers.
const std::string InputEnded = "brenmoor: the input ended before all answers were given\n";
// Looked for on standard output, unlike the two messages below it, which are expected on standard
// error.
constexpr std::string_view AllocationText = "I can't allocate enough memory!!!\n";
constexpr std::string_view CannotCreate = "brenmoor: cannot create ";
constexpr std::string_view WriteError = "error writing output file";

struct SizeCase {
    const char* name;
    long limit;  // bytes
    bool existing;
};

constexpr SizeCase SizeCases[] = {
    // ulimit -f 50: the largest image (116278 bytes) stops halfway
    {"HalfTheImageNewFile", 50 * 1024, false},
    {"HalfTheImageExistingFile", 50 * 1024, true},
    // ulimit -f 0: not even the header fits
    {"NothingNewFile", 0, false},
    // ulimit -f 1: the colour table ends past the first kilobyte
    {"OneBlockExistingFile", 1024, true},
};

class FileSizeLimit : public testing::TestWithParam<SizeCase> {};

TEST_P(FileSizeLimit, GivesAWriteErrorAndKeepsTheOldFile) {
    const SizeCase& c = GetParam();
    TempDir dir;
    if (c.existing) testsupport::WriteFileBytes(dir / "big.gif", OldContents);
    RunOptions options;
    options.file_size_limit = c.limit;
    const ProgramResult r = testsupport::RunProgram(testsupport::BrenmoorExe(),
                                                    programruns::LargestRun, dir.path(), options);
    // SIGXFSZ kills a process by default, so signal 0 means the program got past it and could
    // report the failed write.
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, WriteError);
    EXPECT_EQ(r.out.find("file saved"), std::string::npos);
    // The full listing also catches a temporary or a partial image left behind.
    EXPECT_EQ(dir.Files(), c.existing ? Files{"big.gif"} : Files{});
    if (c.existing) {
        EXPECT_EQ(programruns::Text(testsupport::ReadFileBytes(dir / "big.gif")), OldContents);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FileSizeLimit, testing::ValuesIn(SizeCases),
                         testsupport::CaseName<SizeCase>);

ProgramResult RunWithMemory(const std::string& answers, const TempDir& dir, long kilobytes) {
    RunOptions options;
    // ulimit -v counts kilobytes, this option bytes.
    options.address_space_limit = kilobytes * 1024;
    return testsupport::RunProgram(testsupport::BrenmoorExe(), answers, dir.path(), options);
}

// The lowest limit, in kilobytes, at which the program gets to ask its
// questions: with no answers it then says the input ended.
long LowestStartingLimit() {
    // The bisection keeps fails too low and starts high enough. 256 KB is taken as too low without
    // a run; 256 MB is tried first. About 18 halvings close the gap.
    long fails = 256, starts = 256 * 1024;
    const auto runs = [](long kilobytes) {
        const TempDir dir;
        const ProgramResult r = RunWithMemory("", dir, kilobytes);
        // Status 1 alone would not do, as a failed allocation gives it too; the exact message
        // tells them apart.
        return r.exit_status == 1 && r.err == InputEnded;
    };
    if (!runs(starts)) return -1;
    while (starts - fails > 1) {
        // The gap is at least 2 here, so middle lies strictly between the two and the loop ends.
        // The first middle is 256 + 130944 = 131200.
        const long middle = fails + (starts - fails) / 2;
        (runs(middle) ? starts : fails) = middle;
    }
    return starts;
}

// A failure must be one of the documented messages and leave no file.
void CheckOutcome(const ProgramResult& r, const TempDir& dir, const std::string& name,
                  const std::vector<unsigned char>& clean) {
    // A fatal assertion leaves only this function, so the caller has to ask HasFatalFailure.
    ASSERT_EQ(r.signal, 0) << "standard error: " << r.err;
    if (r.exit_status == 0) {
        EXPECT_EQ(testsupport::ReadFileBytes(dir / name), clean);
        return;
    }
    ASSERT_EQ(r.exit_status, 1) << "standard error: " << r.err;
    const bool documented = r.out.find(AllocationText) != std::string::npos ||
                            r.err.starts_with(CannotCreate) || r.err == WriteError;
    EXPECT_TRUE(documented) << "standard output: " << r.out << "\nstandard error: " << r.err;
    EXPECT_EQ(dir.Files(), Files{});
}

TEST(MemoryLimit, EveryLimitAtWhichTheProgramStartsEndsInAFileOrTheMessage) {
    if (testsupport::Sanitized) GTEST_SKIP() << "the sanitizers reserve far more address space";
    const long lowest = LowestStartingLimit();
    ASSERT_GT(lowest, 0) << "the program does not start even with 256 MB";
    // the smallest map, whose few blocks come right after the start, and the
    // largest, which needs several megabytes more
    const std::string tiny = "1 1 1 50 0 0 0 0 tiny", largest = "1 512 1 50 10 0 0 2 large";
    const auto tiny_clean = programruns::CleanRunBytes(tiny, "tiny.gif");
    const auto largest_clean = programruns::CleanRunBytes(largest, "large.gif");
    std::vector<long> limits;
    // Steps of 8 KB over the first 512 KB give 64 limits, and the steps of 512 KB below 16 MB give
    // 31 more: 95 limits with two runs each.
    for (long kilobytes = lowest; kilobytes < lowest + 512; kilobytes += 8)
        limits.push_back(kilobytes);
    for (long kilobytes = lowest + 512; kilobytes < lowest + 16 * 1024; kilobytes += 512)
        limits.push_back(kilobytes);
    for (const long kilobytes : limits) {
        SCOPED_TRACE("ulimit -v " + std::to_string(kilobytes) + " (the program starts from " +
                     std::to_string(lowest) + ")");
        // Separate directories, because CheckOutcome expects an empty one after a failure.
        const TempDir first, second;
        CheckOutcome(RunWithMemory(tiny, first, kilobytes), first, "tiny.gif", tiny_clean);
        CheckOutcome(RunWithMemory(largest, second, kilobytes), second, "large.gif", largest_clean);
        if (HasFatalFailure()) return;
    }
}

struct StackCase {
    const char* name;
    // The last word names the file: map gives map.gif.
    const char* answers;
};

// The seventh answer is 0 for graded and 1 for two colours; the eighth, 0 to 8, picks the
// projection. The first three projections run both ways, the polar ones once each.
constexpr StackCase StackCases[] = {
    // every projection at the largest map height, graded and in two colours
    {"SquareGraded", "7 512 500 60 10 30 0 0 map"},
    {"SquareTwoColours", "7 512 500 60 10 30 1 0 map"},
    {"MercatorGraded", "7 512 500 60 10 30 0 1 map"},
    {"MercatorTwoColours", "7 512 500 60 10 30 1 1 map"},
    {"SphericalGraded", "7 512 500 60 10 30 0 2 map"},
    {"SphericalTwoColours", "7 512 500 60 10 30 1 2 map"},
    {"OrthographicNPGraded", "7 512 500 60 10 30 0 3 map"},
    {"OrthographicSPTwoColours", "7 512 500 60 10 30 1 4 map"},
    {"StereographicNPGraded", "7 512 500 60 10 30 0 5 map"},
    {"StereographicSPTwoColours", "7 512 500 60 10 30 1 6 map"},
    {"GnomicNPGraded", "7 512 500 60 10 30 0 7 map"},
    {"GnomicSPTwoColours", "7 512 500 60 10 30 1 8 map"},
};

class StackLimit : public testing::TestWithParam<StackCase> {};

TEST_P(StackLimit, OfThirtyTwoKilobytesRunsAsUsual) {
    if (testsupport::Sanitized) GTEST_SKIP() << "the sanitizers need a larger stack";
    const StackCase& c = GetParam();
    const auto clean = programruns::CleanRunBytes(c.answers, "map.gif");
    TempDir dir;
    RunOptions options;
    options.stack_limit = 32 * 1024;  // ulimit -s 32
    const ProgramResult r =
        testsupport::RunProgram(testsupport::BrenmoorExe(), c.answers, dir.path(), options);
    // An overflowing stack would normally end the program with SIGSEGV, which shows here as a
    // signal.
    ASSERT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "map.gif"), clean);
}

INSTANTIATE_TEST_SUITE_P(Cases, StackLimit, testing::ValuesIn(StackCases),
                         testsupport::CaseName<StackCase>);

}  // namespace
