// The real executable drawing rotating globes: each file set against the
// single GIFs of its frames at rotations worked by hand, block by block, and
// read back by giflib, Pillow and ImageMagick, frame by frame.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "support/answers.hpp"
#include "support/image_checks.hpp"
#include "support/in_process_run.hpp"
#include "support/other_decoders.hpp"
#include "support/run_program.hpp"
#include "support/test_cases.hpp"

namespace {

using testsupport::Bytes;
using testsupport::TempDir;

struct GlobeCase {
    const char* name;
    testsupport::RunAnswers answers;          // the rotation is that of the first frame
    std::span<const std::int32_t> rotations;  // of each frame, as many as --frames
    std::int32_t delay;                       // 0 leaves out --delay
};

constexpr std::int32_t DefaultDelay = 8;

// Worked by hand: the first frame's rotation plus k * 360 / frames rounded
// down, less a whole turn past 359.
constexpr std::int32_t SevenFrom0[] = {0, 51, 102, 154, 205, 257, 308};
constexpr std::int32_t ElevenFrom350[] = {350, 22, 55, 88, 120, 153, 186, 219, 251, 284, 317};
constexpr std::int32_t ThirteenFrom45[] = {45,  72,  100, 128, 155, 183, 211,
                                           238, 266, 294, 321, 349, 17};
// 360 frames from 0: frame k at k degrees.
constexpr std::array<std::int32_t, 360> EveryDegree = [] {
    std::array<std::int32_t, 360> degrees{};
    for (std::size_t k = 0; k < degrees.size(); ++k) degrees[k] = static_cast<std::int32_t>(k);
    return degrees;
}();

// Discs and maps, frame counts that do not divide 360, a start that wraps
// past a whole turn, both ends of the delay and of the frame count.
constexpr GlobeCase Globes[] = {
    {"SphericalSevenDefaultDelay", {3, 40, 300, 65, 8, 0, 0, 2}, SevenFrom0, 0},
    {"MercatorElevenFrom350", {11, 33, 300, 40, 10, 350, 1, 1}, ElevenFrom350, 2},
    {"StereographicSPThirteenFrom45LongestDelay",
     {5, 41, 400, 60, 15, 45, 0, 6},
     ThirteenFrom45,
     65535},
    {"SquareEveryDegree", {9, 6, 50, 65, 8, 0, 0, 0}, EveryDegree, 3},
};

// The animation the program writes, the single files of its frames drawn in
// process, and those decoded by giflib.
class RotatingGlobe : public testing::TestWithParam<GlobeCase> {
protected:
    void SetUp() override {
        const GlobeCase& c = GetParam();
        std::vector<std::string> args = testsupport::OptionWords(c.answers);
        args.insert(args.end(),
                    {"--frames", std::to_string(c.rotations.size()), "-o", "globe.gif"});
        if (c.delay != 0) args.insert(args.end(), {"--delay", std::to_string(c.delay)});
        const testsupport::ProgramResult r = testsupport::RunWithOptions(dir_, args);
        ASSERT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        ASSERT_EQ(dir_.Files(), std::vector<std::string>{"globe.gif"});
        file_ = testsupport::ReadFileBytes(path());
        delay_ = c.delay != 0 ? c.delay : DefaultDelay;
        for (const std::int32_t rotation : c.rotations) {
            testsupport::RunAnswers turned = c.answers;
            turned.ScrollDegrees = rotation;
            singles_.push_back(inprocess::RunInProcess(turned));
            ASSERT_FALSE(singles_.back().empty());
            decoded_.push_back(testsupport::DecodeGif(singles_.back()));
        }
    }

    std::string path() const { return dir_ / "globe.gif"; }

    // What another decoder read: the screen, the loop and each frame.
    void ExpectFrames(const testsupport::ReadImage& read) const {
        EXPECT_EQ(read.width, decoded_.front().width);
        EXPECT_EQ(read.height, decoded_.front().height);
        EXPECT_EQ(read.loop, 0);
        ASSERT_EQ(read.frames.size(), decoded_.size());
        for (std::size_t k = 0; k < decoded_.size(); ++k) {
            SCOPED_TRACE("frame " + std::to_string(k));
            EXPECT_EQ(read.frames[k].delay, delay_);
            EXPECT_EQ(read.frames[k].disposal, 2);  // restore to background
            EXPECT_TRUE(testsupport::RgbaShows(read.frames[k].rgba, decoded_[k]));
        }
    }

    TempDir dir_;
    Bytes file_;
    std::int32_t delay_ = 0;
    std::vector<Bytes> singles_;
    std::vector<testsupport::DecodedGif> decoded_;
};

TEST_P(RotatingGlobe, HoldsTheSingleImagesBlockByBlockAndThroughGiflib) {
    testsupport::ExpectFramesAreTheSingles(file_, singles_, delay_);
}

TEST_P(RotatingGlobe, PillowReadsEveryFrameAsItsSingleImage) {
    const testsupport::ReadImage read = testsupport::ReadWithPillow(path());
    EXPECT_EQ(read.mode, "P");
    EXPECT_EQ(read.transparency, 0);
    ExpectFrames(read);
}

TEST_P(RotatingGlobe, ImageMagickReadsEveryFrameAsItsSingleImage) {
    ExpectFrames(testsupport::ReadWithImageMagick(path()));
}

INSTANTIATE_TEST_SUITE_P(Globes, RotatingGlobe, testing::ValuesIn(Globes),
                         testsupport::CaseName<GlobeCase>);

}  // namespace
