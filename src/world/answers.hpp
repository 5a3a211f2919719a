// The answers of a run and the one table of their names, ranges and
// defaults, which the dialogue, the options, their help, the library, the
// browser module and its page all take them from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace world {

inline constexpr std::size_t BaseNameSize = 60;  // 59 characters and a terminator

// The answers of the planet; the rotation and the projection go to the view.
struct Answers {
    std::int32_t Seed = 0;
    std::int32_t MapHeight = -1;
    std::int32_t Iterations = 0;
    std::int32_t WaterPercentage = 0;
    std::int32_t IceCapPercentage = 0;
    std::int32_t ColorMode = 0;
    std::array<char, BaseNameSize> BaseName{'b', 'r', 'n', 'm', '\0'};
};

// The nine projections, numbered as in the dialogue's menu.
enum class ProjectionType : std::int32_t {
    Square,
    Mercator,
    Spherical,
    OrthographicNP,
    OrthographicSP,
    StereographicNP,
    StereographicSP,
    GnomicNP,
    GnomicSP,
};

inline constexpr std::int32_t ProjectionCount = 9;

// The names of a projection: its line in the dialogue's menu and the name
// --projection takes.
struct ProjectionNames {
    const char* Menu;
    const char* Option;
};

// Indexed by ProjectionType.
inline constexpr std::array<ProjectionNames, ProjectionCount> ProjectionTable = {{
    {"Square", "square"},
    {"Mercator", "mercator"},
    {"Spherical", "spherical"},
    {"Orthographic NP", "orthographic-np"},
    {"Orthographic SP", "orthographic-sp"},
    {"Stereographic NP", "stereographic-np"},
    {"Stereographic SP", "stereographic-sp"},
    {"Gnomic NP", "gnomic-np"},
    {"Gnomic SP", "gnomic-sp"},
}};

constexpr std::size_t IndexOf(ProjectionType type) { return static_cast<std::size_t>(type); }
constexpr const ProjectionNames& NamesOf(ProjectionType type) {
    return ProjectionTable[IndexOf(type)];
}

// The projection --projection names so, if any.
constexpr std::optional<ProjectionType> ProjectionNamed(std::string_view name) {
    for (std::int32_t p = 0; p < ProjectionCount; ++p) {
        if (name == ProjectionTable[static_cast<std::size_t>(p)].Option) return ProjectionType{p};
    }
    return std::nullopt;
}

// The projections 2 to 8 draw a disc; Square and Mercator draw the map itself.
constexpr bool IsDiscProjection(ProjectionType type) {
    return type != ProjectionType::Square && type != ProjectionType::Mercator;
}

// Low to High, both included; empty when Low > High.
struct Range {
    std::int32_t Low = 1;
    std::int32_t High = 0;

    constexpr bool Contains(std::int64_t v) const { return v >= Low && v <= High; }
    constexpr bool Empty() const { return Low > High; }
};

// The answers with a range: the nine of the dialogue but the file name, and
// those that only options give.
enum class Answer {
    Seed,
    MapHeight,
    Iterations,
    WaterPercentage,
    IceCapPercentage,
    Rotation,
    ColourMode,
    Projection,
    Frames,
    Delay,
    Threads,
    Relief,
    HeightmapScale,
    MeshDetail,
};

// How an answer is written: a whole number; a decimal number, which the
// ranges bound from Low (itself refused) to High; or one of the names of
// Choices, its value the name's index.
enum class AnswerForm { Whole, Decimal, Choice };

// The scales of a 16-bit heightmap, by their names in HeightmapScales.
enum class HeightmapScale : std::int32_t {
    Full,   // the lowest cell 0, the highest 65535
    Steps,  // each cell's height less the lowest
};
inline constexpr std::array<const char*, 2> HeightmapScales = {"full", "steps"};

struct AnswerRule {
    Answer Which;
    const char* Option;    // the long option, without its dashes
    Range Dialogue;        // what the dialogue accepts; empty where it does not ask
    Range Options;         // what an option, the library and the module accept
    Range Page;            // what the browser page accepts
    std::optional<std::int32_t> Default;  // none: the seed is random, the threads one per core
    AnswerForm Form = AnswerForm::Whole;
    std::span<const char* const> Choices = {};  // the names of a Choice
};

// Frames: 0 is one picture, Options the frames of an animation. Relief: the
// height exaggeration of the normal map, the shading and the mesh, above 0.
// MeshDetail: the quads along each edge of the mesh's cube.
inline constexpr std::array<AnswerRule, 14> AnswerRules = {{
    {Answer::Seed, "seed", {0, 2147483647}, {0, 2147483647}, {0, 2147483647}, std::nullopt},
    {Answer::MapHeight, "height", {1, 512}, {1, 4096}, {1, 1024}, 256},
    {Answer::Iterations, "iterations", {1, 5000}, {1, 32767}, {1, 32767}, 2000},
    {Answer::WaterPercentage, "water", {0, 100}, {0, 100}, {0, 100}, 65},
    {Answer::IceCapPercentage, "ice", {0, 100}, {0, 100}, {0, 100}, 8},
    {Answer::Rotation, "rotation", {0, 360}, {0, 360}, {0, 360}, 0},
    {Answer::ColourMode, "colour-mode", {0, 1}, {0, 1}, {0, 1}, 0},
    {Answer::Projection, "projection", {0, 8}, {0, 8}, {0, 8}, 0},
    {Answer::Frames, "frames", {}, {2, 360}, {2, 360}, 0},
    {Answer::Delay, "delay", {}, {2, 65535}, {2, 65535}, 8},
    {Answer::Threads, "threads", {}, {1, 256}, {}, std::nullopt},
    {Answer::Relief, "relief", {}, {0, 1000}, {0, 1000}, 1, AnswerForm::Decimal},
    {Answer::HeightmapScale, "heightmap-scale", {}, {0, 1}, {0, 1},
     static_cast<std::int32_t>(HeightmapScale::Full), AnswerForm::Choice, HeightmapScales},
    {Answer::MeshDetail, "mesh-detail", {}, {2, 1024}, {2, 512}, 128},
}};

constexpr const AnswerRule& RuleOf(Answer which) {
    return AnswerRules[static_cast<std::size_t>(which)];
}

// The table is in the order of Answer.
static_assert([] {
    for (std::size_t i = 0; i < AnswerRules.size(); ++i) {
        if (static_cast<std::size_t>(AnswerRules[i].Which) != i) return false;
    }
    return true;
}());

// Whether a decimal answer takes v: above the low end, at most the high one.
constexpr bool AcceptsDecimal(Answer which, double v) {
    const Range range = RuleOf(which).Options;
    return v > range.Low && v <= range.High;
}

// The value of a choice named name, if it has one.
constexpr std::optional<std::int32_t> ChoiceNamed(Answer which, std::string_view name) {
    const std::span<const char* const> names = RuleOf(which).Choices;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (name == names[i]) return static_cast<std::int32_t>(i);
    }
    return std::nullopt;
}

// The table names every choice of a Choice, and only there.
static_assert([] {
    for (const AnswerRule& rule : AnswerRules) {
        const bool named = !rule.Choices.empty();
        if (named != (rule.Form == AnswerForm::Choice)) return false;
        if (named && (rule.Options.Low != 0 ||
                      rule.Options.High + 1 != static_cast<std::int32_t>(rule.Choices.size())))
            return false;
    }
    return true;
}());

// The largest answers of option mode.
inline constexpr std::int32_t MaxSeed = RuleOf(Answer::Seed).Options.High;
inline constexpr std::int32_t MaxMapHeight = RuleOf(Answer::MapHeight).Options.High;
inline constexpr std::int32_t MaxIterations = RuleOf(Answer::Iterations).Options.High;
inline constexpr std::int32_t MaxThreads = RuleOf(Answer::Threads).Options.High;

// The most files a batch of the command line writes unless --yes confirms
// it: a typo in a range of seeds must not fill a disk.
inline constexpr std::int64_t MaxUnaskedFiles = 100000;

// The default of an answer that has one.
constexpr std::int32_t DefaultOf(Answer which) { return *RuleOf(which).Default; }

// The file an option run writes when no name is given.
inline constexpr const char* DefaultOutputName = "planet.gif";

// The answers of a planet with every default that options take.
constexpr Answers DefaultAnswers() {
    Answers a;
    a.MapHeight = DefaultOf(Answer::MapHeight);
    a.Iterations = DefaultOf(Answer::Iterations);
    a.WaterPercentage = DefaultOf(Answer::WaterPercentage);
    a.IceCapPercentage = DefaultOf(Answer::IceCapPercentage);
    a.ColorMode = DefaultOf(Answer::ColourMode);
    return a;
}

// The two answers that the output geometry and the pixel source read.
struct ViewChoice {
    std::int32_t ScrollDegrees = 0;  // rotation, 0 to 360
    world::ProjectionType ProjectionType = world::ProjectionType::Square;
};

}  // namespace world
