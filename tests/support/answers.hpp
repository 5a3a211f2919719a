// The eight numeric answers of one run, and the words that give them to the
// program's questions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// The eight numeric answers, in the order of the questions.
struct RunAnswers {
    std::int32_t Seed;
    std::int32_t MapHeight;
    std::int32_t Iterations;
    std::int32_t WaterPercentage;
    std::int32_t IceCapPercentage;
    std::int32_t ScrollDegrees;
    std::int32_t ColorMode;
    std::int32_t ProjectionType;
};

// The answers separated by single spaces, without the file name.
inline std::string AnswersText(const RunAnswers& a) {
    std::string text;
    for (const std::int32_t v : {a.Seed, a.MapHeight, a.Iterations, a.WaterPercentage,
                                 a.IceCapPercentage, a.ScrollDegrees, a.ColorMode,
                                 a.ProjectionType}) {
        if (!text.empty()) text += ' ';
        text += std::to_string(v);
    }
    return text;
}

// The same answers as options, for the map heights and iterations past the
// dialogue's ranges.
inline std::vector<std::string> AnswerOptions(const RunAnswers& a) {
    return {"--seed",        std::to_string(a.Seed),
            "--height",      std::to_string(a.MapHeight),
            "--iterations",  std::to_string(a.Iterations),
            "--water",       std::to_string(a.WaterPercentage),
            "--ice",         std::to_string(a.IceCapPercentage),
            "--rotation",    std::to_string(a.ScrollDegrees),
            "--colour-mode", std::to_string(a.ColorMode),
            "--projection",  std::to_string(a.ProjectionType)};
}

}  // namespace testsupport
