// The module's JavaScript interface.
//
// renderFiles(answers) takes the answers as an object, such as { seed: 42,
// mapHeight: 256, iterations: 2000, waterPercentage: 65, iceCapPercentage: 8,
// rotation: 0, colorMode: 0, projection: 2 }, with optional frames (0, or 2
// to 360 for a rotating globe; default 0), delay (centiseconds per frame, 2
// to 65535; default 8), meshDetail (quads along each edge of the mesh's
// cube, 2 to 1024; default 128), heightmapFormat ("png", "pgm", "r16" or "tif", as
// the ending of the command line's file; default "png"), heightmapScale
// ("full" or "steps"; default "full"), relief (a number above 0, at most
// 1000; default 1), shade (true to light the PNG and the texture by the
// hillshade; default false), palette (a GIMP palette file's text; default
// the built-in colours) and files, the files to make (a list of "gif",
// "png", "heightmap", "texture", "normalMap" and "mesh"; default the first
// three). It returns { gif, png, heightmap, texture, normalMap, mesh } (those
// asked for), Uint8Arrays with the bytes of the files the command line
// writes for the same answers, or { error: "..." } when an answer is missing
// or out of its range (the mesh of a Mercator map among them), or a file
// failed.
//
// renderGif(answers) takes the eight answers alone and returns { gif }, the
// single picture, or { error }.
//
// limits() returns the answers' ranges and defaults, by their JavaScript
// names: { seed: { option: "seed", low, high, pageLow, pageHigh, default },
// ... , projections: ["square", ...] }, the option mode's range and the
// page's (default is missing where there is none). frames also takes 0, a
// still picture: its page range starts there. relief is a decimal number
// (decimal: true) above low; heightmapScale has its choices and the name of
// its default; heightmapFormats lists the formats.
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
#include "wasm/names.hpp"
#include "world/answers.hpp"

namespace {

using emscripten::val;
using web::Alternatives;
using web::FileAnswers;
using web::HeightmapName;
using web::HeightmapNames;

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
    {"mapHeight", Answer::MapHeight,
     [](FileAnswers& a, std::int32_t v) { a.Planet.MapHeight = v; }},
    {"iterations", Answer::Iterations,
     [](FileAnswers& a, std::int32_t v) { a.Planet.Iterations = v; }},
    {"waterPercentage", Answer::WaterPercentage,
     [](FileAnswers& a, std::int32_t v) { a.Planet.WaterPercentage = v; }},
    {"iceCapPercentage", Answer::IceCapPercentage,
     [](FileAnswers& a, std::int32_t v) { a.Planet.IceCapPercentage = v; }},
    {"rotation", Answer::Rotation,
     [](FileAnswers& a, std::int32_t v) { a.View.ScrollDegrees = v; }},
    {"colorMode", Answer::ColourMode,
     [](FileAnswers& a, std::int32_t v) { a.Planet.ColorMode = v; }},
    {"projection", Answer::Projection,
     [](FileAnswers& a, std::int32_t v) { a.View.ProjectionType = world::ProjectionType{v}; }},
}};

// Answers of renderFiles that may be left out; 1 frame is no animation.
constexpr std::array<Field, 3> OptionalFields{{
    {"frames", Answer::Frames, [](FileAnswers& a, std::int32_t v) { a.Frames = v; }},
    {"delay", Answer::Delay, [](FileAnswers& a, std::int32_t v) { a.Delay = v; }},
    {"meshDetail", Answer::MeshDetail, [](FileAnswers& a, std::int32_t v) { a.MeshDetail = v; }},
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

constexpr std::array<FileKind, 6> FileKinds{{
    {"gif", &web::Wanted::Gif, &web::Files::Gif},
    {"png", &web::Wanted::Png, &web::Files::Png},
    {"heightmap", &web::Wanted::Heightmap, &web::Files::Heightmap},
    {"texture", &web::Wanted::Texture, &web::Files::Texture},
    {"normalMap", &web::Wanted::NormalMap, &web::Files::NormalMap},
    {"mesh", &web::Wanted::Mesh, &web::Files::Mesh},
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

// The name of an optional field, if it is a string.
std::optional<std::string> Text(const val& value) {
    if (!value.isString()) return std::nullopt;
    return value.as<std::string>();
}

// The heightmap's format and scale, the relief, the shading and the palette.
std::optional<std::string> ParseMapFiles(const val& given, FileAnswers& answers) {
    if (const val format = given["heightmapFormat"]; !format.isUndefined()) {
        const std::string name = Text(format).value_or("");
        const auto named = std::find_if(HeightmapNames.begin(), HeightmapNames.end(),
                                        [&](const HeightmapName& h) { return name == h.name; });
        if (named == HeightmapNames.end())
            return "heightmapFormat must be " +
                   Alternatives(HeightmapNames, [](const HeightmapName& h) { return h.name; });
        answers.Heightmap = named->format;
    }
    if (answers.Heightmap == driver::FileFormat::GeoTiff &&
        !driver::HasGeographicRows(answers.View.ProjectionType))
        return "heightmapFormat \"tif\" needs a map whose rows are equal steps of latitude, "
               "which the Mercator map's are not";
    if (const val scale = given["heightmapScale"]; !scale.isUndefined()) {
        const std::optional<std::int32_t> named =
            world::ChoiceNamed(Answer::HeightmapScale, Text(scale).value_or(""));
        if (!named)
            return "heightmapScale must be " +
                   Alternatives(world::HeightmapScales, [](const char* name) { return name; });
        answers.Scale = world::HeightmapScale{*named};
    }
    if (const val relief = given["relief"]; !relief.isUndefined()) {
        if (!relief.isNumber() || !world::AcceptsDecimal(Answer::Relief, relief.as<double>()))
            return "relief must be a number above " +
                   std::to_string(world::RuleOf(Answer::Relief).Options.Low) + ", at most " +
                   std::to_string(world::RuleOf(Answer::Relief).Options.High);
        answers.Look.Relief = relief.as<double>();
    }
    if (const val shade = given["shade"]; !shade.isUndefined()) {
        if (shade.typeOf().as<std::string>() != "boolean") return "shade must be true or false";
        answers.Look.Shade = shade.as<bool>();
    }
    if (const val palette = given["palette"]; !palette.isUndefined()) {
        if (!palette.isString()) return "palette must be the text of a GIMP palette file";
        if (const std::optional<driver::PaletteProblem> problem =
                driver::ReadPalette(palette.as<std::string>(), answers.Look.Colours))
            return "palette line " + std::to_string(problem->Line) + ": " + problem->Reason;
    }
    return std::nullopt;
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
    if (const std::optional<std::string> problem = ParseMapFiles(given, answers)) return problem;
    if (const val files = given["files"]; !files.isUndefined()) {
        const std::optional<web::Wanted> named = WantedFiles(files);
        if (!named)
            return "files must be a list of " +
                   Alternatives(FileKinds, [](const FileKind& k) { return k.name; });
        wanted = *named;
    }
    if (wanted.Mesh && !driver::HasGeographicRows(answers.View.ProjectionType))
        return driver::NoMeshText(answers.View.ProjectionType);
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

EMSCRIPTEN_BINDINGS(brenmoor) {
    emscripten::function("renderFiles", &RenderFiles);
    emscripten::function("renderGif", &RenderGif);
    emscripten::function("limits", &Limits);
}
