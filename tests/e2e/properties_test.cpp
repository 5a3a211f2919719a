// Properties of whole runs over random answer sets on small maps, decoded
// with giflib: the same answers give the same bytes, in this process in any
// order and through the executable; the pixels keep to the colours of the
// colour mode, the ice to its target and the disc to its circle; the comment
// records the answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/answers.hpp"
#include "support/gif_decode.hpp"
#include "support/in_process_run.hpp"
#include "support/run_program.hpp"

namespace {

using inprocess::RunAnswers;
using testsupport::AnswersText;
using Bytes = std::vector<unsigned char>;

constexpr std::size_t AnswerSets = 80;
constexpr std::size_t ExecutableSets = 6;
constexpr std::uint64_t GeneratorSeed = 0x5eedb0a7;

constexpr std::uint8_t Background = 0;
constexpr std::uint8_t TwoColourSea = 3;
constexpr std::uint8_t TwoColourLand = 20;
constexpr std::uint8_t FirstIce = 32;
constexpr std::uint8_t LastColour = 48;

// Uniform in [low, high], with one draw in five taking an end of the range.
std::int32_t Pick(std::mt19937_64& rng, std::int32_t low, std::int32_t high) {
    switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
        case 0:
            return low;
        case 1:
            return high;
        default:
            return std::uniform_int_distribution<std::int32_t>(low, high)(rng);
    }
}

// Every answer over its full range, except the map height (1 to 40) and the
// iterations (1 to 300), which keep the maps small.
std::vector<RunAnswers> RandomAnswerSets() {
    std::mt19937_64 rng(GeneratorSeed);
    std::vector<RunAnswers> sets;
    for (std::size_t i = 0; i < AnswerSets; ++i) {
        RunAnswers a{};
        a.Seed = Pick(rng, 0, 2147483647);
        a.MapHeight = Pick(rng, 1, 40);
        a.Iterations = Pick(rng, 1, 300);
        a.WaterPercentage = Pick(rng, 0, 100);
        a.IceCapPercentage = Pick(rng, 0, 100);
        a.ScrollDegrees = Pick(rng, 0, 360);
        a.ColorMode = Pick(rng, 0, 1);
        a.ProjectionType = Pick(rng, 0, 8);
        sets.push_back(a);
    }
    return sets;
}

bool IsDisc(const RunAnswers& a) { return a.ProjectionType >= 2; }
bool IsIce(std::uint8_t pixel) { return pixel >= FirstIce && pixel <= LastColour; }

struct Outcome {
    RunAnswers answers;
    Bytes bytes;
    testsupport::DecodedGif gif;
};

std::vector<Outcome> RunAll() {
    std::vector<Outcome> outcomes;
    for (const RunAnswers& a : RandomAnswerSets()) {
        Bytes bytes = inprocess::RunInProcess(a);
        testsupport::DecodedGif gif = testsupport::DecodeGif(bytes);
        outcomes.push_back({a, std::move(bytes), std::move(gif)});
    }
    return outcomes;
}

// The columns a rotation shifts the image by, as the comment shows it: the
// share of a full turn of the map's columns, rounded toward zero and
// negated; the polar views turn an unshifted image by one column.
std::int32_t ExpectedScroll(const RunAnswers& a) {
    const std::int32_t degrees = a.ScrollDegrees % 360;
    const std::int32_t shift =
        -(degrees * inprocess::MapColumns(a.MapHeight, a.ProjectionType) / 360);
    return shift == 0 && a.ProjectionType >= 3 ? 1 : shift;
}

std::string CommentLine(const std::string& label, std::int64_t value) {
    const std::string digits = std::to_string(value);
    return label + ": " + std::string(10 - digits.size(), ' ') + digits;
}

TEST(WholeRunProperties, SameAnswersGiveTheSameBytesInAnyOrder) {
    const std::vector<Outcome> outcomes = RunAll();
    // again, last set first: nothing a run leaves behind changes the next one
    for (auto it = outcomes.rbegin(); it != outcomes.rend(); ++it) {
        SCOPED_TRACE(AnswersText(it->answers));
        EXPECT_EQ(inprocess::RunInProcess(it->answers), it->bytes);
    }
}

TEST(WholeRunProperties, ImageSizeFollowsTheMapHeightAndProjection) {
    for (const Outcome& o : RunAll()) {
        SCOPED_TRACE(AnswersText(o.answers));
        const inprocess::ImageSize size =
            inprocess::ExpectedImageSize(o.answers.MapHeight, o.answers.ProjectionType);
        EXPECT_EQ(o.gif.width, size.Width);
        EXPECT_EQ(o.gif.height, size.Height);
    }
}

TEST(WholeRunProperties, PixelsKeepToTheColoursOfTheColourMode) {
    for (const Outcome& o : RunAll()) {
        SCOPED_TRACE(AnswersText(o.answers));
        for (const std::uint8_t p : o.gif.pixels) {
            ASSERT_LE(p, LastColour);
            if (!IsDisc(o.answers)) {
                ASSERT_NE(p, Background);
            }
            if (o.answers.ColorMode == 1) {
                ASSERT_TRUE(p == Background || p == TwoColourSea || p == TwoColourLand) << int{p};
            }
        }
    }
}

// Only the map projections show every cell once, so only they show the
// whole cap; a disc shows one hemisphere or one pole.
TEST(WholeRunProperties, IceCoversMoreThanItsTargetOnlyInTheGradedMap) {
    for (const Outcome& o : RunAll()) {
        if (IsDisc(o.answers)) continue;
        SCOPED_TRACE(AnswersText(o.answers));
        const auto cells = static_cast<std::int32_t>(o.gif.pixels.size());
        const auto ice = static_cast<std::int32_t>(std::ranges::count_if(o.gif.pixels, IsIce));
        const std::int32_t target = o.answers.IceCapPercentage * cells / 100;
        if (o.answers.ColorMode == 1 || target == 0)
            EXPECT_EQ(ice, 0);
        else if (o.answers.IceCapPercentage >= 50)
            EXPECT_EQ(ice, cells);  // the cells the first cap leaves never exceed the target
        else
            EXPECT_GE(ice, std::min(target + 1, cells));
    }
}

TEST(WholeRunProperties, DiscShowsTheBackgroundExactlyOutsideItsCircle) {
    for (const Outcome& o : RunAll()) {
        if (!IsDisc(o.answers)) continue;
        SCOPED_TRACE(AnswersText(o.answers));
        const std::int64_t r = o.gif.width / 2;
        for (std::int64_t y = 0; y < o.gif.height; ++y) {
            for (std::int64_t x = 0; x < o.gif.width; ++x) {
                const bool outside = (x - r) * (x - r) + (y - r) * (y - r) > r * r;
                const std::uint8_t p = o.gif.pixels[static_cast<std::size_t>(y * o.gif.width + x)];
                ASSERT_EQ(p == Background, outside) << "pixel (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(WholeRunProperties, CommentRecordsTheAnswersAndTheScroll) {
    for (const Outcome& o : RunAll()) {
        SCOPED_TRACE(AnswersText(o.answers));
        const RunAnswers& a = o.answers;
        ASSERT_EQ(o.gif.comment_blocks.size(), 4u);
        EXPECT_EQ(o.gif.comment_blocks[3],
                  CommentLine("     Random Seed", a.Seed) + "\n" +
                      CommentLine("Water/Land ratio", a.WaterPercentage) + "\n" +
                      CommentLine(" Size of ice-cap", a.IceCapPercentage) + "\n" +
                      CommentLine(" Scroll distance", ExpectedScroll(a)));
    }
}

TEST(WholeRunProperties, TheExecutableWritesTheBytesOfTheRunInProcessTwice) {
    const std::vector<Outcome> outcomes = RunAll();
    for (std::size_t i = 0; i < ExecutableSets; ++i) {
        const Outcome& o = outcomes[i * outcomes.size() / ExecutableSets];
        SCOPED_TRACE(AnswersText(o.answers));
        for (int run = 0; run < 2; ++run) {
            testsupport::TempDir dir;
            const testsupport::ProgramResult r = testsupport::RunProgram(
                testsupport::BrenmoorExe(), AnswersText(o.answers) + " out\n", dir.path());
            ASSERT_EQ(r.exit_status, 0) << r.err;
            EXPECT_EQ(testsupport::ReadFileBytes(dir / "out.gif"), o.bytes) << "run " << run;
        }
    }
}

}  // namespace
