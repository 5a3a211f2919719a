// The real executable run with options: the same bytes as the dialogue and
// for any thread count, help and version, usage errors, standard output,
// batches, the refusal to write an image to a terminal, and the progress line.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "support/test_cases.hpp"

namespace {

using testsupport::BrenmoorExe;
using testsupport::CaseName;
using testsupport::ProgramResult;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

using Files = std::vector<std::string>;

ProgramResult RunWith(const TempDir& dir, std::vector<std::string> args,
                      const std::string& input = "") {
    testsupport::RunOptions options;
    options.args = std::move(args);
    return testsupport::RunProgram(BrenmoorExe(), input, dir.path(), options);
}

// The file the dialogue writes for eight answers.
std::vector<unsigned char> DialogueFile(const std::string& answers) {
    TempDir dir;
    const ProgramResult r = testsupport::RunProgram(BrenmoorExe(), answers + " d", dir.path());
    EXPECT_EQ(r.exit_status, 0) << r.err;
    return ReadFileBytes(dir / "d.gif");
}

struct AnswerSet {
    const char* name;
    std::array<int, 8> answers;  // seed, height, iterations, water, ice, rotation, colour, projection
};

// Every projection, both colour modes, rotations, odd heights and the ends of the ranges.
constexpr std::array<AnswerSet, 12> AnswerSets{{
    {"Square", {7, 64, 500, 65, 8, 0, 0, 0}},
    {"MercatorTwoColours", {11, 51, 300, 40, 10, 90, 1, 1}},
    {"Spherical", {2147483647, 96, 800, 70, 5, 180, 0, 2}},
    {"OrthographicNP", {0, 33, 200, 50, 20, 360, 0, 3}},
    {"OrthographicSP", {3, 64, 1000, 60, 15, 45, 0, 4}},
    {"StereographicNP", {4, 40, 400, 30, 0, 270, 1, 5}},
    {"StereographicSP", {5, 41, 400, 80, 30, 1, 0, 6}},
    {"GnomicNP", {6, 64, 600, 65, 8, 359, 0, 7}},
    {"GnomicSP", {8, 1, 1, 0, 100, 0, 0, 8}},
    {"TinySquare", {9, 1, 1, 100, 0, 0, 0, 0}},
    {"LargestSquare", {12345, 512, 5000, 65, 8, 0, 0, 0}},
    {"LargestDisc", {54321, 512, 5000, 65, 8, 0, 0, 2}},
}};

// The answers as options, -o planet.gif, and more.
std::vector<std::string> OptionsOf(const std::array<int, 8>& a, std::vector<std::string> more) {
    std::vector<std::string> args{"--seed",        std::to_string(a[0]), "--height",
                                  std::to_string(a[1]), "--iterations", std::to_string(a[2]),
                                  "--water",       std::to_string(a[3]), "--ice",
                                  std::to_string(a[4]), "--rotation",   std::to_string(a[5]),
                                  "--colour-mode", std::to_string(a[6]), "--projection",
                                  std::to_string(a[7]), "-o",           "planet.gif"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

class OptionRun : public testing::TestWithParam<AnswerSet> {};

TEST_P(OptionRun, WritesTheDialoguesBytes) {
    const auto& a = GetParam().answers;
    std::string dialogue;
    for (int v : a) dialogue += std::to_string(v) + " ";
    TempDir dir;
    const ProgramResult r = RunWith(dir, OptionsOf(a, {}));
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, "");  // nothing on stdout in option mode
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.Files(), Files{"planet.gif"});
    EXPECT_EQ(ReadFileBytes(dir / "planet.gif"), DialogueFile(dialogue));
}

// Maps narrower than the threads (GnomicSP, TinySquare: one visited column)
// and widths that 3 and 8 do not divide among them.
TEST_P(OptionRun, WritesTheSameBytesForAnyThreadCount) {
    const auto& a = GetParam().answers;
    std::vector<unsigned char> one_thread;
    for (const char* threads : {"1", "2", "3", "8"}) {
        TempDir dir;
        const ProgramResult r = RunWith(dir, OptionsOf(a, {"--threads", threads}));
        ASSERT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        if (one_thread.empty())
            one_thread = ReadFileBytes(dir / "planet.gif");
        else
            EXPECT_TRUE(ReadFileBytes(dir / "planet.gif") == one_thread) << threads << " threads";
    }
    EXPECT_FALSE(one_thread.empty());
}

INSTANTIATE_TEST_SUITE_P(AnswerSets, OptionRun, testing::ValuesIn(AnswerSets), CaseName<AnswerSet>);

TEST(CommandLine, DefaultsAreTheDocumentedAnswersAndTheClockSeedIsPrinted) {
    TempDir dir;
    const ProgramResult r = RunWith(dir, {"--verbose"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    ASSERT_EQ(r.err.rfind("seed: ", 0), 0u) << r.err;
    const std::string seed = r.err.substr(6, r.err.find('\n') - 6);
    EXPECT_EQ(r.err, "seed: " + seed + "\nplanet.gif file saved.\n");
    EXPECT_EQ(ReadFileBytes(dir / "planet.gif"), DialogueFile(seed + " 256 2000 65 8 0 0 0"));
}

// The lines of text, each without its line end.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// "brenmoor MAJOR.MINOR.PATCH".
bool IsRelease(const std::string& line) {
    const std::string prefix = "brenmoor ";
    if (!line.starts_with(prefix)) return false;
    int numbers = 0;
    bool digit = false;
    for (const char c : line.substr(prefix.size())) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && digit) {
            ++numbers;
            digit = false;
        } else {
            return false;
        }
    }
    return digit && numbers == 2;
}

TEST(CommandLine, HelpAndVersionPrintOnStandardOutputAndWriteNothing) {
    TempDir dir;
    const ProgramResult help = RunWith(dir, {"--help"});
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* word : {"Usage: brenmoor", "--seed LIST", "--height N", "--iterations N",
                             "--water N", "--ice N", "--rotation N", "--colour-mode N",
                             "--color-mode N", "--projection LIST", "-o, --output FILE",
                             "--frames N", "--delay CS", "--heightmap FILE", "gnomic-sp",
                             "default 256", "Examples:"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    EXPECT_EQ(RunWith(dir, {"-h"}).out, help.out);

    const ProgramResult version = RunWith(dir, {"--version"});
    EXPECT_EQ(version.exit_status, 0);
    // GNU style: the release, its copyright and licence, no warranty.
    const std::vector<std::string> lines = Lines(version.out);
    ASSERT_EQ(lines.size(), 5U) << version.out;
    EXPECT_TRUE(IsRelease(lines[0])) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("Copyright (C) ") &&
                lines[1].ends_with(" The Brenmoor developers."))
        << lines[1];
    EXPECT_TRUE(lines[2].starts_with("License MIT: ")) << lines[2];
    EXPECT_EQ(lines[3], "This is free software: you are free to change and redistribute it.");
    EXPECT_EQ(lines[4], "There is NO WARRANTY, to the extent permitted by law.");
    EXPECT_EQ(dir.Files(), Files{});
}

TEST(CommandLine, UsageErrorsExitTwoWithTheReasonAndWriteNothing) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--frobnicate"},
                                               {"--height", "0"},
                                               {"--height", "4097"},
                                               {"--iterations", "32768"},
                                               {"--seed", "x"},
                                               {"--projection", "sphere"},
                                               {"--water"},
                                               {"--threads", "0"},
                                               {"--threads", "257"},
                                               {"--seed", "1,2", "-o", "one.gif"},
                                               {"--frames", "1"},
                                               {"--frames", "361"},
                                               {"--frames", "3", "--delay", "1"},
                                               {"--delay", "8"},
                                               {"--heightmap", "h.jpg"},
                                               {"--frames", "3", "-o", "globe.png"},
                                               {"--heightmap-scale", "linear"},
                                               {"--relief", "0"},
                                               {"--relief", "-1"},
                                               {"--relief", "abc"},
                                               {"--relief", "1000.5"},
                                               {"--shade"},
                                               {"--shade", "-o", "p.gif"},
                                               {"--shade", "-o", "-"},
                                               {"--projection", "mercator", "--heightmap", "h.tif"},
                                               {"--projection", "0,1", "-o", "%p.gif",
                                                "--heightmap", "h-%p.tif"},
                                               {"--texture", "t.gif"},
                                               {"--normal-map", "n.jpg"},
                                               {"--mesh", "m.glb", "--mesh-detail", "1"},
                                               {"--mesh", "m.glb", "--mesh-detail", "1025"},
                                               {"--projection", "mercator", "--mesh", "m.glb"},
                                               {"--texture", "t.png", "--seed", "1-2"},
                                               {"--palette", "missing.gpl"}}) {
        TempDir dir;
        const ProgramResult r = RunWith(dir, args);
        EXPECT_EQ(r.exit_status, 2) << args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("brenmoor: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
        EXPECT_EQ(dir.Files(), Files{}) << args[0];
    }
}

TEST(CommandLine, DashWritesTheImageToStandardOutput) {
    TempDir dir;
    const ProgramResult r = RunWith(dir, {"--seed", "3", "--height", "40", "--projection",
                                          "orthographic-sp", "-o", "-"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(dir.Files(), Files{});
    const std::vector<unsigned char> bytes(r.out.begin(), r.out.end());
    EXPECT_EQ(bytes, DialogueFile("3 40 2000 65 8 0 0 4"));
}

TEST(CommandLine, BatchWritesOneFileARunEachItsSingleRunsBytes) {
    TempDir dir;
    const ProgramResult r = RunWith(dir, {"--seed", "5-6,9", "--height", "30", "--iterations",
                                          "100", "--projection", "mercator,2,gnomic-np",
                                          "-o", "p-%s-%p.gif", "--verbose"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    Files expected;
    for (const char* seed : {"5", "6", "9"}) {
        for (const char* projection : {"mercator", "spherical", "gnomic-np"})
            expected.push_back(std::string("p-") + seed + "-" + projection + ".gif");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Files(), expected);
    EXPECT_NE(r.err.find("p-6-gnomic-np.gif file saved.\n"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileBytes(dir / "p-6-mercator.gif"), DialogueFile("6 30 100 65 8 0 0 1"));
    EXPECT_EQ(ReadFileBytes(dir / "p-9-spherical.gif"), DialogueFile("9 30 100 65 8 0 0 2"));
    EXPECT_EQ(ReadFileBytes(dir / "p-5-gnomic-np.gif"), DialogueFile("5 30 100 65 8 0 0 7"));
}

TEST(CommandLine, BatchStopsAtTheFirstFailureAndKeepsTheFilesWritten) {
    TempDir dir;
    // The second seed's file lies in a folder that does not exist.
    const ProgramResult r = RunWith(dir, {"--seed", "1,2,3", "--height", "20", "--iterations",
                                          "50", "-o", "%s/../x%s.gif"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find("brenmoor: cannot create 1/../x1.gif: No such file or directory"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(dir.Files(), Files{});

    // Seeds 1 and 3 have their folders: the third seed would succeed, but
    // the batch has stopped at the second.
    TempDir second;
    std::filesystem::create_directory(second / "1");
    std::filesystem::create_directory(second / "3");
    const ProgramResult s = RunWith(second, {"--seed", "1,2,3", "--height", "20", "--iterations",
                                             "50", "-o", "%s/../x%s.gif"});
    EXPECT_EQ(s.exit_status, 1);
    EXPECT_NE(s.err.find("cannot create 2/../x2.gif"), std::string::npos) << s.err;
    EXPECT_EQ(second.Files(), (Files{"1", "3", "x1.gif"}));
}

// Seeds made several at once: the files and the --verbose lines of one
// thread, which makes them one after another, for any number of threads.
TEST(CommandLine, BatchWritesTheFilesAndLinesOfOneThreadForAnyThreadCount) {
    const std::vector<std::string> batch{"--seed", "1-9,40", "--height", "24", "--iterations",
                                         "200", "--projection", "all", "-o", "p-%s-%p.gif",
                                         "--heightmap", "h-%s-%p.pgm", "--verbose"};
    std::vector<std::vector<unsigned char>> one_thread;
    std::string one_thread_lines;
    for (const char* threads : {"1", "2", "5", "16"}) {
        TempDir dir;
        std::vector<std::string> args = batch;
        args.insert(args.end(), {"--threads", threads});
        const ProgramResult r = RunWith(dir, args);
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const Files names = dir.Files();
        ASSERT_EQ(names.size(), 130u);  // 10 seeds, 9 pictures and 4 heightmaps each
        std::vector<std::vector<unsigned char>> files;
        for (const std::string& name : names) files.push_back(ReadFileBytes(dir / name));
        if (one_thread.empty()) {
            one_thread = files;
            one_thread_lines = r.err;
            EXPECT_EQ(r.err.rfind("h-1-square.pgm file saved.\np-1-square.gif file saved.\n", 0), 0u)
                << r.err;
        } else {
            EXPECT_TRUE(files == one_thread) << threads << " threads";
            EXPECT_EQ(r.err, one_thread_lines) << threads << " threads";
        }
    }
}

// The fourth seed's picture goes to a full device: the batch stops there with
// the message, the files of the seeds before it kept, none after it made,
// however far the other threads had got.
TEST(CommandLine, BatchStopsAtAFullDiskKeepingTheFilesBefore) {
    TempDir dir;
    std::filesystem::create_symlink("/dev/full", dir / "x4.gif");
    const ProgramResult r = RunWith(dir, {"--seed", "1-12", "--height", "40", "--iterations", "300",
                                          "-o", "x%s.gif"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, "brenmoor: cannot write x4.gif: No space left on device\n");
    EXPECT_EQ(dir.Files(), (Files{"x1.gif", "x2.gif", "x3.gif", "x4.gif"}));
    EXPECT_EQ(ReadFileBytes(dir / "x3.gif"), DialogueFile("3 40 300 65 8 0 0 0"));
}

struct SeedStopCase {
    const char* name;
    std::vector<std::string> args;     // besides --seed 4 --height 20 --iterations 50
    std::vector<std::string> folders;  // made before the run
    std::string refused;               // the file that cannot be created
};

// The first projection of the seed cannot be written, while a later one of
// the same map kind and one of another kind could be; or its heightmap
// cannot, before any picture of that map.
const SeedStopCase SeedStopCases[] = {
    {"PictureOfTheFirstMapKind",
     {"--projection", "spherical,square,orthographic-np", "-o", "%p/../x%p.gif"},
     {"square", "orthographic-np"},
     "spherical/../xspherical.gif"},
    {"HeightmapOfTheFirstMapKind",
     {"--projection", "square,mercator", "-o", "x%p.gif", "--heightmap", "%p/../h%p.pgm"},
     {"mercator"},
     "square/../hsquare.pgm"},
};

class SeedStop : public testing::TestWithParam<SeedStopCase> {};

TEST_P(SeedStop, AtTheFirstFileThatFailsLeavingTheLaterOnesUnwritten) {
    const SeedStopCase& c = GetParam();
    TempDir dir;
    for (const std::string& folder : c.folders) std::filesystem::create_directory(dir / folder);
    std::vector<std::string> args{"--seed", "4", "--height", "20", "--iterations", "50"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult r = RunWith(dir, args);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, "brenmoor: cannot create " + c.refused + ": No such file or directory\n");
    Files expected = c.folders;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Files(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SeedStop, testing::ValuesIn(SeedStopCases), CaseName<SeedStopCase>);

// The usage error of reason, as the program prints it.
std::string UsageError(const std::string& reason) {
    return "brenmoor: " + reason + "\nTry 'brenmoor --help' for more information.\n";
}

struct ClashCase {
    const char* name;
    std::vector<std::string> args;  // besides --height 8 --iterations 10
    const char* error;              // the reason after "brenmoor: "
};

// Two files of one run under one name, as the names expand: a %% that
// keeps %s or %p from standing for the seed or projection, one name for two
// options, one file under two spellings, and a heightmap of one seed named
// as the picture of another.
const ClashCase ClashCases[] = {
    {"SeedsUnderAPercentS",
     {"--seed", "1-2", "-o", "%%s.gif"},
     "'%s.gif' would be written twice: --output for seed 1 (square), then --output for seed 2 "
     "(square)"},
    {"HeightmapsUnderAPercentS",
     {"--seed", "1-2", "--heightmap", "h%%s.png"},
     "'h%s.png' would be written twice: --heightmap for seed 1 (square), then --heightmap for "
     "seed 2 (square)"},
    {"ProjectionsUnderAPercentP",
     {"--seed", "3", "--projection", "0,spherical", "-o", "pp%%p.gif"},
     "'pp%p.gif' would be written twice: --output for seed 3 (square), then --output for seed 3 "
     "(spherical)"},
    {"PictureAndHeightmapOfOneName",
     {"--seed", "4", "-o", "same.png", "--heightmap", "same.png"},
     "'same.png' would be written twice: --heightmap for seed 4 (square), then --output for seed "
     "4 (square)"},
    {"OneFileUnderTwoSpellings",
     {"--seed", "4", "-o", "maps//same.png", "--heightmap", "./maps/same.png"},
     "'./maps/same.png' and 'maps//same.png' would be written twice: --heightmap for seed 4 "
     "(square), then --output for seed 4 (square)"},
    {"HeightmapOfOneSeedAsThePictureOfAnother",
     {"--seed", "1,11", "-o", "x%s.png", "--heightmap", "x1%s.png"},
     "'x11.png' would be written twice: --heightmap for seed 1 (square), then --output for seed "
     "11 (square)"},
};

class NameClash : public testing::TestWithParam<ClashCase> {};

TEST_P(NameClash, IsAUsageErrorNamingTheNameAndBothFilesAndWritesNothing) {
    const ClashCase& c = GetParam();
    TempDir dir;
    std::filesystem::create_directory(dir / "maps");
    std::vector<std::string> args{"--height", "8", "--iterations", "10"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult r = RunWith(dir, args);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.err, UsageError(c.error));
    EXPECT_EQ(dir.Files(), Files{"maps"});
    EXPECT_TRUE(std::filesystem::is_empty(dir / "maps"));
}

INSTANTIATE_TEST_SUITE_P(Cases, NameClash, testing::ValuesIn(ClashCases), CaseName<ClashCase>);

struct BatchSizeCase {
    const char* name;
    std::vector<std::string> args;  // besides -o missing/%s.gif
    const char* error;              // the usage error's reason, or null: the run starts
};

// The folder of every name is missing, so that a batch that starts fails at
// its first file (status 1) and none fills the disk.
const BatchSizeCase BatchSizeCases[] = {
    {"AtTheLimit", {"--seed", "1-100000"}, nullptr},
    {"OneFileMore", {"--seed", "0-100000"},
     "the batch would write 100001 files; more than 100000 need --yes"},
    {"OneFileMoreConfirmed", {"--seed", "0-100000", "--yes"}, nullptr},
    {"ProjectionsCount", {"--seed", "1-20000", "--projection", "0,1,2,3,4,5"},
     "the batch would write 120000 files; more than 100000 need --yes"},
    {"TheWholeRange", {"--seed", "0-2147483647"},
     "the batch would write 2147483648 files; more than 100000 need --yes"},
};

class BatchSize : public testing::TestWithParam<BatchSizeCase> {};

TEST_P(BatchSize, MoreThanTheLimitNeedsYes) {
    const BatchSizeCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> args = c.args;
    for (const char* word : {"--height", "8", "--iterations", "10", "-o", "missing/%s-%p.gif"})
        args.push_back(word);
    const ProgramResult r = RunWith(dir, args);
    if (c.error != nullptr) {
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_EQ(r.err, UsageError(c.error));
    } else {
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(r.err.rfind("brenmoor: cannot create missing/", 0), 0u) << r.err;
    }
    EXPECT_EQ(dir.Files(), Files{});
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchSize, testing::ValuesIn(BatchSizeCases),
                         CaseName<BatchSizeCase>);

// Runs in quick succession, each taking its seed at random.
TEST(CommandLine, TheRandomSeedDiffersFromRunToRun) {
    constexpr int Runs = 4;
    std::vector<long long> seeds;
    for (int run = 0; run < Runs; ++run) {
        TempDir dir;
        const ProgramResult r = RunWith(dir, {"--height", "1", "--iterations", "1"});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        ASSERT_EQ(r.err.rfind("seed: ", 0), 0u) << r.err;
        ASSERT_EQ(r.err.back(), '\n') << r.err;
        const std::string seed = r.err.substr(6, r.err.size() - 7);
        ASSERT_FALSE(seed.empty());
        ASSERT_TRUE(std::all_of(seed.begin(), seed.end(), [](char c) { return c >= '0' && c <= '9'; }))
            << r.err;
        seeds.push_back(std::stoll(seed));
        EXPECT_LE(seeds.back(), 2147483647LL);
    }
    std::sort(seeds.begin(), seeds.end());
    EXPECT_TRUE(std::adjacent_find(seeds.begin(), seeds.end()) == seeds.end())
        << "two of " << Runs << " runs took the same seed";
}

struct EndingCase {
    const char* name;
    const char* output;
    const char* signature;  // the file's first bytes, or null: refused with a usage error
};

const EndingCase EndingCases[] = {
    {"PngInCapitals", "x.PNG", "\x89PNG"},
    {"GifInCapitals", "x.GIF", "GIF89a"},
    {"Jpeg", "x.jpg", nullptr},
    {"Bitmap", "x.BMP", nullptr},
};

class OutputEnding : public testing::TestWithParam<EndingCase> {};

TEST_P(OutputEnding, ChoosesThePictureFormatInAnyCaseOrRefusesOneNotWritten) {
    const EndingCase& c = GetParam();
    TempDir dir;
    const ProgramResult r = RunWith(dir, {"--seed", "1", "--height", "8", "-o", c.output});
    if (c.signature == nullptr) {
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_EQ(r.err, UsageError(std::string("--output: '") + c.output +
                                    "' is not a format brenmoor writes: a picture is a GIF, or a "
                                    "PNG for a name ending in .png"));
        EXPECT_EQ(dir.Files(), Files{});
        return;
    }
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::vector<unsigned char> bytes = ReadFileBytes(dir / c.output);
    const std::string signature = c.signature;
    ASSERT_GE(bytes.size(), signature.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(signature.size())),
              signature);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputEnding, testing::ValuesIn(EndingCases),
                         CaseName<EndingCase>);

// What a run showed on a pseudo-terminal, and its exit status.
struct TerminalRun {
    int status = -1;  // from waitpid
    std::string screen;
};

// Runs the program in dir with the descriptor on_terminal (standard output or
// standard error) on a pseudo-terminal and the other one on /dev/null.
TerminalRun RunOnTerminal(const TempDir& dir, int on_terminal, std::vector<std::string> args) {
    TerminalRun run;
    int master = -1;
    int slave = -1;
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const std::string exe = BrenmoorExe();
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    EXPECT_GE(pid, 0);
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(on_terminal == STDOUT_FILENO ? slave : null, STDOUT_FILENO);
        dup2(on_terminal == STDERR_FILENO ? slave : null, STDERR_FILENO);
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(slave);
    // Read while it runs, so that the terminal never fills; once the program
    // has ended, a read fails with EIO.
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
        run.screen.append(buffer, static_cast<std::size_t>(n));
    close(master);
    EXPECT_EQ(waitpid(pid, &run.status, 0), pid);
    return run;
}

TEST(CommandLine, RefusesToWriteAnImageToATerminal) {
    TempDir dir;
    const TerminalRun run = RunOnTerminal(dir, STDOUT_FILENO, {"--seed", "1", "-o", "-"});
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 2);
    EXPECT_EQ(run.screen, "");  // not a byte of the image
    EXPECT_EQ(dir.Files(), Files{});
}

// A run expected to take more than a second in one thread: 120 frames of a
// 512-pixel globe.
std::vector<std::string> LongRun(std::vector<std::string> more) {
    std::vector<std::string> args{"--seed", "4", "--height", "512", "--iterations", "1",
                                  "--projection", "spherical", "--frames", "120",
                                  "--threads", "1", "-o", "globe.gif"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Every stage redrawn in place on one line, which is erased before the
// message that follows.
TEST(Progress, ALongRunShowsItsStagesOnOneLineOfATerminalAndErasesIt) {
    TempDir dir;
    const TerminalRun run = RunOnTerminal(dir, STDERR_FILENO, LongRun({"--verbose"}));
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    const std::string& screen = run.screen;
    const std::string saved = "globe.gif file saved.\r\n";  // the terminal ends lines with CR LF
    ASSERT_GT(screen.size(), saved.size());
    EXPECT_EQ(screen.rfind("\rbrenmoor: faults", 0), 0u) << screen;
    // An animation's frames count as written when drawn.
    for (const char* stage : {"heights", "colours and ice", "writing"})
        EXPECT_NE(screen.find(std::string("\rbrenmoor: ") + stage), std::string::npos) << stage;
    EXPECT_NE(screen.find("writing         100%"), std::string::npos) << screen;
    // Nothing but the message leaves the line.
    const std::string line = screen.substr(0, screen.size() - saved.size());
    EXPECT_EQ(screen.substr(line.size()), saved);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const std::string erased = "\r" + std::string(30, ' ') + "\r";
    ASSERT_GE(line.size(), erased.size());
    EXPECT_EQ(line.substr(line.size() - erased.size()), erased);
    EXPECT_EQ(dir.Files(), Files{"globe.gif"});
}

struct StageCase {
    const char* name;
    std::vector<std::string> args;  // besides --seed 4 --height 4096 --threads 1
    std::vector<const char*> stages;  // in the order shown
};

// Runs of the largest square map in one thread whose files take long to
// write: each ends its line in the writing stage.
const StageCase StageCases[] = {
    {"HeightmapPngAlone", {"--heightmap", "h.png"}, {"faults", "heights", "writing"}},
    {"PngPicture",
     {"--iterations", "100", "-o", "p.png"},
     {"faults", "heights", "colours and ice", "drawing", "writing"}},
};

class Stages : public testing::TestWithParam<StageCase> {};

TEST_P(Stages, EveryLongStageShowsUpToTheWritingOfTheFile) {
    const StageCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> args{"--seed", "4", "--height", "4096", "--threads", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const TerminalRun run = RunOnTerminal(dir, STDERR_FILENO, args);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    std::size_t at = 0;
    for (const char* stage : c.stages) {
        at = run.screen.find(std::string("\rbrenmoor: ") + stage, at);
        ASSERT_NE(at, std::string::npos) << stage << " is not shown after the stages before it:\n"
                                         << run.screen;
    }
    EXPECT_NE(run.screen.find("writing         100%", at), std::string::npos) << run.screen;
}

INSTANTIATE_TEST_SUITE_P(Cases, Stages, testing::ValuesIn(StageCases), CaseName<StageCase>);

TEST(Progress, NeverShowsWithQuietOrWhenStandardErrorIsNoTerminal) {
    TempDir quiet_dir;
    const TerminalRun quiet = RunOnTerminal(quiet_dir, STDERR_FILENO, LongRun({"--quiet"}));
    ASSERT_TRUE(WIFEXITED(quiet.status));
    EXPECT_EQ(WEXITSTATUS(quiet.status), 0);
    EXPECT_EQ(quiet.screen, "");

    TempDir piped_dir;
    const ProgramResult piped = RunWith(piped_dir, LongRun({}));
    EXPECT_EQ(piped.exit_status, 0);
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(ReadFileBytes(piped_dir / "globe.gif"), ReadFileBytes(quiet_dir / "globe.gif"));
}

}  // namespace
