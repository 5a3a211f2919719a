// The blocks of an animation and of its singles compared one by one; RGBA
// compared pixel by pixel, naming the first that differs.
#include "support/image_checks.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace testsupport {

// The stored bytes are compared first and the decoded frames second. A fatal ASSERT leaves only
// this function, so a caller carries on after it; inside, each one guards the indexing that
// follows it.
void ExpectFramesAreTheSingles(const Bytes& animation, const std::vector<Bytes>& singles,
                               int delay) {
    ASSERT_FALSE(singles.empty());
    const Bytes& first = singles.front();
    const std::size_t screen = GifScreenSize(first);
    // Must be fatal: std::equal below reads screen bytes from animation without knowing where it
    // ends.
    ASSERT_GE(animation.size(), screen);
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(screen),
                           animation.begin()))
        << "header, screen descriptor or colour table";

    // clang-format off
    const Bytes loop_forever = {
        0x21, 0xFF, 0x0B,                                       // application extension
        'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',  // identifier and code
        0x03, 0x01, 0x00, 0x00,                                 // loop count 0: forever
        0x00,                                                   // block terminator
    };
    // The delay is stored low byte first: 300 is 0x012C and becomes 0x2C, 0x01. It has to lie in 0
    // to 65535, since the casts keep only sixteen bits.
    const Bytes control = {
        0x21, 0xF9, 0x04,  // graphic control extension
        0x09,              // restore to background, no user input, transparent colour given
        static_cast<unsigned char>(delay & 0xFF), static_cast<unsigned char>(delay >> 8),
        0x00,              // transparent index
        0x00,              // block terminator
    };
    // clang-format on
    const std::vector<Bytes> blocks = GifBlocks(animation);
    // Loop extension and comment, two blocks per frame, then the trailer: three singles make 2 + 6
    // + 1 = 9 blocks. The fixed positions used below rely on this count.
    ASSERT_EQ(blocks.size(), 2 + 2 * singles.size() + 1);
    EXPECT_EQ(blocks[0], loop_forever);
    // a single: comment, graphic control extension, image, trailer
    const std::vector<Bytes> first_blocks = GifBlocks(first);
    ASSERT_EQ(first_blocks.size(), 4u);
    EXPECT_EQ(blocks[1], first_blocks[0]) << "the comment";
    for (std::size_t k = 0; k < singles.size(); ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const std::vector<Bytes> single = GifBlocks(singles[k]);
        ASSERT_EQ(single.size(), 4u);
        // Frame k has its control block at 2 + 2k and its image at 3 + 2k, so frame 1 sits at 4
        // and 5. The single's own control block, single[1], is not compared.
        EXPECT_EQ(blocks[2 + 2 * k], control);
        EXPECT_TRUE(blocks[3 + 2 * k] == single[2]) << "the image data differ from the single's";
    }
    EXPECT_EQ(blocks.back(), Bytes{0x3B});

    const DecodedAnimation decoded = DecodeGifFrames(animation);
    EXPECT_EQ(decoded.loop_count, 0);
    EXPECT_EQ(decoded.comments, 1);
    ASSERT_EQ(decoded.frames.size(), singles.size());
    for (std::size_t k = 0; k < singles.size(); ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const DecodedFrame& frame = decoded.frames[k];
        const DecodedGif single = DecodeGif(singles[k]);
        // The byte comparison covered only the first single's colour table; this one holds every
        // single to the same table.
        EXPECT_EQ(decoded.colours, single.colours);
        EXPECT_EQ(frame.delay, delay);
        EXPECT_EQ(frame.disposal, DISPOSE_BACKGROUND);
        EXPECT_EQ(frame.transparent_index, 0);
        EXPECT_EQ(frame.user_input, 0);
        EXPECT_TRUE(frame.pixels == single.pixels) << "the pixels differ from the single's";
    }
}

// Stops at the first pixel that differs. The size check comes first because the loop reads four
// bytes for each pixel of gif.
testing::AssertionResult RgbaShows(const std::vector<std::uint8_t>& rgba, const DecodedGif& gif) {
    if (rgba.size() != 4 * gif.pixels.size())
        return testing::AssertionFailure()
               << rgba.size() << " RGBA bytes for " << gif.pixels.size() << " pixels";
    for (std::size_t i = 0; i < gif.pixels.size(); ++i) {
        const int index = gif.pixels[i];
        const std::uint8_t* pixel = rgba.data() + 4 * i;
        // Without a transparent colour transparent_index is -1, which no index from 0 to 255
        // equals, so every pixel must then be opaque.
        const bool transparent = index == gif.transparent_index;
        // Looked up before transparency is considered, so colours needs an entry for every index
        // in use, the transparent one included.
        const auto& colour = gif.colours[static_cast<std::size_t>(index)];
        const bool same = transparent
                              ? pixel[3] == 0
                              : std::equal(colour.begin(), colour.end(), pixel) && pixel[3] == 255;
        // Position i is turned into column and row: with a width of 10, i = 23 is reported as (3,
        // 2). The unary plus prints the bytes as numbers, not characters.
        if (!same)
            return testing::AssertionFailure()
                   << "pixel (" << i % static_cast<std::size_t>(gif.width) << ", "
                   << i / static_cast<std::size_t>(gif.width) << ") of index " << index
                   << " reads as RGBA " << +pixel[0] << " " << +pixel[1] << " " << +pixel[2] << " "
                   << +pixel[3];
    }
    return testing::AssertionSuccess();
}

}  // namespace testsupport
