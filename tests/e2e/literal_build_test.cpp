// The fast build and the literal reference build write the same bytes: the
// dialogue's answers, and the larger planets that only options can ask for.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "support/answers.hpp"
#include "support/run_program.hpp"
#include "support/test_cases.hpp"

namespace {

using testsupport::RunOptions;

// Runs the fast program and the literal one in directories of their own, the
// options, if any, after the program's name and input on standard input, and
// expects the same console output and the same file, out.gif.
void ExpectTheSameBytes(const std::string& input, const std::vector<std::string>& options) {
    const std::string literal = BRENMOOR_LITERAL_EXE;
    RunOptions run;
    run.args = options;
    run.timeout = std::chrono::minutes(10);  // the largest literal runs under the sanitizers
    testsupport::TempDir fast_dir, literal_dir;
    const auto fast =
        testsupport::RunProgram(testsupport::BrenmoorExe(), input, fast_dir.path(), run);
    const auto reference = testsupport::RunProgram(literal, input, literal_dir.path(), run);
    ASSERT_EQ(fast.exit_status, 0) << fast.err;
    ASSERT_EQ(reference.exit_status, 0) << reference.err;
    EXPECT_EQ(fast.out, reference.out);
    EXPECT_TRUE(testsupport::ReadFileBytes(fast_dir / "out.gif") ==
                testsupport::ReadFileBytes(literal_dir / "out.gif"));
}

struct AnswerSet {
    const char* name;
    const char* answers;  // seed, height, iterations, water, ice, rotation, colour, projection
};

// All nine projections at the largest size, with odd and small heights and both
// colour modes around them.
constexpr AnswerSet AnswerSets[] = {
    {"Square", "1 512 5000 65 8 0 0 0"},
    {"Mercator", "2 512 5000 65 8 0 0 1"},
    {"Spherical", "3 512 5000 65 8 0 0 2"},
    {"OrthographicNP", "4 512 5000 65 8 0 0 3"},
    {"OrthographicSP", "5 512 5000 65 8 0 0 4"},
    {"StereographicNP", "6 512 5000 65 8 0 0 5"},
    {"StereographicSP", "7 512 5000 65 8 0 0 6"},
    {"GnomicNP", "8 512 5000 65 8 0 0 7"},
    {"GnomicSP", "9 512 5000 65 8 0 0 8"},
    {"RotatedSpherical", "10 301 2000 50 15 123 0 2"},
    {"RotatedOrthographicSP", "11 299 2000 50 15 271 0 4"},
    {"RotatedStereographicNP", "12 257 1500 70 5 45 1 5"},
    {"RotatedGnomicSP", "13 255 1500 70 5 359 1 8"},
    {"SmallMercator", "14 7 30 40 20 90 0 1"},
    {"SmallGnomicNP", "15 4 10 40 20 0 0 7"},
    {"SmallOrthographicSP", "16 4 10 40 20 0 0 4"},
    {"TwoColourSquare", "17 200 800 30 0 180 1 0"},
};

void PrintTo(const AnswerSet& set, std::ostream* os) { *os << set.name; }

class LiteralBuild : public testing::TestWithParam<AnswerSet> {};

TEST_P(LiteralBuild, WritesTheSameBytes) {
    ExpectTheSameBytes(std::string(GetParam().answers) + " out\n", {});
}

INSTANTIATE_TEST_SUITE_P(AnswerSets, LiteralBuild, testing::ValuesIn(AnswerSets),
                         [](const auto& test) { return std::string(test.param.name); });

// Each map kind at map heights 600, 1024, 2048 and 4096, with fewer
// iterations as the maps grow, but the most iterations on the largest square
// map; odd heights, every cell ice, every cell water, both colour modes and
// rotations among them.
constexpr testsupport::NamedAnswers LargeSets[] = {
    {"Square600", {21, 600, 5000, 65, 8, 0, 0, 0}},
    {"Mercator600", {22, 600, 5000, 60, 10, 45, 0, 1}},
    {"Spherical600", {23, 600, 5000, 65, 8, 200, 0, 2}},
    {"StereographicNP600", {24, 600, 3000, 65, 8, 0, 0, 5}},
    {"GnomicSP601", {25, 601, 3000, 70, 5, 90, 1, 8}},
    {"Mercator1024", {26, 1024, 8000, 65, 8, 0, 0, 1}},
    {"OrthographicNP1024", {27, 1024, 3000, 65, 8, 0, 0, 3}},
    {"OrthographicSP1024", {28, 1024, 3000, 65, 8, 300, 0, 4}},
    {"StereographicSP1024", {29, 1024, 2000, 50, 20, 0, 0, 6}},
    {"Square2048", {30, 2048, 20000, 65, 8, 270, 0, 0}},
    {"Spherical2048", {31, 2048, 1000, 65, 8, 123, 0, 2}},
    {"GnomicNP2047", {32, 2047, 1000, 40, 30, 0, 0, 7}},
    {"MostIterationsSquare4096", {33, 4096, 32767, 65, 8, 0, 0, 0}},
    {"Mercator4096", {34, 4096, 2000, 65, 8, 90, 0, 1}},
    {"Spherical4096", {35, 4096, 300, 65, 8, 0, 0, 2}},
    {"AllIceOrthographicSP4096", {36, 4096, 300, 65, 100, 180, 0, 4}},
    {"AllWaterStereographicNP4096", {37, 4096, 300, 100, 0, 0, 1, 5}},
    {"GnomicSP4095", {38, 4095, 300, 65, 8, 359, 0, 8}},
};

class LargeLiteralBuild : public testing::TestWithParam<testsupport::NamedAnswers> {};

TEST_P(LargeLiteralBuild, WritesTheSameBytes) {
    testsupport::RunAnswers answers = GetParam().answers;
    // The instrumented builds run the same maps with fewer faults.
    if (testsupport::Sanitized) answers.Iterations = answers.Iterations / 16 + 1;
    std::vector<std::string> options = testsupport::OptionWords(answers);
    options.insert(options.end(), {"-o", "out.gif"});
    ExpectTheSameBytes("", options);
}

INSTANTIATE_TEST_SUITE_P(LargeSets, LargeLiteralBuild, testing::ValuesIn(LargeSets),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
