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
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/run_sequence.hpp"
#include "pipeline/world_map.hpp"
#include "wasm/files_from_answers.hpp"

namespace {

using emscripten::val;
using web::FileAnswers;

// A numeric answer by its JavaScript name, with the range the command line
// accepts and where it goes.
struct Field {
    const char* name;
    std::int32_t low, high;
    std::int32_t* (*member)(FileAnswers&);
};

constexpr std::array<Field, 8> PlanetFields{{
    {"seed", 0, pipeline::MaxSeed, [](FileAnswers& a) { return &a.Planet.Seed; }},
    {"mapHeight", 1, pipeline::MaxMapHeight, [](FileAnswers& a) { return &a.Planet.MapHeight; }},
    {"iterations", 1, pipeline::MaxIterations, [](FileAnswers& a) { return &a.Planet.Iterations; }},
    {"waterPercentage", 0, 100, [](FileAnswers& a) { return &a.Planet.WaterPercentage; }},
    {"iceCapPercentage", 0, 100, [](FileAnswers& a) { return &a.Planet.IceCapPercentage; }},
    {"rotation", 0, 360, [](FileAnswers& a) { return &a.View.ScrollDegrees; }},
    {"colorMode", 0, 1, [](FileAnswers& a) { return &a.Planet.ColorMode; }},
    {"projection", 0, 8, [](FileAnswers& a) { return &a.View.ProjectionType; }},
}};

// Answers of renderFiles that may be left out; 1 frame is no animation.
constexpr std::array<Field, 2> OptionalFields{{
    {"frames", 0, pipeline::MaxFrames, [](FileAnswers& a) { return &a.Frames; }},
    {"delay", pipeline::MinDelay, pipeline::MaxDelay, [](FileAnswers& a) { return &a.Delay; }},
}};

val Failure(const std::string& message) {
    val result = val::object();
    result.set("error", message);
    return result;
}

std::string RangeText(const Field& field) {
    return std::string(field.name) + " must be a whole number from " + std::to_string(field.low) +
           " to " + std::to_string(field.high);
}

// The whole number in [low, high] that the field holds, if it holds one.
std::optional<std::int32_t> WholeNumber(const val& value, const Field& field) {
    if (!value.isNumber()) return std::nullopt;
    const double number = value.as<double>();
    if (!(number >= field.low && number <= field.high) || std::trunc(number) != number)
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
        *field.member(answers) = *number;
    }
    if (!all) return std::nullopt;
    for (const Field& field : OptionalFields) {
        const val value = given[field.name];
        if (value.isUndefined()) continue;
        const std::optional<std::int32_t> number = WholeNumber(value, field);
        if (!number) return RangeText(field);
        *field.member(answers) = *number;
    }
    if (answers.Frames == 1) return "frames must be 0, or from 2 to 360 for a rotating globe";
    if (const val format = given["heightmapFormat"]; !format.isUndefined()) {
        const std::optional<exports::HeightmapFormat> parsed =
            format.isString() ? exports::HeightmapFormatOf("." + format.as<std::string>())
                              : std::nullopt;
        if (!parsed) return "heightmapFormat must be \"png\" or \"pgm\"";
        answers.Heightmap = *parsed;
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

}  // namespace

EMSCRIPTEN_BINDINGS(brenmoor) {
    emscripten::function("renderFiles", &RenderFiles);
    emscripten::function("renderGif", &RenderGif);
}
