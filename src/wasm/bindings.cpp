// The module's description of its answers.
//
// limits() returns the answers' ranges and defaults, by the names the page
// and the package give them: { seed: { option: "seed", low, high, pageLow,
// pageHigh, default }, ... , projections: ["square", ...] }, the option
// mode's range and the page's (default is missing where there is none).
// frames also takes 0, a still picture: its page range starts there. relief
// is a decimal number (decimal: true) above low; heightmapScale has its
// choices and the name of its default; heightmapFormats lists the formats.
// The planets themselves are planet.cpp's.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cstddef>
#include <string>

#include "wasm/names.hpp"
#include "world/answers.hpp"

namespace {

using emscripten::val;
using web::HeightmapName;
using web::HeightmapNames;
using world::Answer;

// A whole-number answer by the name limits() gives it.
struct Field {
    const char* name;
    Answer which;
};

constexpr std::array<Field, 11> Fields{{
    {"seed", Answer::Seed},
    {"mapHeight", Answer::MapHeight},
    {"iterations", Answer::Iterations},
    {"waterPercentage", Answer::WaterPercentage},
    {"iceCapPercentage", Answer::IceCapPercentage},
    {"rotation", Answer::Rotation},
    {"colorMode", Answer::ColourMode},
    {"projection", Answer::Projection},
    {"frames", Answer::Frames},
    {"delay", Answer::Delay},
    {"meshDetail", Answer::MeshDetail},
}};

val Limits() {
    val limits = val::object();
    for (const Field& field : Fields) {
        const world::AnswerRule& rule = world::RuleOf(field.which);
        val entry = val::object();
        entry.set("option", std::string(rule.Option));
        entry.set("low", rule.Options.Low);
        entry.set("high", rule.Options.High);
        // The page takes 0 frames, a still picture.
        entry.set("pageLow", field.which == Answer::Frames ? 0 : rule.Page.Low);
        entry.set("pageHigh", rule.Page.High);
        if (rule.Default) entry.set("default", *rule.Default);
        limits.set(field.name, entry);
    }
    const world::AnswerRule& relief = world::RuleOf(Answer::Relief);
    val decimal = val::object();
    decimal.set("option", std::string(relief.Option));
    decimal.set("low", relief.Options.Low);
    decimal.set("high", relief.Options.High);
    decimal.set("pageLow", relief.Page.Low);
    decimal.set("pageHigh", relief.Page.High);
    decimal.set("default", *relief.Default);
    decimal.set("decimal", true);
    limits.set("relief", decimal);
    const world::AnswerRule& scale = world::RuleOf(Answer::HeightmapScale);
    val choice = val::object();
    val choices = val::array();
    for (const char* name : scale.Choices) choices.call<void>("push", std::string(name));
    choice.set("option", std::string(scale.Option));
    choice.set("choices", choices);
    choice.set("default", std::string(scale.Choices[static_cast<std::size_t>(*scale.Default)]));
    limits.set("heightmapScale", choice);
    val formats = val::array();
    for (const HeightmapName& format : HeightmapNames)
        formats.call<void>("push", std::string(format.name));
    limits.set("heightmapFormats", formats);
    val projections = val::array();
    for (const world::ProjectionNames& names : world::ProjectionTable)
        projections.call<void>("push", std::string(names.Option));
    limits.set("projections", projections);
    return limits;
}

}  // namespace

EMSCRIPTEN_BINDINGS(brenmoor) { emscripten::function("limits", &Limits); }
