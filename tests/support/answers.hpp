// The eight numeric answers of one run, and the words that give them to the
// program's questions or as its options.
#pragma once

#include <cstdint>
#include <ostream>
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

// Answers with a name, for tables of test cases.
struct NamedAnswers {
    const char* name;
    RunAnswers answers;
};

// A case prints as its name in failure messages.
inline void PrintTo(const NamedAnswers& a, std::ostream* out) { *out << a.name; }

// Every projection; odd and even sizes, rotations, both colour modes, the
// smallest map.
inline constexpr NamedAnswers EveryProjection[] = {
    {"Square", {7, 40, 400, 65, 8, 0, 0, 0}},
    {"MercatorTwoColours", {11, 33, 300, 40, 10, 90, 1, 1}},
    {"Spherical", {2, 48, 500, 70, 5, 180, 0, 2}},
    {"OrthographicNP", {0, 33, 200, 50, 20, 360, 0, 3}},
    {"OrthographicSP", {3, 40, 600, 60, 15, 45, 0, 4}},
    {"StereographicNP", {4, 40, 400, 30, 0, 270, 1, 5}},
    {"StereographicSP", {5, 41, 400, 80, 30, 1, 0, 6}},
    {"GnomicNP", {6, 40, 600, 65, 8, 359, 0, 7}},
    {"GnomicSP", {8, 1, 1, 0, 100, 0, 0, 8}},
};

// The options that give the same answers on the command line.
inline std::vector<std::string> OptionWords(const RunAnswers& a) {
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
