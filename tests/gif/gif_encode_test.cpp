// Whole files from GIFEncode: the bytes of every block at their places,
// comment texts, flags, write errors, memory shortage, and round trips
// through giflib.
#include "gif/gif_encode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "gif_test_util.hpp"
#include "support/gif_decode.hpp"
#include "support/run_program.hpp"
#include "support/test_cases.hpp"

namespace {

using world::Result;
using giftest::Bytes;
using giftest::Palette;
using giftest::TestPalette;

// The defaults form a complete one-pixel picture of colour 0, so a test names only the fields it
// cares about. The raster must hold width times height values, and designated initialisers must
// follow the order of the fields here.
struct Picture {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::int32_t interlace = 0;
    std::int32_t bits_per_pixel = 8;
    std::vector<std::int32_t> raster = {0};  // row-major, top row first
    // A flag, not a colour: transparent_index counts only when this is nonzero.
    unsigned char transparent = 0;
    unsigned char transparent_index = 0;
    std::int32_t background = 0;
    std::string info = "Seed 1";  // the parameter text
};

// The encoder takes its pixels one after another from a source, so the rows of an interlaced
// picture have to be put in pass order before they are fed.
std::vector<std::int32_t> InStoredOrder(const Picture& p) {
    return giftest::InStoredOrder(p.raster, p.width, p.height, p.interlace != 0);
}

class GifFile : public testing::Test {
protected:
    // Returns the encoder's result unjudged and leaves the stream to the caller, which is what the
    // failure tests need. The feed is a local that lives until GIFEncode has returned, so the
    // source can draw on it throughout the call.
    static world::Result Write(const Picture& p, std::FILE* stream,
                             const Palette& palette = TestPalette()) {
        giftest::PixelFeed feed{InStoredOrder(p)};
        return gif::GIFEncode(stream, p.width, p.height, p.interlace, p.background,
                              p.bits_per_pixel, palette.red.data(), palette.green.data(),
                              palette.blue.data(), p.transparent, p.transparent_index,
                              p.info.c_str(), feed.Source());
    }

    // For tests that need a good file: anything but Done is reported, yet the bytes are still
    // returned because the check does not stop the test.
    static Bytes Encode(const Picture& p, const Palette& palette = TestPalette()) {
        giftest::MemorySink sink;
        EXPECT_EQ(Write(p, sink.stream(), palette), world::Result::Done);
        return sink.Bytes();
    }
};

// Nothing is clamped: offset plus count must not pass the end of the bytes.
Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(offset),
            bytes.begin() + static_cast<std::ptrdiff_t>(offset + count)};
}

// Offset just past the comment extension that starts at offset.
std::size_t SkipComment(const Bytes& bytes, std::size_t offset) {
    // EXPECT is used because ASSERT can't be used in a function that returns a value. The two
    // label bytes are skipped, then the sub-blocks are walked up to and including their zero
    // terminator.
    EXPECT_EQ(Slice(bytes, offset, 2), (Bytes{0x21, 0xFE}));
    std::size_t end = 0;
    testsupport::ReadSubBlocks(bytes, offset + 2, &end);
    return end;
}

// Both sides need two bytes, low byte first: 640 is 0x0280 and becomes 80 02, 480 is 0x01E0 and
// becomes E0 01.
TEST_F(GifFile, Starts640By480WithTheScreenDescriptor) {
    Picture p{.width = 640, .height = 480};
    p.raster.assign(640 * 480, 5);
    const Bytes expected = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61,  // "GIF89a"
        0x80, 0x02, 0xE0, 0x01,              // 640 by 480
        0xF7,                                // colour table, 8-bit resolution, 256 entries
        0x00, 0x00,                          // background colour 0, no aspect ratio
    };
    EXPECT_EQ(Slice(Encode(p), 0, 13), expected);
}

// The background and two palette values do not fit in a byte, which shows that just their low
// bytes reach the file. The comment's fixed texts are checked by length here, and everything
// around them byte by byte.
TEST_F(GifFile, LaysOutEveryBlockOfASmallImage) {
    // 2 x 2 pixels at 1 bit, no transparency, rows top to bottom
    const Picture p{.width = 2,
                    .height = 2,
                    .bits_per_pixel = 1,
                    .raster = {0, 1, 1, 0},
                    .background = 0x101,
                    .info = "x"};
    // At one bit per pixel the file holds two colours, so the remaining zero entries must not
    // appear in it.
    Palette palette{};
    palette.red = {0x12, 0x1AB};
    palette.green = {0x34, 0xCD};
    palette.blue = {0x56, -1};
    const Bytes bytes = Encode(p, palette);

    const Bytes head = {
        'G', 'I', 'F', '8', '9', 'a',  // signature and version
        0x02, 0x00, 0x02, 0x00,        // screen 2 by 2
        0x80,                          // global colour table of 2 entries, 1-bit resolution
        0x01,                          // background: low byte of 0x101
        0x00,                          // pixel aspect ratio
        0x12, 0x34, 0x56,              // colour 0
        0xAB, 0xCD, 0xFF,              // colour 1: low bytes of 0x1AB and -1
        0x21, 0xFE,                    // comment extension
    };
    ASSERT_EQ(Slice(bytes, 0, head.size()), head);

    // The head ends with the comment label, so its size is also the offset of the first sub-block.
    std::size_t after_comment = 0;
    const auto comment = testsupport::ReadSubBlocks(bytes, head.size(), &after_comment);
    ASSERT_EQ(comment.size(), 4u);
    EXPECT_EQ(comment[0].size(), 218u);
    EXPECT_EQ(comment[1].size(), 206u);
    EXPECT_EQ(std::string(comment[3].begin(), comment[3].end()), "x");

    const Bytes tail = {
        0x2C,                    // image separator: no graphic control extension
        0x00, 0x00, 0x00, 0x00,  // left and top
        0x02, 0x00, 0x02, 0x00,  // 2 by 2
        0x00,                    // not interlaced, no local colour table
        0x02,                    // LZW minimum code size, never below 2
        // codes 4 0 1 1 at 3 bits, then 0 5 at 4 bits (free_ent passed 7 at the
        // second 1): 0x50244 in 20 bits
        0x03, 0x44, 0x02, 0x05,
        0x00,  // block terminator
        0x3B,  // trailer
    };
    // The slice runs to the end of the file, so a stray byte after the trailer fails too.
    EXPECT_EQ(Slice(bytes, after_comment, bytes.size() - after_comment), tail);
}

struct DepthCase {
    const char* name;
    std::int32_t bits_per_pixel;
    // 0x80 marks a global table, and depth minus one stands in bits 4 to 6 and again in bits 0 to
    // 2. For depth 3 that is 0x80 + 0x20 + 0x02 = 0xA2.
    unsigned char packed;  // logical screen descriptor packed fields
    // Three bytes for each of 2^depth colours: depth 3 gives 3 x 8 = 24.
    std::size_t colour_table_bytes;
    unsigned char min_code_size;
};

constexpr DepthCase DepthCases[] = {
    {"OneBit", 1, 0x80, 6, 2},      // 1 0 0 0 . 0 0 0; code size raised to 2
    {"TwoBits", 2, 0x91, 12, 2},    // 1 0 0 1 . 0 0 1
    {"ThreeBits", 3, 0xA2, 24, 3},  // 1 0 1 0 . 0 1 0
    {"EightBits", 8, 0xF7, 768, 8},
};

class GifDepth : public GifFile, public testing::WithParamInterface<DepthCase> {};

// The row 1, 0, 1 is valid at every depth, so one picture serves all cases and only the depth
// changes.
TEST_P(GifDepth, SizesTheColourTableAndTheCodes) {
    const DepthCase& c = GetParam();
    const Bytes bytes =
        Encode({.width = 3, .height = 1, .bits_per_pixel = c.bits_per_pixel, .raster = {1, 0, 1}});
    EXPECT_EQ(bytes[10], c.packed);
    // The signature takes 6 bytes and the screen descriptor 7, so the colour table starts at 13
    // and the comment follows it.
    const std::size_t descriptor = SkipComment(bytes, 13 + c.colour_table_bytes);
    ASSERT_EQ(bytes[descriptor], 0x2C);
    // The image descriptor is 10 bytes long with its separator, which puts the code size right
    // behind it.
    EXPECT_EQ(bytes[descriptor + 10], c.min_code_size);

    const auto decoded = testsupport::DecodeGif(bytes);
    EXPECT_EQ(decoded.colour_table_size, 1 << c.bits_per_pixel);
    EXPECT_EQ(decoded.colours[1], (std::array<std::uint8_t, 3>{1, 254, 37}));
    EXPECT_EQ(decoded.pixels, (std::vector<std::uint8_t>{1, 0, 1}));
}

INSTANTIATE_TEST_SUITE_P(GifFile, GifDepth, testing::ValuesIn(DepthCases),
                         testsupport::CaseName<DepthCase>);

// Each length includes the newline, so an empty line counts 1. Text after the last newline is left
// out: "ab\n\nc" gives 3 and 1.
std::vector<std::size_t> LineLengths(const std::string& text) {
    std::vector<std::size_t> lengths;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t newline = text.find('\n', start);
        if (newline == std::string::npos) break;
        lengths.push_back(newline + 1 - start);
        start = newline + 1;
    }
    return lengths;
}

// The 488 bytes checked at the end are 2 for the label, 1 + 218, 1 + 206 and 1 + 57 for the three
// fixed blocks, 1 for the length of the parameter text and 1 for the terminator.
TEST_F(GifFile, WritesTheCommentAsFourSubBlocks) {
    const std::string info = "Seed 42\nHeight 256\nIterations 1000\nWater 65% Ice 10%";
    const Bytes bytes = Encode({.info = info});
    const auto comment = testsupport::DecodeGif(bytes).comment_blocks;
    ASSERT_EQ(comment.size(), 4u);
    // a credit paragraph of three lines and an empty one, then a one-line
    // distribution paragraph and an empty line
    EXPECT_EQ(LineLengths(comment[0]), (std::vector<std::size_t>{51, 77, 89, 1}));
    EXPECT_EQ(comment[0].size(), 218u);
    EXPECT_EQ(LineLengths(comment[1]), (std::vector<std::size_t>{205, 1}));
    EXPECT_EQ(comment[1].size(), 206u);
    EXPECT_EQ(comment[2], "The following parameters were used to create this image:\n");
    EXPECT_EQ(comment[3], info);
    // the comment extension takes 488 bytes besides the parameter text
    EXPECT_EQ(SkipComment(bytes, 781), 781 + 488 + info.size());
}

class CommentCut : public GifFile, public testing::WithParamInterface<std::size_t> {};

// A sub-block states its length in one byte, so 255 is the most it can hold. Longer text is cut,
// not continued: with 511 characters there must still be four blocks, not a fifth with the rest.
TEST_P(CommentCut, KeepsTheFirst255Characters) {
    std::string info;
    // The running alphabet makes a cut at the wrong end visible, which a repeated single letter
    // would not.
    for (std::size_t i = 0; i < GetParam(); ++i) info += static_cast<char>('a' + i % 26);
    const auto comment = testsupport::DecodeGif(Encode({.info = info})).comment_blocks;
    ASSERT_EQ(comment.size(), 4u);
    EXPECT_EQ(comment[3], info.substr(0, 255));
}

// The lengths lie on both sides of the limit; 256 loses exactly one character.
INSTANTIATE_TEST_SUITE_P(GifFile, CommentCut, testing::Values(1, 254, 255, 256, 511));

TEST_F(GifFile, MarksTheTransparentColourInAGraphicControlExtension) {
    const Bytes bytes = Encode({.transparent = 1, .transparent_index = 7});
    // With 8 bits per pixel the comment starts at 781: 13 bytes of header and 256 x 3 of colour
    // table.
    const std::size_t after_comment = SkipComment(bytes, 781);
    const Bytes expected = {
        0x21, 0xF9,  // graphic control extension
        0x04,        // block size
        0x01,        // no disposal, no user input, transparent colour given
        0x00, 0x00,  // no delay
        0x07,        // transparent colour index
        0x00,        // block terminator
        0x2C,        // image separator
    };
    EXPECT_EQ(Slice(bytes, after_comment, expected.size()), expected);
    // The decoder reports -1 when no transparent colour is given, which the default picture on the
    // next line confirms.
    EXPECT_EQ(testsupport::DecodeGif(bytes).transparent_index, 7);
    EXPECT_EQ(testsupport::DecodeGif(Encode({})).transparent_index, -1);
}

TEST_F(GifFile, StoresInterlacedRowsInPassOrder) {
    // ten rows, each of its own colour: passes hold rows 0 8, 4, 2 6, 1 3 5 7 9
    Picture p{.width = 3, .height = 10, .interlace = 1};
    p.raster.clear();
    // Row y is three pixels of colour 10 + y, so a colour names its row: 18 is row 8.
    for (std::int32_t y = 0; y < 10; ++y) p.raster.insert(p.raster.end(), 3, 10 + y);
    const Bytes bytes = Encode(p);

    const std::size_t descriptor = SkipComment(bytes, 781);
    // Byte 9 of the image descriptor holds its flags; 0x40 alone means interlaced without a local
    // colour table.
    EXPECT_EQ(bytes[descriptor + 9], 0x40);
    // DecodeGif puts the rows back in display order, so the stored order has to be read from the
    // LZW data itself. That data starts 11 bytes on, after the descriptor's 10 and the code size.
    const auto stored =
        testsupport::ReadLzwStream(testsupport::JoinSubBlocks(bytes, descriptor + 11), 8).pixels;
    std::vector<std::uint8_t> first_of_each_row;
    // Rows are three pixels wide, so every third pixel begins a row.
    for (std::size_t i = 0; i < stored.size(); i += 3) first_of_each_row.push_back(stored[i]);
    EXPECT_EQ(first_of_each_row,
              (std::vector<std::uint8_t>{10, 18, 14, 12, 16, 11, 13, 15, 17, 19}));

    // Decoding the same bytes must undo the pass order and give the raster back from the top row
    // down.
    const auto decoded = testsupport::DecodeGif(bytes);
    EXPECT_TRUE(decoded.interlaced);
    EXPECT_EQ(std::vector<std::int32_t>(decoded.pixels.begin(), decoded.pixels.end()), p.raster);
}

// A stream that takes limit bytes and fails every write after that.
struct FailingDevice {
    std::size_t limit;
    // Counts only accepted bytes, so after a flush it can be compared with the size of a file.
    std::size_t written = 0;
};

// The stream keeps a pointer to the device, so the device must outlive it. The result can be null,
// which callers check before use.
std::FILE* OpenFailing(FailingDevice& device) {
    cookie_io_functions_t io{};
    io.write = [](void* cookie, const char*, std::size_t size) -> ssize_t {
        auto* d = static_cast<FailingDevice*>(cookie);
        // A write that would cross the limit is refused whole and leaves the count alone: with a
        // limit of 100 and 64 bytes taken, another 64 are refused and the count stays 64.
        if (d->written + size > d->limit) return -1;
        d->written += size;
        return static_cast<ssize_t>(size);
    };
    std::FILE* stream = fopencookie(&device, "wb", io);
    // a small buffer, so that a failure shows near the byte where it happens
    if (stream != nullptr) std::setvbuf(stream, nullptr, _IOFBF, 64);
    return stream;
}

constexpr std::size_t NoLimit = SIZE_MAX;

// 100 x 100 interlaced random pixels: several sub-blocks and table clears.
Picture NoisyPicture() {
    // The generator has a fixed seed, so each call returns the same picture. The tests depend on
    // this: they encode it once to learn the file size and again to the stream under test.
    Picture p{.width = 100, .height = 100, .interlace = 1};
    p.raster.assign(100 * 100, 0);
    std::mt19937 engine(3);
    for (auto& pixel : p.raster) pixel = static_cast<std::int32_t>(engine() % 256);
    return p;
}

struct FailureCase {
    const char* name;
    std::size_t accepted;   // bytes the stream takes before its writes fail
    // The distance from the end is used where the absolute offset depends on how well the pixels
    // compress.
    bool counted_from_end;  // accepted is the number of bytes short of the whole file
};

// With this picture the colour table spans bytes 13 to 780 and the image data begins at 1286, so
// limits of 100 and 5000 fall in the parts their names give.
constexpr FailureCase FailureCases[] = {
    {"FromTheFirstByte", 0, false},
    {"InTheColourTable", 100, false},
    {"InTheImageData", 5000, false},
    // after the check at the end of the data: found by the one after the trailer
    {"OnlyAtTheTerminatorAndTrailer", 2, true},
    {"OnlyAtTheTrailer", 1, true},
};

class WriteFailure : public GifFile, public testing::WithParamInterface<FailureCase> {};

// Wherever the stream starts to fail, the caller must learn of it from the result alone, with
// nothing on standard error.
TEST_P(WriteFailure, IsReturnedWithoutAWord) {
    const FailureCase& c = GetParam();
    const Picture p = NoisyPicture();
    // The complete file is made first, since the cases counted from the end need its size.
    const std::size_t size = Encode(p).size();

    FailingDevice device{c.counted_from_end ? size - c.accepted : c.accepted};
    std::FILE* stream = OpenFailing(device);
    ASSERT_NE(stream, nullptr);
    // Capture covers the encoder call only and ends where the text is fetched.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Write(p, stream), world::Result::WriteError);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::fclose(stream);
}

INSTANTIATE_TEST_SUITE_P(GifFile, WriteFailure, testing::ValuesIn(FailureCases),
                         testsupport::CaseName<FailureCase>);

// The default picture makes a file small enough that it may sit in the stdio buffer to the end, so
// the error may first show when the stream is flushed.
TEST_F(GifFile, ReturnsAWriteErrorOnAFullDevice) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(Write({}, full), world::Result::WriteError);
    std::fclose(full);
}

TEST_F(GifFile, FlushesEveryByteAndLeavesTheStreamOpen) {
    const Picture p = NoisyPicture();
    const std::size_t size = Encode(p).size();
    // This device refuses nothing and serves as a counter of the bytes that have left the stdio
    // buffer.
    FailingDevice device{NoLimit};
    std::FILE* stream = OpenFailing(device);
    ASSERT_NE(stream, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Write(p, stream), world::Result::Done);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Compared before the stream is used again or closed, so only a flush by the encoder can have
    // brought the count to the full size.
    EXPECT_EQ(device.written, size);
    // the caller still owns the stream
    EXPECT_NE(std::fputc('!', stream), EOF);
    // Closing pushes out the one extra character, hence size + 1 below.
    EXPECT_EQ(std::fclose(stream), 0);
    EXPECT_EQ(device.written, size + 1);
}

// The compressor has to be obtained before the first byte goes out, or a shortage would leave a
// partial file behind.
TEST_F(GifFile, WritesNothingWhenTheCompressorCannotBeAllocated) {
    giftest::MemorySink sink;
    // Set after the sink exists and directly before the call, so that the encoder's own allocation
    // is the one that fails.
    giftest::FailNextAlignedAllocation = true;
    const world::Result result = Write({}, sink.stream());
    // Had the encoder made no aligned allocation, the switch would still be on and would hit a
    // later test.
    giftest::FailNextAlignedAllocation = false;
    EXPECT_EQ(result, world::Result::OutOfMemory);
    EXPECT_TRUE(sink.Bytes().empty());
}

// The patterns differ in how long the repeated strings get, from hardly any in Random to the whole
// image in Constant.
enum class Pattern { Random, Bands, Checker, Constant };

struct RoundTrip {
    const char* name;
    std::int32_t width, height, interlace, bits_per_pixel;
    Pattern pattern;
};

constexpr RoundTrip RoundTrips[] = {
    {"OnePixel", 1, 1, 1, 8, Pattern::Random},
    {"Checker3x2At1Bit", 3, 2, 0, 1, Pattern::Checker},
    {"ThreeRowsInterlacedAt2Bits", 4, 3, 1, 2, Pattern::Random},  // pass 1 has no row
    {"OneRowInterlacedAt3Bits", 9, 1, 1, 3, Pattern::Bands},      // passes 1 to 3 empty
    {"SevenRowsInterlacedAt4Bits", 5, 7, 1, 4, Pattern::Random},
    {"Odd17x13At5Bits", 17, 13, 1, 5, Pattern::Random},
    {"Bands64x48At6Bits", 64, 48, 0, 6, Pattern::Bands},
    {"Random200x150At7Bits", 200, 150, 1, 7, Pattern::Random},  // several table clears
    {"Random640x480At8Bits", 640, 480, 0, 8, Pattern::Random},
    {"Constant300x200", 300, 200, 1, 8, Pattern::Constant},  // long strings
    {"Bands1024x512", 1024, 512, 1, 8, Pattern::Bands},      // the largest map
};

// The seed comes from the size, so a case has the same pixels on every run: 17 x 13 uses 17013.
// The raster is row-major from the top; Write arranges it for interlacing.
std::vector<std::int32_t> MakeRaster(const RoundTrip& c) {
    std::mt19937 engine(static_cast<unsigned>(c.width * 1000 + c.height));
    const std::int32_t colours = 1 << c.bits_per_pixel;
    std::vector<std::int32_t> raster;
    for (std::int32_t y = 0; y < c.height; ++y) {
        for (std::int32_t x = 0; x < c.width; ++x) {
            std::int32_t v = 0;
            switch (c.pattern) {
                case Pattern::Random:
                    v = static_cast<std::int32_t>(engine() % 256u);
                    break;
                case Pattern::Bands:
                    // Blocks of 7 by 5 pixels in colours 1 to 48, stepping along both axes: the
                    // pixel at x = 7, y = 5 gets 1 + (1 + 1) = 3.
                    v = 1 + (x / 7 + y / 5) % 48;
                    break;
                case Pattern::Checker:
                    v = (x + y) % 2;
                    break;
                case Pattern::Constant:
                    v = 200;
                    break;
            }
            // Colours are reduced to what the depth can express, since a larger value could not
            // come back unchanged. At 3 bits, band colour 9 becomes 1.
            raster.push_back(v % colours);
        }
    }
    return raster;
}

class GifRoundTrip : public GifFile, public testing::WithParamInterface<RoundTrip> {};

// Transparency is switched on with the default index 0, so the graphic control extension is part
// of every round trip, and index 0 must not be mistaken for none.
TEST_P(GifRoundTrip, DecodesPixelForPixel) {
    const RoundTrip& c = GetParam();
    const Picture p{.width = c.width,
                    .height = c.height,
                    .interlace = c.interlace,
                    .bits_per_pixel = c.bits_per_pixel,
                    .raster = MakeRaster(c),
                    .transparent = 1};
    const auto decoded = testsupport::DecodeGif(Encode(p));
    EXPECT_EQ(decoded.width, c.width);
    EXPECT_EQ(decoded.height, c.height);
    EXPECT_EQ(decoded.interlaced, c.interlace != 0);
    EXPECT_EQ(decoded.transparent_index, 0);
    // This must hold before the loop, which uses the table's indices on the test palette.
    ASSERT_EQ(decoded.colour_table_size, 1 << c.bits_per_pixel);
    const Palette palette = TestPalette();
    for (std::size_t i = 0; i < decoded.colours.size(); ++i) {
        // The expected values stay 32 bits wide, so the comparison does not hide a difference by
        // narrowing them.
        const std::array<std::int32_t, 3> entry = {palette.red[i], palette.green[i],
                                                   palette.blue[i]};
        ASSERT_TRUE(std::equal(entry.begin(), entry.end(), decoded.colours[i].begin())) << i;
    }
    // The sizes have to agree first: the comparison below runs for the length of the decoded
    // pixels and would read past a shorter raster.
    ASSERT_EQ(decoded.pixels.size(), p.raster.size());
    EXPECT_TRUE(std::equal(decoded.pixels.begin(), decoded.pixels.end(), p.raster.begin()));
}

INSTANTIATE_TEST_SUITE_P(GifFile, GifRoundTrip, testing::ValuesIn(RoundTrips),
                         testsupport::CaseName<RoundTrip>);

}  // namespace

namespace {

// Images the program wrote, listed in scripts/make-gallery.
struct GalleryImage {
    const char* name;
    const char* file;  // in docs/gallery, without .gif
};

constexpr GalleryImage GalleryImages[] = {
    {"Square", "square"},                   // a 384 x 192 map
    {"Mercator", "mercator"},               // a taller map
    {"Spherical", "spherical"},             // a disc with a transparent background
    {"TwoColours", "colours-two"},          // long strings
    {"Iterations5000", "iterations-5000"},  // fine detail: short strings, frequent clears
};

class GalleryFile : public GifFile, public testing::WithParamInterface<GalleryImage> {};

// Equal pixels would not be enough here. Another choice of codes or another moment for a table
// clear decodes to the same image, but changes the bytes and fails this test.
TEST_P(GalleryFile, IsWrittenAgainByteForByteFromItsPixels) {
    const std::string path =
        std::string(BRENMOOR_SOURCE_DIR) + "/docs/gallery/" + GetParam().file + ".gif";
    const Bytes file = testsupport::ReadFileBytes(path);
    // The path is printed because an empty result says nothing about which file was wanted.
    ASSERT_FALSE(file.empty()) << path;
    const testsupport::DecodedGif decoded = testsupport::DecodeGif(file);
    // The picture below keeps the default of 8 bits per pixel, which fits only a table of 256
    // colours.
    ASSERT_EQ(decoded.colours.size(), 256u);
    // The fourth block is taken as the parameter text below; the other three must come out of the
    // encoder unchanged.
    ASSERT_EQ(decoded.comment_blocks.size(), 4u);

    Palette palette{};
    for (std::size_t i = 0; i < decoded.colours.size(); ++i) {
        palette.red[i] = decoded.colours[i][0];
        palette.green[i] = decoded.colours[i][1];
        palette.blue[i] = decoded.colours[i][2];
    }
    // Everything that varies is taken from the decoded file. Without transparency the index is -1,
    // so the flag becomes 0 and the converted index, 255, has no effect. Pixels arrive in display
    // order, and Write restores the pass order if the file was interlaced.
    const Picture p{.width = decoded.width,
                    .height = decoded.height,
                    .interlace = decoded.interlaced ? 1 : 0,
                    .raster = {decoded.pixels.begin(), decoded.pixels.end()},
                    .transparent = static_cast<unsigned char>(decoded.transparent_index >= 0),
                    .transparent_index = static_cast<unsigned char>(decoded.transparent_index),
                    .background = decoded.background,
                    .info = decoded.comment_blocks[3]};
    EXPECT_EQ(Encode(p, palette), file);
}

INSTANTIATE_TEST_SUITE_P(GifFile, GalleryFile, testing::ValuesIn(GalleryImages),
                         testsupport::CaseName<GalleryImage>);

}  // namespace
