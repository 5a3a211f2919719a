// The module's JavaScript interface.
//
// renderFiles(answers) takes the answers as an object, such as { seed: 42,
// mapHeight: 256, iterations: 2000, waterPercentage: 65, iceCapPercentage: 8,
// rotation: 0, colorMode: 0, projection: 2 }, with optional frames (0, or 2
// to 360 for a rotating globe; default 0), delay (centiseconds per frame, 2
// to 65535; default 8), heightmapFormat ("png" or "pgm"; default "png") and
// files, the files to make (a list of "gif", "png" and "heightmap"; default
// all three). It returns { gif, png, heightmap }, Uint8Arrays with the bytes
// of the files the command line writes for the same answers, or
// { error: "..." } when an answer is missing or out of its range, or a file
// failed.
//
// renderGif(answers) takes the eight answers alone and returns { gif }, the
// single picture, or { error }.
//
// limits() returns the answers' ranges and defaults, by their JavaScript
// names: { seed: { option: "seed", low, high, pageLow, pageHigh, default },
// ... , projections: ["square", ...] }, the option mode's range and the
// page's (default is missing where there is none). frames also takes 0, a
// still picture: its page range starts there.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wasm/files_from_answers.hpp"
#include "world/answers.hpp"

namespace {

using emscripten::val;
using web::FileAnswers;

using world::Answer;

// A numeric answer by its JavaScript name and how it is set; its range is
// the command line's.
struct Field {
    const char* name;
    Answer which;
    void (*set)(FileAnswers&, std::int32_t);

    world::Range Accepted() const {
        world::Range range = world::RuleOf(which).Options;
        if (which == Answer::Frames) range.Low = 0;  // a still picture
        return range;
    }
};

constexpr std::array<Field, 8> PlanetFields{{
    {"seed", Answer::Seed, [](FileAnswers& a, std::int32_t v) { a.Planet.Seed = v; }},
    {"mapHeight", Answer::MapHeight, [](FileAnswers& a, std::int32_t v) { a.Planet.MapHeight = v; }},
    {"iterations", Answer::Iterations, [](FileAnswers& a, std::int32_t v) { a.Planet.Iterations = v; }},
    {"waterPercentage", Answer::WaterPercentage,
     [](FileAnswers& a, std::int32_t v) { a.Planet.WaterPercentage = v; }},
    {"iceCapPercentage", Answer::IceCapPercentage,
     [](FileAnswers& a, std::int32_t v) { a.Planet.IceCapPercentage = v; }},
    {"rotation", Answer::Rotation, [](FileAnswers& a, std::int32_t v) { a.View.ScrollDegrees = v; }},
    {"colorMode", Answer::ColourMode, [](FileAnswers& a, std::int32_t v) { a.Planet.ColorMode = v; }},
    {"projection", Answer::Projection, [](FileAnswers& a, std::int32_t v) { a.View.ProjectionType = world::ProjectionType{v}; }},
}};

// Answers of renderFiles that may be left out; 1 frame is no animation.
constexpr std::array<Field, 2> OptionalFields{{
    {"frames", Answer::Frames, [](FileAnswers& a, std::int32_t v) { a.Frames = v; }},
    {"delay", Answer::Delay, [](FileAnswers& a, std::int32_t v) { a.Delay = v; }},
}};

val Failure(const std::string& message) {
    val result = val::object();
    result.set("error", message);
    return result;
}

std::string RangeText(const Field& field) {
    const world::Range range = field.Accepted();
    return std::string(field.name) + " must be a whole number from " + std::to_string(range.Low) +
           " to " + std::to_string(range.High);
}

// The whole number in range that the field holds, if it holds one.
std::optional<std::int32_t> WholeNumber(const val& value, const Field& field) {
    if (!value.isNumber()) return std::nullopt;
    const double number = value.as<double>();
    const world::Range range = field.Accepted();
    if (!(number >= range.Low && number <= range.High) || std::trunc(number) != number)
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

bool IsObject(const val& value) {
    return !value.isNull() && value.typeOf().as<std::string>() == "object";
}

// The names of the files, as renderFiles takes and returns them.
struct FileKind {
    const char* name;
    bool web::Wanted::*wanted;
    std::vector<unsigned char> web::Files::*bytes;
};

constexpr std::array<FileKind, 3> FileKinds{{
    {"gif", &web::Wanted::Gif, &web::Files::Gif},
    {"png", &web::Wanted::Png, &web::Files::Png},
    {"heightmap", &web::Wanted::Heightmap, &web::Files::Heightmap},
}};

// The files a list names, if it names only known ones.
std::optional<web::Wanted> WantedFiles(const val& list) {
    if (!val::global("Array").call<bool>("isArray", list)) return std::nullopt;
    web::Wanted wanted{.Gif = false, .Png = false, .Heightmap = false};
    const auto length = list["length"].as<unsigned>();
    for (unsigned i = 0; i < length; ++i) {
        const val name = list[i];
        const auto kind = std::find_if(FileKinds.begin(), FileKinds.end(), [&](const FileKind& k) {
            return name.isString() && name.as<std::string>() == k.name;
        });
        if (kind == FileKinds.end()) return std::nullopt;
        wanted.*kind->wanted = true;
    }
    return wanted;
}

// Fills answers and wanted from the object's fields; the reason when one is
// wrong. With all false, only the eight answers of a single picture count.
std::optional<std::string> Parse(const val& given, FileAnswers& answers, web::Wanted& wanted,
                                 bool all) {
    if (!IsObject(given)) return "the answers must be an object";
    for (const Field& field : PlanetFields) {
        const std::optional<std::int32_t> number = WholeNumber(given[field.name], field);
        if (!number) return RangeText(field);
        field.set(answers, *number);
    }
    if (!all) return std::nullopt;
    for (const Field& field : OptionalFields) {
        const val value = given[field.name];
        if (value.isUndefined()) continue;
        const std::optional<std::int32_t> number = WholeNumber(value, field);
        if (!number) return RangeText(field);
        field.set(answers, *number);
    }
    if (answers.Frames == 1) return "frames must be 0, or from 2 to 360 for a rotating globe";
    if (const val format = given["heightmapFormat"]; !format.isUndefined()) {
        const std::string name = format.isString() ? format.as<std::string>() : "";
        if (name != "png" && name != "pgm") return "heightmapFormat must be \"png\" or \"pgm\"";
        answers.Heightmap = name == "pgm" ? driver::FileFormat::Pgm : driver::FileFormat::Png;
    }
    if (const val files = given["files"]; !files.isUndefined()) {
        const std::optional<web::Wanted> named = WantedFiles(files);
        if (!named) return "files must be a list of \"gif\", \"png\" and \"heightmap\"";
        wanted = *named;
    }
    return std::nullopt;
}

// A copy: a view into the module's memory is only valid until the next call.
val Bytes(const std::vector<unsigned char>& bytes) {
    return val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<val>("slice");
}

val Render(const val& given, bool all) {
    FileAnswers answers;
    web::Wanted wanted{.Png = all, .Heightmap = all};
    if (const std::optional<std::string> problem = Parse(given, answers, wanted, all))
        return Failure(*problem);
    const web::Files files = web::FilesFromAnswers(answers, wanted);
    if (!files.Error.empty()) return Failure(files.Error);
    val result = val::object();
    for (const FileKind& kind : FileKinds) {
        if (wanted.*kind.wanted) result.set(kind.name, Bytes(files.*kind.bytes));
    }
    return result;
}

val RenderFiles(const val& answers) { return Render(answers, true); }
val RenderGif(const val& answers) { return Render(answers, false); }

val Limits() {
    val limits = val::object();
    const auto add = [&](const Field& field) {
        const world::AnswerRule& rule = world::RuleOf(field.which);
        val entry = val::object();
        entry.set("option", std::string(rule.Option));
        entry.set("low", rule.Options.Low);
        entry.set("high", rule.Options.High);
        entry.set("pageLow", field.Accepted().Low == rule.Options.Low ? rule.Page.Low : 0);
        entry.set("pageHigh", rule.Page.High);
        if (rule.Default) entry.set("default", *rule.Default);
        limits.set(field.name, entry);
    };
    for (const Field& field : PlanetFields) add(field);
    for (const Field& field : OptionalFields) add(field);
    val projections = val::array();
    for (const world::ProjectionNames& names : world::ProjectionTable)
        projections.call<void>("push", std::string(names.Option));
    limits.set("projections", projections);
    return limits;
}

}  // namespace

EMSCRIPTEN_BINDINGS(brenmoor) {
    emscripten::function("renderFiles", &RenderFiles);
    emscripten::function("renderGif", &RenderGif);
    emscripten::function("limits", &Limits);
}
