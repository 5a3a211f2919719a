// Files written by the real executable, decoded with giflib and compared with
// the raster the same answers give in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "world/palette.hpp"
#include "pipeline/run_sequence.hpp"
#include "support/answers.hpp"
#include "support/gif_decode.hpp"
#include "support/in_process_run.hpp"
#include "support/run_program.hpp"

namespace {

// Every projection in both colour modes, the smallest heights and the largest maps.
constexpr testsupport::NamedAnswers RunCases[] = {
    {"Square", {11, 48, 300, 60, 10, 0, 0, 0}},
    {"Mercator", {12, 48, 300, 60, 10, 30, 0, 1}},
    {"Spherical", {13, 48, 300, 60, 10, 90, 0, 2}},
    {"OrthographicNP", {14, 48, 300, 60, 10, 0, 0, 3}},
    {"OrthographicSP", {15, 47, 300, 60, 10, 200, 0, 4}},
    {"StereographicNP", {16, 48, 300, 60, 10, 359, 0, 5}},
    {"StereographicSP", {17, 48, 300, 60, 10, 360, 0, 6}},
    {"GnomicNP", {18, 49, 300, 60, 10, 1, 0, 7}},
    {"GnomicSP", {19, 48, 300, 60, 10, 45, 0, 8}},
    {"SquareTwoColours", {21, 40, 200, 50, 30, 0, 1, 0}},
    {"MercatorTwoColours", {22, 40, 200, 50, 30, 0, 1, 1}},
    {"SphericalTwoColours", {23, 40, 200, 50, 30, 0, 1, 2}},
    {"OrthographicSPTwoColours", {24, 41, 200, 50, 30, 0, 1, 4}},
    {"GnomicNPTwoColours", {25, 40, 200, 50, 30, 0, 1, 7}},
    {"HeightOneSquare", {1, 1, 5, 50, 0, 0, 0, 0}},
    {"HeightOneSpherical", {2, 1, 5, 50, 0, 0, 0, 2}},
    {"HeightOneStereographicSP", {3, 1, 5, 50, 100, 0, 0, 6}},
    {"HeightTwoMercator", {4, 2, 7, 0, 0, 0, 0, 1}},
    {"HeightTwoGnomicSP", {5, 2, 7, 100, 0, 0, 0, 8}},
    {"HeightThreeOrthographicNP", {6, 3, 9, 40, 20, 0, 0, 3}},
    {"HeightThreeStereographicNP", {7, 3, 9, 40, 20, 180, 1, 5}},
    {"LargestSquare", {2147483647, 512, 5000, 70, 5, 0, 0, 0}},
    {"LargestMercator", {8, 512, 5000, 65, 8, 0, 0, 1}},
    {"LargestSpherical", {9, 512, 5000, 65, 8, 0, 0, 2}},
    {"LargestStereographicNP", {10, 512, 5000, 65, 8, 0, 0, 5}},
    // Past the dialogue's ranges, given as options: the largest image, 8192 x
    // 4096 pixels, and the largest disc, on the largest map.
    {"LargestOptionSquare", {26, 4096, 6000, 65, 8, 90, 0, 0}},
    {"LargestOptionOrthographicSP", {27, 4096, 400, 65, 8, 0, 0, 4}},
};

// Runs the program for answers in dir, through the dialogue where it can ask
// for them.
testsupport::ProgramResult RunFor(const inprocess::RunAnswers& answers,
                                  const testsupport::TempDir& dir) {
    // Both limits must hold, since a single value past them is enough to need options.
    // LargestSquare, 512 high with 5000 iterations, still goes through the dialogue;
    // LargestOptionOrthographicSP has 400 iterations but is 4096 high, so it takes the other path.
    if (answers.MapHeight <= 512 && answers.Iterations <= 5000)
        return testsupport::RunProgram(testsupport::BrenmoorExe(),
                                       testsupport::AnswersText(answers) + " out\n", dir.path());
    testsupport::RunOptions options;
    options.args = testsupport::OptionWords(answers);
    // The dialogue is given the bare name out and options the full out.gif. Both paths must leave
    // the same file name, because the test opens out.gif without knowing which path ran.
    options.args.insert(options.args.end(), {"-o", "out.gif"});
    return testsupport::RunProgram(testsupport::BrenmoorExe(), "", dir.path(), options);
}

class DecodedOutput : public testing::TestWithParam<testsupport::NamedAnswers> {};

TEST_P(DecodedOutput, MatchesTheRasterComputedInProcess) {
    const inprocess::RunAnswers& answers = GetParam().answers;
    testsupport::TempDir dir;
    const auto run = RunFor(answers, dir);
    // Stop here when the run fails, with the program's error output as the message; decoding would
    // otherwise start on a file that may not exist.
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const testsupport::DecodedGif gif = testsupport::DecodeGifFile(dir / "out.gif");
    pipeline::Picture expected;
    // The picture drawn here supplies both things compared below: the raster for size and pixels,
    // and the parameter text for the last comment block.
    ASSERT_TRUE(inprocess::DrawInProcess(answers, expected));
    const projection::Raster& image = expected.Image;

    EXPECT_EQ(gif.width, image.Width);
    EXPECT_EQ(gif.height, image.Height);
    EXPECT_TRUE(gif.interlaced);
    EXPECT_EQ(gif.transparent_index, 0);
    EXPECT_EQ(gif.background, 0);
    // Fatal, unlike the checks around it, because the loop below indexes the colour table.
    ASSERT_EQ(gif.colour_table_size, 256);
    for (std::size_t i = 0; i < world::PaletteSize; ++i) {
        EXPECT_EQ(gif.colours[i][0], world::Red[i]) << i;
        EXPECT_EQ(gif.colours[i][1], world::Green[i]) << i;
        EXPECT_EQ(gif.colours[i][2], world::Blue[i]) << i;
    }
    // Fatal because blocks 0 to 3 are indexed next. The first two are checked by length alone, so
    // a change of wording that keeps 218 and 206 characters passes, while one added letter fails.
    ASSERT_EQ(gif.comment_blocks.size(), 4u);
    EXPECT_EQ(gif.comment_blocks[0].size(), 218u);
    EXPECT_EQ(gif.comment_blocks[1].size(), 206u);
    EXPECT_EQ(gif.comment_blocks[2], "The following parameters were used to create this image:\n");
    // data() hands over a pointer without a length, so the text is compared up to its terminating
    // null.
    EXPECT_EQ(gif.comment_blocks[3], expected.Output.ImageInfo.data());
    // Compares length as well as values, in order. The file is interlaced, so this holds only if
    // the decoded rows are back in top to bottom order. A failure reports just false, not the
    // pixel that differs.
    EXPECT_TRUE(std::ranges::equal(gif.pixels, image.Pixels));
}

// The case names become part of the test names, so they must be unique and hold only letters and
// digits. The prefix puts these tests under AnswerSets/DecodedOutput, apart from the plain test of
// the same suite name below.
INSTANTIATE_TEST_SUITE_P(AnswerSets, DecodedOutput, testing::ValuesIn(RunCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The parameter text for answers worked out by hand.
TEST(DecodedOutput, CommentRecordsTheAnswers) {
    // The text is passed literally rather than through AnswersText, so the order of the answers is
    // fixed here too: the seed first, the scroll of 90 sixth, the projection 5 eighth, then the
    // file name. No newline follows the name, so the end of input has to finish it.
    testsupport::TempDir dir;
    // 90 degrees of the 314 columns of a stereographic map of height 100: 78.5, so -78.
    const auto run = testsupport::RunProgram(testsupport::BrenmoorExe(),
                                             "12345 100 50 60 10 90 0 5 out", dir.path());
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const auto gif = testsupport::DecodeGifFile(dir / "out.gif");
    ASSERT_EQ(gif.comment_blocks.size(), 4u);
    // Each label fills 17 characters with its colon and each value is right-aligned in the next
    // 11, sign included: -78 follows eight spaces, 12345 six. There is no newline after the last
    // line.
    EXPECT_EQ(gif.comment_blocks[3],
              "     Random Seed:      12345\n"
              "Water/Land ratio:         60\n"
              " Size of ice-cap:         10\n"
              " Scroll distance:        -78");
}

}  // namespace
