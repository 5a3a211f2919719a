// The nine questions: the program's only input.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "pipeline/world_map.hpp"

namespace pipeline {

inline constexpr std::size_t BaseNameSize = 60;  // 59 characters and a terminator

// The answers of the planet; ScrollDegrees and ProjectionType go to the view.
struct Answers {
    std::int32_t Seed = 0;
    std::int32_t MapHeight = -1;
    std::int32_t Iterations = 0;
    std::int32_t WaterPercentage = 0;
    std::int32_t IceCapPercentage = 0;
    std::int32_t ColorMode = 0;
    std::array<char, BaseNameSize> BaseName{'b', 'r', 'n', 'm', '\0'};
};

// Prints the banner and asks the nine questions on out, reading the answers
// from in as a stream of words. Fills answers and View. Returns false when the
// input ends (or fails) before a numeric question has been answered.
bool RunDialogue(std::FILE* in, std::FILE* out, Answers& answers, ViewChoice& View);

}  // namespace pipeline
