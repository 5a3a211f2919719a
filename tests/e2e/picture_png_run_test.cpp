// The real executable writing pictures as PNG: in every projection the
// palette, the transparency and the pixels of the GIF of the same answers,
// as libpng, Pillow and ImageMagick read them.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/answers.hpp"
#include "support/gif_decode.hpp"
#include "support/image_checks.hpp"
#include "support/in_process_run.hpp"
#include "support/other_decoders.hpp"
#include "support/png_decode.hpp"
#include "support/run_program.hpp"
#include "support/test_cases.hpp"

namespace {

using testsupport::TempDir;

using PictureCase = testsupport::NamedAnswers;

// The PNG the program writes and the GIF of the same answers, decoded.
class PicturePngRun : public testing::TestWithParam<PictureCase> {
protected:
    // The PNG comes from the executable and the GIF from a run inside this process, so the two
    // share the answers but no file. Fatal checks stop before the GIF is made, and the test body
    // is then skipped. A successful run must also leave standard error empty.
    void SetUp() override {
        std::vector<std::string> args = testsupport::OptionWords(GetParam().answers);
        args.insert(args.end(), {"-o", "p.png"});
        const testsupport::ProgramResult r = testsupport::RunWithOptions(dir_, args);
        ASSERT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        ASSERT_EQ(dir_.Files(), std::vector<std::string>{"p.png"});
        gif_ = testsupport::DecodeGif(inprocess::RunInProcess(GetParam().answers));
    }

    std::string path() const { return dir_ / "p.png"; }

    // Both are made anew for each test, so the two tests of a projection do not share a file.
    TempDir dir_;
    testsupport::DecodedGif gif_;
};

TEST_P(PicturePngRun, LibpngReadsTheGifsPaletteTransparencyAndPixels) {
    const testsupport::DecodedPng png = testsupport::DecodePng(testsupport::ReadFileBytes(path()));
    EXPECT_EQ(png.width, gif_.width);
    EXPECT_EQ(png.height, gif_.height);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.palette, gif_.colours);
    EXPECT_EQ(gif_.transparent_index, 0);
    EXPECT_EQ(png.alpha, std::vector<std::uint8_t>{0});  // entry 0 alone transparent
    // The GIF's byte indices are widened to the 16-bit samples of DecodedPng, since vectors of
    // different element types cannot be compared with ==.
    EXPECT_TRUE(png.samples == std::vector<std::uint16_t>(gif_.pixels.begin(), gif_.pixels.end()));
}

// Mode "P" shows that Pillow took the file as a palette image, with entry 0 as its transparent
// one. The frames are then compared as RGBA, which tests the colours as displayed instead of the
// indices.
TEST_P(PicturePngRun, PillowAndImageMagickShowTheGifsColours) {
    const testsupport::ReadImage pillow = testsupport::ReadWithPillow(path());
    EXPECT_EQ(pillow.mode, "P");
    EXPECT_EQ(pillow.transparency, 0);
    ASSERT_EQ(pillow.frames.size(), 1u);
    EXPECT_TRUE(testsupport::RgbaShows(pillow.frames[0].rgba, gif_)) << "Pillow";
    const testsupport::ReadImage magick = testsupport::ReadWithImageMagick(path());
    // Asserted before frames[0] is used, which would be out of range if nothing had been read.
    ASSERT_EQ(magick.frames.size(), 1u);
    EXPECT_TRUE(testsupport::RgbaShows(magick.frames[0].rgba, gif_)) << "ImageMagick";
}

INSTANTIATE_TEST_SUITE_P(Projections, PicturePngRun,
                         testing::ValuesIn(testsupport::EveryProjection),
                         testsupport::CaseName<PictureCase>);

}  // namespace
