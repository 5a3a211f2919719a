// The real executable fed several hundred random byte streams, now and then
// with a limit on the size of the files it may write: every run ends promptly
// and by itself, either with status 0, nothing on standard error and exactly
// the named file, which giflib reads, or with status 1, a message on standard
// error and no file at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/gif_decode.hpp"
#include "support/run_program.hpp"

namespace {

using Random = std::mt19937_64;

constexpr int Shards = 8;
constexpr int RunsPerShard = 100;
constexpr std::uint64_t GeneratorSeed = 0xb2e2;
constexpr std::chrono::seconds RunTimeout{5};

constexpr std::uint8_t LastColour = 48;
constexpr std::string_view InputEnded = "brenmoor: the input ended before all answers were given\n";
constexpr std::string_view CannotCreate = "brenmoor: cannot create ";
constexpr std::string_view WriteError = "error writing output file";
constexpr std::string_view Saved = " file saved.";

std::int64_t Pick(Random& rng, std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(rng);
}
bool Chance(Random& rng, double p) { return std::bernoulli_distribution(p)(rng); }

template <class T, std::size_t N>
const T& OneOf(Random& rng, const std::array<T, N>& items) {
    return items[static_cast<std::size_t>(Pick(rng, 0, static_cast<std::int64_t>(N) - 1))];
}

std::string Repeat(Random& rng, std::string_view alphabet, std::int64_t length) {
    std::string s;
    for (std::int64_t i = 0; i < length; ++i)
        s += alphabet[static_cast<std::size_t>(
            Pick(rng, 0, static_cast<std::int64_t>(alphabet.size()) - 1))];
    return s;
}

// The digits, now and then after the sign.
std::string WithSign(Random& rng, char sign, const std::string& digits) {
    std::string s;
    if (Chance(rng, 0.3)) s.push_back(sign);
    s += digits;
    return s;
}

// Any byte but '/', so that no name reaches outside the working directory.
std::string RandomBytes(Random& rng) {
    std::string s;
    const std::int64_t length = Pick(rng, 0, 400);
    while (static_cast<std::int64_t>(s.size()) < length) {
        const auto c = static_cast<char>(Pick(rng, 0, 255));
        if (c != '/') s += c;
    }
    return s;
}

// Characters of numbers, signs, blanks and a few others, so that many
// streams get far into the questions.
std::string RandomNumberCharacters(Random& rng) {
    using namespace std::string_view_literals;
    return Repeat(rng, "0123456789       \n\t+-x.\0"sv, Pick(rng, 0, 200));
}

std::string Separator(Random& rng) {
    // now and then nothing, so that two replies run together
    static constexpr std::array<std::string_view, 12> Blanks = {
        " ", " ", " ", " ", "\n", "\n", "\n", "\t", "\r\n", "\v\f", "  \n\t ", ""};
    return std::string(OneOf(rng, Blanks));
}

// A reply that no question takes as it stands.
std::string NoiseToken(Random& rng) {
    using namespace std::string_view_literals;
    // clang-format off
    static constexpr std::array<std::string_view, 16> Rejected = {
        "-1", "513", "5001", "101", "361", "2", "9", "0", "-0", "+", "-", "+-3",
        "2147483648", "-2147483648", "-2147483649", "4294967297"};
    static constexpr std::array<std::string_view, 12> Junk = {
        "seven", "x", "NaN", "inf", "0x1F", "1e3", "3.5", "12abc", "abc12", "--7", "\xff\xfe",
        "\0\0"sv};
    // clang-format on
    switch (Pick(rng, 0, 4)) {
        case 0:
            return std::string(OneOf(rng, Rejected));
        case 1:  // far outside 32 bits
            return WithSign(rng, '-', Repeat(rng, "0123456789", Pick(rng, 11, 60)));
        case 2:
            return std::string(OneOf(rng, Junk));
        case 3:  // longer than any name
            return Repeat(rng, "abcxyz", Pick(rng, 55, 300));
        default:
            return std::string(static_cast<std::size_t>(Pick(rng, 1, 3)), '\0');
    }
}

struct AnswerRange {
    std::int64_t low;
    std::int64_t usual_high;  // most answers: small maps that are quick to make
    std::int64_t high;
};
// The eight numeric questions in order.
constexpr std::array<AnswerRange, 8> AnswerRanges = {{
    {0, 2147483647, 2147483647},  // seed
    {1, 24, 512},                 // map height
    {1, 300, 5000},               // iterations
    {0, 100, 100},                // water
    {0, 100, 100},                // ice
    {0, 360, 360},                // rotation
    {0, 1, 1},                    // colour mode
    {0, 8, 8},                    // projection
}};

// An answer that question q takes; now and then a large one.
std::string Answer(Random& rng, std::size_t q) {
    const AnswerRange& range = AnswerRanges[q];
    const std::int64_t high = Chance(rng, 0.05) ? range.high : range.usual_high;
    return WithSign(rng, '+', std::to_string(Pick(rng, range.low, high)));
}

std::string Name(Random& rng) {
    using namespace std::string_view_literals;
    // clang-format off
    static constexpr std::array<std::string_view, 12> Names = {
        "map", "a", "Out_1", ".", "..", "-", "-5", "123", "x\0tail"sv, "\0lead"sv,
        "\xc3\xa9t\xc3\xa9", "missing/x"};
    // clang-format on
    switch (Pick(rng, 0, 3)) {
        case 0:  // the longest names and just past them
            return std::string(static_cast<std::size_t>(Pick(rng, 58, 61)), 'n');
        default:
            return std::string(OneOf(rng, Names));
    }
}

// The nine answers, each now and then after replies that are asked again,
// with random blanks between them; now and then the stream ends early.
std::string TokenStream(Random& rng) {
    std::string s;
    for (std::size_t q = 0; q <= AnswerRanges.size(); ++q) {
        if (Chance(rng, 0.03)) return s;
        while (Chance(rng, 0.2)) {
            s += NoiseToken(rng);
            s += Separator(rng);
        }
        s += q < AnswerRanges.size() ? Answer(rng, q) : Name(rng);
        s += Separator(rng);
    }
    if (Chance(rng, 0.3)) s += NoiseToken(rng);
    return s;
}

std::string MakeInput(Random& rng) {
    switch (Pick(rng, 0, 3)) {
        case 0:
            return RandomBytes(rng);
        case 1:
            return RandomNumberCharacters(rng);
        default:
            return TokenStream(rng);
    }
}

// The input with every byte outside printable ASCII escaped, for the report.
std::string Escaped(const std::string& input) {
    std::string s;
    for (const char c : input) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            s += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            s += code;
        }
    }
    return s;
}

// The name in the closing message, or empty when there is none.
std::string SavedName(const std::string& out) {
    if (out.size() < Saved.size() || !out.ends_with(Saved)) return {};
    const std::size_t line = out.rfind('\n');
    if (line == std::string::npos) return {};
    return out.substr(line + 1, out.size() - line - 1 - Saved.size());
}

void CheckWrittenFile(const std::string& input, const testsupport::TempDir& dir,
                      const testsupport::ProgramResult& r) {
    EXPECT_EQ(r.err, "");
    const std::string name = SavedName(r.out);
    ASSERT_TRUE(name.ends_with(".gif")) << "closing message: " << Escaped(r.out);
    const std::string base = name.substr(0, name.size() - 4);
    if (base != "brnm") {
        EXPECT_NE(input.find(base), std::string::npos) << "a name that is not in the input";
    }
    ASSERT_EQ(dir.Files(), std::vector<std::string>{name});
    try {
        const testsupport::DecodedGif gif = testsupport::DecodeGifFile(dir / name);
        EXPECT_GT(gif.width, 0);
        EXPECT_GT(gif.height, 0);
        EXPECT_TRUE(
            std::ranges::all_of(gif.pixels, [](std::uint8_t p) { return p <= LastColour; }));
    } catch (const std::exception& e) {
        ADD_FAILURE() << name << " does not decode: " << e.what();
    }
}

void CheckFailure(const testsupport::TempDir& dir, const testsupport::ProgramResult& r) {
    EXPECT_TRUE(r.err == InputEnded || r.err == WriteError ||
                (r.err.starts_with(CannotCreate) && r.err.ends_with("\n")))
        << "standard error: " << Escaped(r.err);
    EXPECT_EQ(r.out.find(Saved), std::string::npos);
    EXPECT_EQ(dir.Files(), std::vector<std::string>{});
}

class RandomInput : public testing::TestWithParam<int> {};

TEST_P(RandomInput, EndsWithTheNamedFileOrAMessage) {
    Random rng(GeneratorSeed + static_cast<std::uint64_t>(GetParam()));
    for (int run = 0; run < RunsPerShard; ++run) {
        const std::string input = MakeInput(rng);
        testsupport::RunOptions options;
        options.timeout = RunTimeout;
        // now and then a disk that fills up before the file is complete
        if (Chance(rng, 0.1)) options.file_size_limit = Pick(rng, 0, 4000);
        SCOPED_TRACE("input \"" + Escaped(input) + "\", file size limit " +
                     std::to_string(options.file_size_limit));
        testsupport::TempDir dir;
        const testsupport::ProgramResult r =
            testsupport::RunProgram(testsupport::BrenmoorExe(), input, dir.path(), options);
        ASSERT_FALSE(r.timed_out);
        ASSERT_EQ(r.signal, 0);
        if (r.exit_status == 0)
            CheckWrittenFile(input, dir, r);
        else if (r.exit_status == 1)
            CheckFailure(dir, r);
        else
            ADD_FAILURE() << "exit status " << r.exit_status;
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomInput, testing::Range(0, Shards));

}  // namespace
