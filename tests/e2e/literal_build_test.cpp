// The fast build and the literal reference build write the same bytes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/run_program.hpp"

namespace {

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
    const std::string literal = BRENMOOR_LITERAL_EXE;
    const std::string input = std::string(GetParam().answers) + " out\n";
    testsupport::TempDir fast_dir, literal_dir;
    const auto fast = testsupport::RunProgram(testsupport::BrenmoorExe(), input, fast_dir.path());
    const auto reference = testsupport::RunProgram(literal, input, literal_dir.path());
    ASSERT_EQ(fast.exit_status, 0) << fast.err;
    ASSERT_EQ(reference.exit_status, 0) << reference.err;
    EXPECT_EQ(fast.out, reference.out);
    EXPECT_TRUE(testsupport::ReadFileBytes(fast_dir / "out.gif") ==
                testsupport::ReadFileBytes(literal_dir / "out.gif"));
}

INSTANTIATE_TEST_SUITE_P(AnswerSets, LiteralBuild, testing::ValuesIn(AnswerSets),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
