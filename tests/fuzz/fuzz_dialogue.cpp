// The dialogue fed arbitrary bytes as its standard input: it always ends,
// either with nine answers in range or with the end-of-input result.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pipeline/dialogue.hpp"
#include "pipeline/world_map.hpp"

namespace {

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<char> input(data, data + size);
    std::FILE* in = size == 0 ? std::fopen("/dev/null", "r") : fmemopen(input.data(), size, "r");
    std::FILE* out = std::fopen("/dev/null", "w");
    if (in == nullptr || out == nullptr) std::abort();

    pipeline::View = {};
    pipeline::Answers answers;
    const bool answered = pipeline::RunDialogue(in, out, answers);
    std::fclose(in);
    std::fclose(out);

    if (answered) {
        const bool valid = InRange(answers.Seed, 0, 2147483647) &&
                           InRange(answers.MapHeight, 1, 512) &&
                           InRange(answers.Iterations, 1, 5000) &&
                           InRange(answers.WaterPercentage, 0, 100) &&
                           InRange(answers.IceCapPercentage, 0, 100) &&
                           InRange(pipeline::View.ScrollDegrees, 0, 360) &&
                           InRange(answers.ColorMode, 0, 1) &&
                           InRange(pipeline::View.ProjectionType, 0, 8) &&
                           std::memchr(answers.BaseName.data(), '\0', answers.BaseName.size()) != nullptr;
        if (!valid) std::abort();
    }
    return 0;
}
