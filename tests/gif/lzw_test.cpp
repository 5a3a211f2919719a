// The compressor fed from a fixed pixel vector: exact bytes of small rasters,
// the key-0 rule of the hash probe, and the code widths and table clears of
// long rasters, read back with the independent code reader.
#include "gif/lzw.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gif_test_util.hpp"
#include "support/gif_decode.hpp"
#include "support/test_cases.hpp"

namespace {

using giftest::Bytes;

constexpr int ClearCode8 = 256;  // clear code at 8 bits per pixel
constexpr int EOFCode8 = 257;

Bytes Compress(const std::vector<std::int32_t>& pixels, std::int32_t init_bits) {
    giftest::PixelFeed feed{pixels};
    giftest::MemorySink sink;
    const auto lzw = std::make_unique<gif::LzwState>();
    gif::compress(*lzw, init_bits, sink.stream(), feed.Source());
    EXPECT_FALSE(lzw->Packer.write_failed);
    EXPECT_EQ(feed.next, pixels.size());
    return sink.Bytes();
}

testsupport::LzwStream ReadBack(Bytes blocks, int min_code_size) {
    blocks.push_back(0);  // the block terminator that GIFEncode adds
    return testsupport::ReadLzwStream(testsupport::JoinSubBlocks(blocks, 0), min_code_size);
}

std::vector<int> CodesOf(const testsupport::LzwStream& stream) {
    std::vector<int> codes;
    for (const auto& c : stream.codes) codes.push_back(c.code);
    return codes;
}

std::vector<std::int32_t> RandomPixels(std::size_t count, unsigned seed) {
    std::mt19937 engine(seed);
    std::vector<std::int32_t> pixels(count);
    for (auto& p : pixels) p = static_cast<std::int32_t>(engine() % 256);
    return pixels;
}

struct Example {
    std::string name;
    std::int32_t init_bits;
    std::vector<std::int32_t> pixels;
    std::vector<int> codes;
    Bytes bytes;  // the data sub-blocks; empty where only the codes are pinned
};

const Example Examples[] = {
    // one pixel: clear, the pixel, end, all 9 bits
    {"OnePixel", 9, {1}, {256, 1, 257}, {0x04, 0x00, 0x03, 0x04, 0x04}},
    // the pair 0 0 becomes 258 at the second pixel; pixels 2 and 3 go out as 258
    {"FourZeros",
     9,
     {0, 0, 0, 0},
     {256, 0, 258, 0, 257},
     {0x06, 0x00, 0x01, 0x08, 0x04, 0x10, 0x10}},
    // no string repeats: every pixel is a code of its own
    {"ZeroOneTwoThree",
     9,
     {0, 1, 2, 3},
     {256, 0, 1, 2, 3, 257},
     {0x07, 0x00, 0x01, 0x04, 0x10, 0x30, 0x20, 0x20}},
    // 1 bit per pixel: initial width 3, clear 4, end 5
    {"OneBitPerPixel", 3, {0, 1}, {4, 0, 1, 5}, {0x02, 0x44, 0x0A}},
    // 0 0 takes slot 0 with key 0; 16 1 also starts at slot 0, finds it
    // occupied and probes on, so the last 0 0 is still found as code 258
    {"KeyZeroAtTheFirstSlotIsOccupied", 9, {0, 0, 16, 1, 0, 0}, {256, 0, 0, 16, 1, 258, 257}, {}},
    // 16 1 takes slot 0, 0 0 probes to slot 5002 with key 0, 32 2 probes to
    // 5002 and overwrites it, so the last 0 0 is not found and goes out as two zeros
    {"KeyZeroMetWhileProbingIsOverwritten",
     9,
     {16, 1, 0, 0, 32, 2, 0, 0},
     {256, 16, 1, 0, 0, 32, 2, 0, 0, 257},
     {}},
};

class CompressExample : public testing::TestWithParam<Example> {};

TEST_P(CompressExample, GivesTheExpectedCodesAndDecodesBack) {
    const Example& example = GetParam();
    const Bytes blocks = Compress(example.pixels, example.init_bits);
    if (!example.bytes.empty()) {
        EXPECT_EQ(blocks, example.bytes);
    }
    const auto stream = ReadBack(blocks, example.init_bits - 1);
    EXPECT_EQ(CodesOf(stream), example.codes);
    EXPECT_EQ(std::vector<std::int32_t>(stream.pixels.begin(), stream.pixels.end()),
              example.pixels);
}

INSTANTIATE_TEST_SUITE_P(Lzw, CompressExample, testing::ValuesIn(Examples),
                         testsupport::CaseName<Example>);

// Counting the codes after each clear code: where each width begins.
struct WidthRun {
    std::size_t first, last;
    int width;
};
constexpr WidthRun Schedule[] = {{1, 255, 9}, {256, 767, 10}, {768, 1791, 11}, {1792, 3839, 12}};
constexpr std::size_t ClearPosition = 3840;  // the 3839th code met the full table

TEST(Compress, WidensCodesAndClearsTheFullTableOnALongRaster) {
    const auto pixels = RandomPixels(60000, 7);
    const auto stream = ReadBack(Compress(pixels, 9), 8);
    ASSERT_EQ(std::vector<std::int32_t>(stream.pixels.begin(), stream.pixels.end()), pixels);

    const auto& codes = stream.codes;
    std::size_t clears = 0;
    for (std::size_t start = 0; start + ClearPosition < codes.size(); start += ClearPosition) {
        SCOPED_TRACE("codes after the clear at " + std::to_string(start));
        ASSERT_EQ(codes[start].code, ClearCode8);
        for (const WidthRun& run : Schedule)
            for (std::size_t k = run.first; k <= run.last; ++k)
                ASSERT_EQ(codes[start + k].width, run.width) << "code " << k;
        EXPECT_EQ(codes[start + ClearPosition].code, ClearCode8);
        EXPECT_EQ(codes[start + ClearPosition].width, 12);
        ++clears;
    }
    EXPECT_GE(clears, 2u);
    EXPECT_EQ(codes.back().code, EOFCode8);
}

// The longest prefix of a random raster that ends with the pixel which met
// the full table, and the position of that table clear among the codes.
struct EndsAtClear {
    std::vector<std::int32_t> pixels;
    std::size_t clear_index;
};

EndsAtClear RasterEndingAtAClear() {
    auto pixels = RandomPixels(10000, 11);
    const auto stream = ReadBack(Compress(pixels, 9), 8);
    const auto& codes = stream.codes;
    for (std::size_t i = 1; i < codes.size(); ++i) {
        if (codes[i].code != ClearCode8) continue;
        pixels.resize(codes[i].offset + 1);
        return {pixels, i};
    }
    ADD_FAILURE() << "no clear in the raster";
    return {};
}

TEST(Compress, WritesThePendingPixelEvenRightAfterAClear) {
    const EndsAtClear raster = RasterEndingAtAClear();
    const auto stream = ReadBack(Compress(raster.pixels, 9), 8);
    const auto& codes = stream.codes;
    ASSERT_EQ(codes.size(), raster.clear_index + 3);
    EXPECT_EQ(codes[raster.clear_index].code, ClearCode8);
    EXPECT_EQ(codes[raster.clear_index].width, 12);
    EXPECT_EQ(codes[raster.clear_index + 1].code, raster.pixels.back());
    EXPECT_EQ(codes[raster.clear_index + 1].width, 9);
    EXPECT_EQ(codes.back().code, EOFCode8);
}

TEST(Compress, AssignsCode258FirstAfterAClear) {
    EndsAtClear raster = RasterEndingAtAClear();
    const std::int32_t p = raster.pixels.back();
    const std::int32_t q = (p + 1) % 256;
    // p q is entered as 258 and comes back as one code; q p is entered as 259
    raster.pixels.insert(raster.pixels.end(), {q, p, q});
    const std::vector<int> codes = CodesOf(ReadBack(Compress(raster.pixels, 9), 8));
    const std::vector<int> tail(codes.begin() + static_cast<std::ptrdiff_t>(raster.clear_index),
                                codes.end());
    EXPECT_EQ(tail, (std::vector<int>{ClearCode8, p, q, 258, EOFCode8}));
}

}  // namespace
