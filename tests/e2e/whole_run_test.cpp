// The real executable with piped answers: what it prints, its exit status and
// which files it leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.hpp"

namespace {

using testsupport::BrenmoorExe;
using testsupport::ProgramResult;
using testsupport::RunProgram;
using testsupport::TempDir;

// Runs the executable on a string of answers, in a temporary directory that serves as its working
// directory, and compares what it prints, its exit status and the files left there. The expected
// output is built from these constants: the banner, then the prompts, then the closing message
// that a test adds.
const std::string Banner =
    "\nBrenmoor\nVersion 1.1 by the Brenmoor developers"
    "\nModified from CGI version by the Brenmoor maintainers\n";
const std::string Menu =
    "\n0 Square\n1 Mercator\n2 Spherical\n3 Orthographic NP\n4 Orthographic SP"
    "\n5 Stereographic NP\n6 Stereographic SP\n7 Gnomic NP\n8 Gnomic SP";
// Replies are not echoed and each prompt begins with its own line break, so this one string fits
// however the answers are split over lines. It holds only for runs in which no question is asked
// twice.
const std::string AllPrompts =
    "\nEnter seed value(0-2147483647): \nEnter map height(1-512): "
    "\nEnter number of iterations(1-5000): \nEnter surface water percentage(0-100): "
    "\nEnter ice cap percentage(0-100): \nEnter rotation degrees(0-360): "
    "\nEnter Color Mode(0=no,1=yes): " +
    Menu + "\nEnter Projection Number: \nEnter file name(.gif will be appended): ";
const std::string InputEnded = "brenmoor: the input ended before all answers were given\n";

using Files = std::vector<std::string>;

// The names in the answers are relative, so the files land in dir, where dir.Files() and dir /
// name find them.
ProgramResult RunIn(const TempDir& dir, const std::string& input,
                    const testsupport::RunOptions& options = {}) {
    return RunProgram(BrenmoorExe(), input, dir.path(), options);
}

TEST(WholeRun, AnswersOnOneLineOrOnePerLineWriteTheNamedFile) {
    // Seed 7, height 20, 50 iterations, 60% water, 10% ice, no rotation, colour mode 0, projection
    // 0, then the name. In the third input the words after the name change nothing.
    for (const char* input : {"7 20 50 60 10 0 0 0 map", "7\n20\n50\n60\n10\n0\n0\n0\nmap\n",
                              "  7 20\n50\t60 10\n\n0 0 0\nmap extra words"}) {
        TempDir dir;
        const ProgramResult r = RunIn(dir, input);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exit_status, 0) << input;
        EXPECT_EQ(r.out, Banner + AllPrompts + "\nmap.gif file saved.");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(dir.Files(), Files{"map.gif"});
    }
}

TEST(WholeRun, SameAnswersGiveTheSameBytes) {
    TempDir first, second;
    ASSERT_EQ(RunIn(first, "99 30 300 55 12 45 0 2 a").exit_status, 0);
    ASSERT_EQ(RunIn(second, "99\n30\n300\n55\n12\n45\n0\n2\na\n").exit_status, 0);
    EXPECT_EQ(testsupport::ReadFileBytes(first / "a.gif"), testsupport::ReadFileBytes(second / "a.gif"));
}

TEST(WholeRun, RejectedAnswersAreAskedAgainAndAFiftyNineCharacterNameIsUsed) {
    TempDir dir;
    const std::string name(59, 'n');
    // The seed refuses x and -5 and takes 5, the height refuses 0 and takes 6, then 7, 8, 9, 0 and
    // 1 are taken in turn. The projection refuses 9 and takes 0, and the name of 60 characters is
    // refused before the one of 59.
    const ProgramResult r = RunIn(dir, "x -5 5 0 6 7 8 9 0 1 9 0 " + std::string(60, 'n') + " " + name);
    ASSERT_EQ(r.exit_status, 0);
    // The tail is 13 characters for the line break and " file saved.", plus 63 for the name's 59
    // and ".gif".
    EXPECT_EQ(r.out.substr(r.out.size() - 13 - 63), "\n" + name + ".gif file saved.");
    EXPECT_EQ(dir.Files(), Files{name + ".gif"});
}

TEST(WholeRun, EndOfInputAtANumericQuestionWritesNothingAndFails) {
    // These end at the seed, at the height, at the projection, and at the projection again after
    // "nine" is refused there.
    for (const char* input : {"", "1", "1 2 3 4 5 6 1", "1 2 3 4 5 6 1 nine"}) {
        TempDir dir;
        const ProgramResult r = RunIn(dir, input);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exit_status, 1) << input;
        EXPECT_EQ(r.err, InputEnded);
        EXPECT_TRUE(dir.Files().empty());
    }
}

TEST(WholeRun, EndOfInputAtTheNameQuestionUsesTheDefaultName) {
    TempDir dir;
    const ProgramResult r = RunIn(dir, "1 5 5 50 0 0 1 0");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, Banner + AllPrompts + "\nbrnm.gif file saved.");
    EXPECT_EQ(dir.Files(), Files{"brnm.gif"});
}

TEST(WholeRun, ReplacesAnExistingFile) {
    TempDir dir;
    testsupport::WriteFileBytes(dir / "map.gif", "old contents");
    ASSERT_EQ(RunIn(dir, "1 8 10 50 0 0 0 0 map").exit_status, 0);
    const auto bytes = testsupport::ReadFileBytes(dir / "map.gif");
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
    EXPECT_EQ(dir.Files(), Files{"map.gif"});
}

TEST(WholeRun, AFailedWriteLeavesTheExistingFileAndNoTemporary) {
    TempDir dir;
    testsupport::WriteFileBytes(dir / "map.gif", "old contents");
    testsupport::RunOptions options;
    options.file_size_limit = 1000;  // the colour table alone ends past byte 780
    const ProgramResult r = RunIn(dir, "1 64 100 50 10 0 0 0 map", options);
    // On POSIX a write past the file size limit raises SIGXFSZ, which kills a process by default;
    // the program has to survive it to report the error and clean up.
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, "error writing output file");
    EXPECT_EQ(r.out.find("file saved"), std::string::npos);
    EXPECT_EQ(dir.Files(), Files{"map.gif"});
    const auto bytes = testsupport::ReadFileBytes(dir / "map.gif");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old contents");
}

TEST(WholeRun, AFolderThatDoesNotExistGivesTheOpenError) {
    TempDir dir;
    const ProgramResult r = RunIn(dir, "1 8 10 50 0 0 0 0 missing/map");
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, "brenmoor: cannot create missing/map.gif: No such file or directory\n");
    EXPECT_EQ(r.out.find("file saved"), std::string::npos);
    EXPECT_TRUE(dir.Files().empty());
}

TEST(WholeRun, ANameThatIsAFolderIsReportedAndLeftAlone) {
    TempDir dir;
    std::filesystem::create_directory(dir / "taken.gif");
    const ProgramResult r = RunIn(dir, "1 8 10 50 0 0 0 0 taken");
    EXPECT_EQ(r.exit_status, 1);
    // Only the start is compared, which leaves the system's reason open.
    EXPECT_EQ(r.err.rfind("brenmoor: cannot create taken.gif: ", 0), 0u) << r.err;
    EXPECT_EQ(dir.Files(), Files{"taken.gif"});
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.gif"));
}

}  // namespace
