// Pictures as indexed PNGs, read back through libpng and set against the GIF
// of the same picture read through giflib: the palette, index 0 alone
// transparent, every pixel; and a failed write.
#include "export/picture_png.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/answers.hpp"
#include "support/gif_decode.hpp"
#include "support/in_process_run.hpp"
#include "support/memory_stream.hpp"
#include "support/png_decode.hpp"
#include "support/test_cases.hpp"

namespace {

using PictureCase = testsupport::NamedAnswers;

class PicturePng : public testing::TestWithParam<PictureCase> {};

TEST_P(PicturePng, HasTheGifsPaletteTransparencyAndPixels) {
    pipeline::Picture picture;
    ASSERT_TRUE(inprocess::DrawInProcess(GetParam().answers, picture));
    const testsupport::DecodedPng png = testsupport::DecodePng(testsupport::WrittenBytes(
        [&](std::FILE* stream) {
            return exports::WritePicturePng(stream, picture, world::BuiltInPalette);
        }));
    const testsupport::DecodedGif gif =
        testsupport::DecodeGif(testsupport::WrittenBytes([&](std::FILE* stream) {
            return pipeline::WritePicture(stream, picture) == world::Result::Done;
        }));

    EXPECT_EQ(png.width, gif.width);
    EXPECT_EQ(png.height, gif.height);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
    EXPECT_EQ(png.palette, gif.colours);
    // entry 0 transparent as in the GIF; a tRNS chunk leaves the rest opaque
    EXPECT_EQ(gif.transparent_index, 0);
    EXPECT_EQ(png.alpha, std::vector<std::uint8_t>{0});
    EXPECT_EQ(png.samples, std::vector<std::uint16_t>(gif.pixels.begin(), gif.pixels.end()));
}

INSTANTIATE_TEST_SUITE_P(Projections, PicturePng, testing::ValuesIn(testsupport::EveryProjection),
                         testsupport::CaseName<PictureCase>);

// The largest picture, of colours at random, which fills the stream's
// buffer long before its end.
TEST(PicturePngFailure, OnAFullDeviceReportsAWriteErrorAndPrintsNothing) {
    pipeline::Picture picture;
    ASSERT_TRUE(projection::AllocateRaster(picture.Image, 1024, 512));
    std::minstd_rand noise;
    for (std::uint8_t& pixel : picture.Image.Pixels)
        pixel = static_cast<std::uint8_t>(noise() % 49);
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    testing::internal::CaptureStderr();
    const world::Result written = exports::WritePicturePng(full, picture, world::BuiltInPalette);
    const std::string printed = testing::internal::GetCapturedStderr();
    std::fclose(full);
    EXPECT_EQ(written, world::Result::WriteError);
    EXPECT_EQ(printed, "") << "the caller reports the failure";
}

}  // namespace
