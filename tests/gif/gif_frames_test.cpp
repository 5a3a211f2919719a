// Animations from GIFEncodeFrames: the blocks in their order, each frame's
// image the same bytes as the single image of its pixels, frames asked for in
// turn, failures, and what giflib reads back: frame count, loop, delays,
// disposal, transparency and every frame's pixels.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "gif/gif_encode.hpp"
#include "gif_test_util.hpp"
#include "support/gif_decode.hpp"
#include "support/test_cases.hpp"

namespace {

using gif::WriteResult;
using giftest::Bytes;

struct Animation {
    const char* name;
    std::int32_t width, height, interlace, bits_per_pixel;
    unsigned char transparent, transparent_index;
    std::int32_t frames, delay;
};

constexpr Animation Animations[] = {
    // as the command line writes a turning globe: interlaced, colour 0 transparent
    {"TurningGlobe", 33, 33, 1, 8, 1, 0, 12, 8},
    {"OneFrame", 5, 3, 1, 8, 1, 0, 1, 0},
    {"OpaqueTopToBottomAt4Bits", 17, 13, 0, 4, 0, 0, 3, 300},  // a delay above one byte
    {"TransparentIndex7At3Bits", 9, 10, 1, 3, 1, 7, 4, 25},
};

const char* const Info = "Seed 1\nRotation 0";

// Frame k, row-major: diagonal bands that move two columns a frame.
std::vector<std::int32_t> FrameRaster(const Animation& a, std::int32_t k) {
    std::vector<std::int32_t> raster;
    for (std::int32_t y = 0; y < a.height; ++y)
        for (std::int32_t x = 0; x < a.width; ++x)
            raster.push_back(((x + 2 * k) / 3 + y) % (1 << a.bits_per_pixel));
    return raster;
}

std::vector<std::int32_t> StoredFrame(const Animation& a, std::int32_t k) {
    return giftest::InStoredOrder(FrameRaster(a, k), a.width, a.height, a.interlace != 0);
}

// Hands out the frames and notes each request, and whether the frame before
// had been drained by then.
struct FrameFeed {
    std::vector<giftest::PixelFeed> frames;
    std::vector<std::int32_t> asked;
    bool drained_before_each = true;

    explicit FrameFeed(const Animation& a) {
        for (std::int32_t k = 0; k < a.frames; ++k) frames.push_back({StoredFrame(a, k)});
    }
    static gif::PixelSource Frame(void* Context, std::int32_t k) {
        auto& feed = *static_cast<FrameFeed*>(Context);
        if (!feed.asked.empty()) {
            const auto& before = feed.frames[static_cast<std::size_t>(feed.asked.back())];
            feed.drained_before_each &= before.next == before.pixels.size();
        }
        feed.asked.push_back(k);
        return feed.frames[static_cast<std::size_t>(k)].Source();
    }
};

const giftest::Palette Colours = giftest::TestPalette();

WriteResult WriteAnimation(const Animation& a, std::FILE* stream, FrameFeed& feed) {
    return gif::GIFEncodeFrames(stream, a.width, a.height, a.interlace, 0, a.bits_per_pixel,
                                Colours.red.data(), Colours.green.data(), Colours.blue.data(),
                                a.transparent, a.transparent_index, Info, a.frames, a.delay,
                                {FrameFeed::Frame, &feed});
}

Bytes EncodeAnimation(const Animation& a) {
    giftest::MemorySink sink;
    FrameFeed feed(a);
    EXPECT_EQ(WriteAnimation(a, sink.stream(), feed), WriteResult::Written);
    return sink.Bytes();
}

// The single image of frame k's pixels, with the same settings.
Bytes EncodeSingle(const Animation& a, std::int32_t k) {
    giftest::MemorySink sink;
    giftest::PixelFeed pixels{StoredFrame(a, k)};
    EXPECT_EQ(gif::GIFEncode(sink.stream(), a.width, a.height, a.interlace, 0, a.bits_per_pixel,
                             Colours.red.data(), Colours.green.data(), Colours.blue.data(),
                             a.transparent, a.transparent_index, Info, pixels.Source()),
              WriteResult::Written);
    return sink.Bytes();
}

// The bytes of each block after the colour table: extensions, images (their
// descriptor and data) and the trailer.
std::vector<Bytes> BlocksOf(const Bytes& file, const Animation& a) {
    std::vector<Bytes> blocks;
    std::size_t offset = 13 + 3 * (std::size_t{1} << a.bits_per_pixel);
    while (offset < file.size()) {
        std::size_t end = offset + 1;
        if (file[offset] == 0x21) {
            testsupport::ReadSubBlocks(file, offset + 2, &end);
        } else if (file[offset] == 0x2C) {
            EXPECT_EQ(file[offset + 9] & 0x80, 0) << "a local colour table";
            testsupport::ReadSubBlocks(file, offset + 11, &end);  // after the minimum code size
        } else {
            EXPECT_EQ(file[offset], 0x3B) << "no block begins at " << offset;
        }
        blocks.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(offset),
                            file.begin() + static_cast<std::ptrdiff_t>(end));
        offset = end;
    }
    return blocks;
}

// clang-format off
const Bytes LoopForever = {
    0x21, 0xFF,                                                   // application extension
    0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',  // identifier and code
    0x03, 0x01, 0x00, 0x00,                                       // loop count 0: forever
    0x00,                                                         // block terminator
};
// clang-format on

class GifFrames : public testing::TestWithParam<Animation> {};

TEST_P(GifFrames, ShareTheScreenAndCommentAndRepeatTheSingleImages) {
    const Animation& a = GetParam();
    const Bytes animation = EncodeAnimation(a);
    const Bytes first = EncodeSingle(a, 0);
    const std::size_t screen = 13 + 3 * (std::size_t{1} << a.bits_per_pixel);
    ASSERT_GT(animation.size(), screen);
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(screen),
                           animation.begin()));

    const std::vector<Bytes> blocks = BlocksOf(animation, a);
    ASSERT_EQ(blocks.size(), 2 + 2 * static_cast<std::size_t>(a.frames) + 1);
    EXPECT_EQ(blocks[0], LoopForever);
    EXPECT_EQ(blocks[1], BlocksOf(first, a).front());  // the comment, once
    const Bytes control = {
        0x21, 0xF9, 0x04,  // graphic control extension
        // restore to background, no user input, the transparent colour flag
        static_cast<unsigned char>(0x08 | a.transparent),
        static_cast<unsigned char>(a.delay & 0xFF), static_cast<unsigned char>(a.delay >> 8),
        a.transparent_index,
        0x00,  // block terminator
    };
    for (std::int32_t k = 0; k < a.frames; ++k) {
        SCOPED_TRACE(k);
        const auto at = 2 + 2 * static_cast<std::size_t>(k);
        EXPECT_EQ(blocks[at], control);
        // the single image ends with its descriptor and data, then the trailer
        const std::vector<Bytes> single = BlocksOf(EncodeSingle(a, k), a);
        ASSERT_GE(single.size(), 2u);
        EXPECT_EQ(blocks[at + 1], single[single.size() - 2]);
    }
    EXPECT_EQ(blocks.back(), Bytes{0x3B});
}

struct MemoryInput {
    const Bytes* bytes;
    std::size_t offset;
};

int ReadMemory(GifFileType* gif, GifByteType* buffer, int count) {
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    const std::size_t n =
        std::min(input->bytes->size() - input->offset, static_cast<std::size_t>(count));
    std::memcpy(buffer, input->bytes->data() + input->offset, n);
    input->offset += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

std::string_view TextOf(const ExtensionBlock& block) {
    return {reinterpret_cast<const char*>(block.Bytes), static_cast<std::size_t>(block.ByteCount)};
}

std::size_t CommentsIn(const ExtensionBlock* blocks, int count) {
    return static_cast<std::size_t>(std::count_if(blocks, blocks + count, [](const auto& block) {
        return block.Function == COMMENT_EXT_FUNC_CODE;
    }));
}

TEST_P(GifFrames, DecodeWithGiflibAsAnEndlessAnimation) {
    const Animation& a = GetParam();
    const Bytes animation = EncodeAnimation(a);
    MemoryInput input{&animation, 0};
    int error = 0;
    const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, ReadMemory, &error));
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(gif.get()), GIF_OK) << GifErrorString(gif->Error);

    EXPECT_EQ(gif->SWidth, a.width);
    EXPECT_EQ(gif->SHeight, a.height);
    ASSERT_NE(gif->SColorMap, nullptr);
    ASSERT_EQ(gif->SColorMap->ColorCount, 1 << a.bits_per_pixel);
    const GifColorType& colour = gif->SColorMap->Colors[1];
    EXPECT_EQ((std::vector<int>{colour.Red, colour.Green, colour.Blue}),
              (std::vector<int>{1, 254, 37}));
    ASSERT_EQ(gif->ImageCount, a.frames);

    // the loop extension and the comment come before the first image
    const SavedImage& first = gif->SavedImages[0];
    const ExtensionBlock* const begin = first.ExtensionBlocks;
    const ExtensionBlock* const end = begin + first.ExtensionBlockCount;
    const ExtensionBlock* loop = std::find_if(begin, end, [](const ExtensionBlock& block) {
        return block.Function == APPLICATION_EXT_FUNC_CODE && TextOf(block) == "NETSCAPE2.0";
    });
    ASSERT_LT(loop + 1, end);
    EXPECT_EQ(loop[1].Function, CONTINUE_EXT_FUNC_CODE);
    EXPECT_EQ(TextOf(loop[1]), std::string_view("\x01\x00\x00", 3));  // loop count 0: forever

    std::size_t comments = CommentsIn(gif->ExtensionBlocks, gif->ExtensionBlockCount);
    for (std::int32_t k = 0; k < a.frames; ++k) {
        SCOPED_TRACE(k);
        const SavedImage& image = gif->SavedImages[k];
        comments += CommentsIn(image.ExtensionBlocks, image.ExtensionBlockCount);
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(gif.get(), k, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, a.delay);
        EXPECT_EQ(control.DisposalMode, DISPOSE_BACKGROUND);
        EXPECT_FALSE(control.UserInputFlag);
        EXPECT_EQ(control.TransparentColor,
                  a.transparent != 0 ? a.transparent_index : NO_TRANSPARENT_COLOR);

        const GifImageDesc& desc = image.ImageDesc;
        EXPECT_EQ((std::vector<int>{desc.Left, desc.Top, desc.Width, desc.Height}),
                  (std::vector<int>{0, 0, a.width, a.height}));
        EXPECT_EQ(desc.Interlace, a.interlace != 0);
        EXPECT_EQ(desc.ColorMap, nullptr);
        // DGifSlurp puts interlaced rows back in display order
        const std::vector<std::int32_t> expected = FrameRaster(a, k);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), image.RasterBits));
    }
    EXPECT_EQ(comments, 1u);
}

TEST_P(GifFrames, AskForEachFrameInTurnOnceTheOneBeforeIsDrained) {
    const Animation& a = GetParam();
    giftest::MemorySink sink;
    FrameFeed feed(a);
    ASSERT_EQ(WriteAnimation(a, sink.stream(), feed), WriteResult::Written);
    std::vector<std::int32_t> in_turn(static_cast<std::size_t>(a.frames));
    for (std::size_t k = 0; k < in_turn.size(); ++k) in_turn[k] = static_cast<std::int32_t>(k);
    EXPECT_EQ(feed.asked, in_turn);
    EXPECT_TRUE(feed.drained_before_each);
    EXPECT_EQ(feed.frames.back().next, feed.frames.back().pixels.size());
}

INSTANTIATE_TEST_SUITE_P(GifFile, GifFrames, testing::ValuesIn(Animations),
                         testsupport::CaseName<Animation>);

constexpr const Animation& Globe = Animations[0];

TEST(GifFramesFailure, ReturnsAWriteErrorOnAFullDevice) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    FrameFeed feed(Globe);
    EXPECT_EQ(WriteAnimation(Globe, full, feed), WriteResult::WriteError);
    std::fclose(full);
}

TEST(GifFramesFailure, WritesNothingAndAsksForNoFrameWhenMemoryIsShort) {
    giftest::MemorySink sink;
    FrameFeed feed(Globe);
    giftest::FailNextAlignedAllocation = true;
    const WriteResult result = WriteAnimation(Globe, sink.stream(), feed);
    giftest::FailNextAlignedAllocation = false;
    EXPECT_EQ(result, WriteResult::OutOfMemory);
    EXPECT_TRUE(sink.Bytes().empty());
    EXPECT_TRUE(feed.asked.empty());
}

}  // namespace
