// Animations from GIFEncodeFrames: the blocks in their order, each frame's
// image the same bytes as the single image of its pixels, frames asked for in
// turn, failures, and what giflib reads back: frame count, loop, delays,
// disposal, transparency and every frame's pixels.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "gif/gif_encode.hpp"
#include "gif_test_util.hpp"
#include "support/gif_decode.hpp"
#include "support/test_cases.hpp"

namespace {

using world::Result;
using giftest::Bytes;

// Encodes small computed rasters as animations and checks the bytes from two sides: block by block
// against single images of the same pixels, and through giflib against the rasters themselves.
// FrameRaster computes a frame, StoredFrame puts its rows in file order, and FrameFeed hands the
// frames to the encoder while it records the requests. A feed is used up by one encoding, so each
// encoding needs a new one.
struct Animation {
    const char* name;
    std::int32_t width, height, interlace, bits_per_pixel;
    // transparent must be 0 or 1, because the expected control block ORs it into the flag byte.
    // The index is expected in that block even when transparent is 0.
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
    // The modulus keeps every value inside the palette: at 3 bits, x = 8, y = 9 in frame 1 gives
    // (8 + 2) / 3 + 9 = 12, stored as 4. The frames of one animation all differ, so a repeated or
    // swapped frame shows.
    std::vector<std::int32_t> raster;
    for (std::int32_t y = 0; y < a.height; ++y)
        for (std::int32_t x = 0; x < a.width; ++x)
            raster.push_back(((x + 2 * k) / 3 + y) % (1 << a.bits_per_pixel));
    return raster;
}

std::vector<std::int32_t> StoredFrame(const Animation& a, std::int32_t k) {
    // The encoder takes pixels in the order the file stores them, so the rows are rearranged here.
    // Interlaced with height 3 they go out as 0, 2, 1, and the pass from row 4 adds nothing.
    return giftest::InStoredOrder(FrameRaster(a, k), a.width, a.height, a.interlace != 0);
}

// Hands out the frames and notes each request, and whether the frame before
// had been drained by then.
struct FrameFeed {
    // A source holds the address of its PixelFeed, so this vector must not grow once a frame has
    // been handed out; the constructor fills it completely.
    std::vector<giftest::PixelFeed> frames;
    std::vector<std::int32_t> asked;
    // Only ever ANDed, so one early request leaves it false for good.
    bool drained_before_each = true;

    explicit FrameFeed(const Animation& a) {
        for (std::int32_t k = 0; k < a.frames; ++k) frames.push_back({StoredFrame(a, k)});
    }
    static gif::PixelSource Frame(void* Context, std::int32_t k) {
        auto& feed = *static_cast<FrameFeed*>(Context);
        if (!feed.asked.empty()) {
            const auto& before = feed.frames[static_cast<std::size_t>(feed.asked.back())];
            // Drained means that the last pixel was delivered; the empty run that marks the end
            // need not have been fetched yet.
            feed.drained_before_each &= before.next == before.pixels.size();
        }
        feed.asked.push_back(k);
        return feed.frames[static_cast<std::size_t>(k)].Source();
    }
};

const giftest::Palette Colours = giftest::TestPalette();

world::Result WriteAnimation(const Animation& a, std::FILE* stream, FrameFeed& feed) {
    return gif::GIFEncodeFrames(stream, a.width, a.height, a.interlace, 0, a.bits_per_pixel,
                                Colours.red.data(), Colours.green.data(), Colours.blue.data(),
                                a.transparent, a.transparent_index, Info, a.frames, a.delay,
                                {FrameFeed::Frame, &feed});
}

Bytes EncodeAnimation(const Animation& a) {
    giftest::MemorySink sink;
    FrameFeed feed(a);
    EXPECT_EQ(WriteAnimation(a, sink.stream(), feed), world::Result::Done);
    return sink.Bytes();
}

// The single image of frame k's pixels, with the same settings.
Bytes EncodeSingle(const Animation& a, std::int32_t k) {
    giftest::MemorySink sink;
    giftest::PixelFeed pixels{StoredFrame(a, k)};
    EXPECT_EQ(gif::GIFEncode(sink.stream(), a.width, a.height, a.interlace, 0, a.bits_per_pixel,
                             Colours.red.data(), Colours.green.data(), Colours.blue.data(),
                             a.transparent, a.transparent_index, Info, pixels.Source()),
              world::Result::Done);
    return sink.Bytes();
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
    // Header 6 bytes, screen descriptor 7, then 3 bytes a colour: 781 at 8 bits, 37 at 3 bits.
    const std::size_t screen = 13 + 3 * (std::size_t{1} << a.bits_per_pixel);
    // Fatal, since std::equal would otherwise read past the end of a short animation.
    ASSERT_GT(animation.size(), screen);
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(screen),
                           animation.begin()));

    const std::vector<Bytes> blocks = testsupport::GifBlocks(animation);
    // Loop and comment, a control block and an image for each frame, and the trailer: 27 blocks
    // for 12 frames, 5 for one. The indexing below relies on it.
    ASSERT_EQ(blocks.size(), 2 + 2 * static_cast<std::size_t>(a.frames) + 1);
    EXPECT_EQ(blocks[0], LoopForever);
    EXPECT_EQ(blocks[1], testsupport::GifBlocks(first).front());  // the comment, once
    // One block serves all frames, as only the pixels change. Disposal method 2 shifted left by
    // two bits is 0x08, so a transparent frame has flags 0x09. The delay goes low byte first: 300
    // becomes 0x2C 0x01.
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
        const std::vector<Bytes> single = testsupport::GifBlocks(EncodeSingle(a, k));
        // With fewer than two blocks the unsigned size() - 2 would wrap round.
        ASSERT_GE(single.size(), 2u);
        EXPECT_EQ(blocks[at + 1], single[single.size() - 2]);
    }
    EXPECT_EQ(blocks.back(), Bytes{0x3B});
}

TEST_P(GifFrames, DecodeWithGiflibAsAnEndlessAnimation) {
    const Animation& a = GetParam();
    const testsupport::DecodedAnimation gif = testsupport::DecodeGifFrames(EncodeAnimation(a));
    EXPECT_EQ(gif.width, a.width);
    EXPECT_EQ(gif.height, a.height);
    ASSERT_EQ(gif.colours.size(), std::size_t{1} << a.bits_per_pixel);
    EXPECT_EQ(gif.colours[1], (std::array<std::uint8_t, 3>{1, 254, 37}));
    ASSERT_EQ(gif.frames.size(), static_cast<std::size_t>(a.frames));
    EXPECT_EQ(gif.loop_count, 0);  // before the first image: forever
    EXPECT_EQ(gif.comments, 1);

    for (std::int32_t k = 0; k < a.frames; ++k) {
        SCOPED_TRACE(k);
        const testsupport::DecodedFrame& frame = gif.frames[static_cast<std::size_t>(k)];
        EXPECT_EQ(frame.delay, a.delay);
        EXPECT_EQ(frame.disposal, DISPOSE_BACKGROUND);
        EXPECT_EQ(frame.user_input, 0);
        // giflib reports NO_TRANSPARENT_COLOR, which is -1, when the flag is clear, so an opaque
        // frame is told apart from one whose colour 0 is transparent.
        EXPECT_EQ(frame.transparent_index,
                  a.transparent != 0 ? a.transparent_index : NO_TRANSPARENT_COLOR);
        EXPECT_EQ((std::vector<int>{frame.left, frame.top, frame.width, frame.height}),
                  (std::vector<int>{0, 0, a.width, a.height}));
        EXPECT_EQ(frame.interlaced, a.interlace != 0);
        EXPECT_FALSE(frame.local_colour_table);
        // DGifSlurp puts interlaced rows back in display order
        const std::vector<std::int32_t> expected = FrameRaster(a, k);
        ASSERT_TRUE(
            std::equal(expected.begin(), expected.end(), frame.pixels.begin(), frame.pixels.end()));
    }
}

TEST_P(GifFrames, AskForEachFrameInTurnOnceTheOneBeforeIsDrained) {
    const Animation& a = GetParam();
    giftest::MemorySink sink;
    FrameFeed feed(a);
    ASSERT_EQ(WriteAnimation(a, sink.stream(), feed), world::Result::Done);
    std::vector<std::int32_t> in_turn(static_cast<std::size_t>(a.frames));
    for (std::size_t k = 0; k < in_turn.size(); ++k) in_turn[k] = static_cast<std::int32_t>(k);
    // Equality rules out a frame skipped, repeated or asked for beyond the last.
    EXPECT_EQ(feed.asked, in_turn);
    EXPECT_TRUE(feed.drained_before_each);
    // FrameFeed checks a frame only when the next one is requested, so the last needs its own
    // check.
    EXPECT_EQ(feed.frames.back().next, feed.frames.back().pixels.size());
}

INSTANTIATE_TEST_SUITE_P(GifFile, GifFrames, testing::ValuesIn(Animations),
                         testsupport::CaseName<Animation>);

constexpr const Animation& Globe = Animations[0];

TEST(GifFramesFailure, ReturnsAWriteErrorOnAFullDevice) {
    // /dev/full opens normally but refuses writes with ENOSPC. stdio may hold that back until a
    // flush, so the encoder has to notice it before it returns.
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    FrameFeed feed(Globe);
    EXPECT_EQ(WriteAnimation(Globe, full, feed), world::Result::WriteError);
    std::fclose(full);
}

TEST(GifFramesFailure, WritesNothingAndAsksForNoFrameWhenMemoryIsShort) {
    giftest::MemorySink sink;
    FrameFeed feed(Globe);
    giftest::FailNextAlignedAllocation = true;
    const world::Result result = WriteAnimation(Globe, sink.stream(), feed);
    // Cleared in case no allocation used it up, so that it cannot fail a later test.
    giftest::FailNextAlignedAllocation = false;
    EXPECT_EQ(result, world::Result::OutOfMemory);
    // Both stay empty only if the allocation comes before the first byte and the first frame
    // request.
    EXPECT_TRUE(sink.Bytes().empty());
    EXPECT_TRUE(feed.asked.empty());
}

}  // namespace
