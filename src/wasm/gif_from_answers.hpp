// One whole run inside the module, from the answers to the bytes of the file.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace web {

// The eight numeric answers, each in the range the dialogue accepts.
struct GifAnswers {
    std::int32_t Seed = 0;
    std::int32_t MapHeight = 0;
    std::int32_t Iterations = 0;
    std::int32_t WaterPercentage = 0;
    std::int32_t IceCapPercentage = 0;
    std::int32_t ScrollDegrees = 0;
    std::int32_t ColorMode = 0;
    std::int32_t ProjectionType = 0;
};

// The bytes of the file the program writes for these answers, or none when
// the writer fails.
std::optional<std::vector<unsigned char>> GifFromAnswers(const GifAnswers& answers);

}  // namespace web
