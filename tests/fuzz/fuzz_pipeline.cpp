// The whole run in this process for arbitrary answers on small maps (height 1
// to 64, 1 to 200 iterations, every other answer over its full range): the
// sanitizers watch every access, and giflib must read an image of the size
// the answers call for, holding only palette colours.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "support/in_process_run.hpp"
#include "support/gif_decode.hpp"

namespace {

// Index 0 may appear in discs, and the two-colour check accepts it too, but a map projection must
// not contain it.
constexpr std::uint8_t Background = 0;
constexpr std::uint8_t TwoColourSea = 3;
constexpr std::uint8_t TwoColourLand = 20;
constexpr std::uint8_t LastColour = 48;
// One length for all answers: the parameter text may not grow or shrink with the number of digits
// in a value.
constexpr std::size_t ParameterTextLength = 115;

// Aborting makes the fuzzer treat the input as a crash and keep it.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_pipeline: %s\n", what.c_str());
    std::abort();
}

// The order of these calls decides which input bytes feed which answer, so reordering them changes
// what a saved input means. An exhausted input yields the low end of each range: empty data gives
// seed 0, height 1 and one iteration.
inprocess::RunAnswers ConsumeAnswers(FuzzedDataProvider& input) {
    inprocess::RunAnswers a{};
    a.Seed =
        input.ConsumeIntegralInRange<std::int32_t>(0, std::numeric_limits<std::int32_t>::max());
    a.MapHeight = input.ConsumeIntegralInRange<std::int32_t>(1, 64);
    a.Iterations = input.ConsumeIntegralInRange<std::int32_t>(1, 200);
    a.WaterPercentage = input.ConsumeIntegralInRange<std::int32_t>(0, 100);
    a.IceCapPercentage = input.ConsumeIntegralInRange<std::int32_t>(0, 100);
    a.ScrollDegrees = input.ConsumeIntegralInRange<std::int32_t>(0, 360);
    a.ColorMode = input.ConsumeIntegralInRange<std::int32_t>(0, 1);
    a.ProjectionType = input.ConsumeIntegralInRange<std::int32_t>(0, 8);
    return a;
}

// Fail does not return, so the catch branch needs no value. An exception from the decoder thus
// ends as a named failure.
testsupport::DecodedGif Decode(const std::vector<unsigned char>& bytes) {
    try {
        return testsupport::DecodeGif(bytes);
    } catch (const std::exception& e) {
        Fail(std::string("giflib cannot read the file: ") + e.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const inprocess::RunAnswers answers = ConsumeAnswers(input);
    const std::vector<unsigned char> bytes = inprocess::RunInProcess(answers);
    if (bytes.empty()) Fail("the run in memory reported a failure");
    const testsupport::DecodedGif gif = Decode(bytes);

    const inprocess::ImageSize expected =
        inprocess::ExpectedImageSize(answers.MapHeight, answers.ProjectionType);
    if (gif.width != expected.Width || gif.height != expected.Height)
        Fail("image of " + std::to_string(gif.width) + " x " + std::to_string(gif.height) +
             ", expected " + std::to_string(expected.Width) + " x " +
             std::to_string(expected.Height));
    // Indices 0 to 48 are allowed, which makes the 49 colours of the message.
    if (std::ranges::any_of(gif.pixels, [](std::uint8_t p) { return p > LastColour; }))
        Fail("a pixel outside the 49 palette colours");
    // Projections 0 and 1 must cover the whole image; 2 to 8 may leave background around the disc.
    const bool disc = answers.ProjectionType >= 2;
    if (!disc && std::ranges::find(gif.pixels, Background) != gif.pixels.end())
        Fail("the background in a map projection");
    const auto two_colour = [](std::uint8_t p) {
        return p == Background || p == TwoColourSea || p == TwoColourLand;
    };
    if (answers.ColorMode == 1 && !std::ranges::all_of(gif.pixels, two_colour))
        Fail("a colour other than sea and land in the two-colour map");
    // The count is tested first, so index 3 is read only when a fourth block exists.
    if (gif.comment_blocks.size() != 4 || gif.comment_blocks[3].size() != ParameterTextLength)
        Fail("the parameter text is not the last of four comment blocks of 115 characters");
    return 0;
}
