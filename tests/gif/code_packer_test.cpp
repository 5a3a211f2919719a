// The code packer driven directly: bit order, sub-block lengths, the
// code-width schedule after each code, and the write check at the end.
#include "gif/code_packer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "gif_test_util.hpp"
#include "support/gif_decode.hpp"
#include "support/test_cases.hpp"

namespace {

using giftest::Bytes;

// A packer as compress starts it, but with maxcode out of reach, so that the
// width never grows unless a test asks.
gif::CodePacker StartPacking(std::FILE* stream, std::int32_t n_bits, std::int32_t EOFCode) {
    return {.g_outfile = stream,
            .g_init_bits = n_bits,
            .n_bits = n_bits,
            .maxcode = gif::maxmaxcode,
            .EOFCode = EOFCode};
}

constexpr std::int32_t NextCode = 258;  // free_ent as the codes go out

Bytes Pack(const std::vector<std::int32_t>& codes, std::int32_t n_bits) {
    giftest::MemorySink sink;
    gif::CodePacker packer = StartPacking(sink.stream(), n_bits, codes.back());
    for (const std::int32_t code : codes) gif::output(packer, code, NextCode);
    EXPECT_FALSE(packer.write_failed);
    return sink.Bytes();
}

TEST(Output, PacksCodesLeastSignificantBitFirst) {
    // 0xABC, then 0x123 from bit 12, then the end code 0x101 from bit 24:
    // 0x1_0112_3ABC, 36 bits, the last byte holding 4 bits
    EXPECT_EQ(Pack({0xABC, 0x123, 0x101}, 12), (Bytes{0x05, 0xBC, 0x3A, 0x12, 0x01, 0x01}));
    // three-bit codes 4, 0, 1, 5: 100 000 001 101 from the low end gives 0x0A44
    EXPECT_EQ(Pack({4, 0, 1, 5}, 3), (Bytes{0x02, 0x44, 0x0A}));
}

struct BlockCase {
    const char* name;
    std::int32_t n_bits;
    std::size_t code_count;  // the last one is the end code
    std::vector<std::size_t> block_lengths;
};

const BlockCase BlockCases[] = {
    {"NineBitCodesEndingOnAByte", 9, 8, {9}},  // 72 bits: no byte for the end
    {"NineBitCodesOneBitOver", 9, 9, {11}},    // 81 bits: 10 bytes and one bit
    {"OneByteShortOfABlock", 8, 253, {253}},
    {"ExactlyOneBlock", 8, 254, {254}},  // written by char_out, not the final flush
    {"OneByteOverABlock", 8, 255, {254, 1}},
    {"TwoBlocksAndOneByte", 8, 509, {254, 254, 1}},
};

class SubBlocks : public testing::TestWithParam<BlockCase> {};

TEST_P(SubBlocks, HoldUpTo254BytesEach) {
    const BlockCase& c = GetParam();
    std::vector<std::int32_t> codes(c.code_count);
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<std::int32_t>(i % 200);
    codes.back() = 255;
    Bytes written = Pack(codes, c.n_bits);
    written.push_back(0);

    std::size_t end = 0;
    const auto blocks = testsupport::ReadSubBlocks(written, 0, &end);
    EXPECT_EQ(end, written.size());
    std::vector<std::size_t> lengths;
    for (const auto& block : blocks) lengths.push_back(block.size());
    EXPECT_EQ(lengths, c.block_lengths);
    if (c.n_bits == 8) {
        // 8-bit codes are the bytes themselves
        const auto data = testsupport::JoinSubBlocks(written, 0);
        EXPECT_EQ(std::vector<std::int32_t>(data.begin(), data.end()), codes);
    }
}

INSTANTIATE_TEST_SUITE_P(CodePacker, SubBlocks, testing::ValuesIn(BlockCases),
                         testsupport::CaseName<BlockCase>);

struct WidthCase {
    const char* name;
    std::int32_t n_bits, maxcode, free_ent, clear_flg;
    std::int32_t next_n_bits, next_maxcode;
};

constexpr WidthCase WidthCases[] = {
    {"StaysWhileTheNextCodeFits", 9, 511, 511, 0, 9, 511},
    {"GrowsOnceTheNextCodeIs512", 9, 511, 512, 0, 10, 1023},
    {"GrowsTo11At1024", 10, 1023, 1024, 0, 11, 2047},
    {"At12BitsMaxcodeIsOutOfReach", 11, 2047, 2048, 0, 12, 4096},
    {"StaysAt12WithAFullTable", 12, 4096, 4096, 0, 12, 4096},
    {"AClearCodeReturnsToTheInitialWidth", 12, 4096, 258, 1, 9, 511},
};

class WidthSchedule : public testing::TestWithParam<WidthCase> {};

TEST_P(WidthSchedule, FollowsEachCode) {
    const WidthCase& c = GetParam();
    giftest::MemorySink sink;
    gif::CodePacker packer = StartPacking(sink.stream(), 9, 257);
    packer.n_bits = c.n_bits;
    packer.maxcode = c.maxcode;
    packer.clear_flg = c.clear_flg;
    gif::output(packer, 256, c.free_ent);
    EXPECT_EQ(packer.n_bits, c.next_n_bits);
    EXPECT_EQ(packer.maxcode, c.next_maxcode);
    EXPECT_EQ(packer.clear_flg, 0);
    EXPECT_EQ(packer.cur_bits, c.n_bits % 8);  // the code went out at the old width
}

INSTANTIATE_TEST_SUITE_P(CodePacker, WidthSchedule, testing::ValuesIn(WidthCases),
                         testsupport::CaseName<WidthCase>);

TEST(Output, RecordsAFailedWriteAfterTheEndCodeSilently) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    gif::CodePacker packer = StartPacking(full, 9, 257);
    testing::internal::CaptureStderr();
    gif::output(packer, 256, NextCode);
    gif::output(packer, 1, NextCode);
    EXPECT_FALSE(packer.write_failed);  // nothing is checked before the end
    gif::output(packer, 257, NextCode);
    EXPECT_TRUE(packer.write_failed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::fclose(full);
}

}  // namespace
