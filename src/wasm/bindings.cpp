// The module's JavaScript interface. renderGif(answers) takes the eight
// answers as an object, such as { seed: 42, mapHeight: 256, iterations: 2000,
// waterPercentage: 65, iceCapPercentage: 8, rotation: 0, colorMode: 0,
// projection: 2 }, and returns { gif: Uint8Array } with the bytes of the file
// the program writes for them, or { error: "..." } when an answer is missing
// or out of its range.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wasm/gif_from_answers.hpp"

namespace {

using emscripten::val;
using web::GifAnswers;

// An answer by its JavaScript name, with the range the dialogue accepts.
struct Field {
    const char* name;
    std::int32_t low, high;
    std::int32_t GifAnswers::*member;
};

constexpr std::array<Field, 8> Fields{{
    {"seed", 0, 2147483647, &GifAnswers::Seed},
    {"mapHeight", 1, 512, &GifAnswers::MapHeight},
    {"iterations", 1, 5000, &GifAnswers::Iterations},
    {"waterPercentage", 0, 100, &GifAnswers::WaterPercentage},
    {"iceCapPercentage", 0, 100, &GifAnswers::IceCapPercentage},
    {"rotation", 0, 360, &GifAnswers::ScrollDegrees},
    {"colorMode", 0, 1, &GifAnswers::ColorMode},
    {"projection", 0, 8, &GifAnswers::ProjectionType},
}};

val Failure(const std::string& message) {
    val result = val::object();
    result.set("error", message);
    return result;
}

// The whole number in [low, high] that the field holds, if it holds one.
std::optional<std::int32_t> WholeNumber(const val& answers, const Field& field) {
    const val value = answers[field.name];
    if (!value.isNumber()) return std::nullopt;
    const double number = value.as<double>();
    if (!(number >= field.low && number <= field.high) || std::trunc(number) != number)
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

bool IsObject(const val& value) {
    return !value.isNull() && value.typeOf().as<std::string>() == "object";
}

val RenderGif(const val& answers) {
    if (!IsObject(answers)) return Failure("the answers must be an object");
    GifAnswers parsed;
    for (const Field& field : Fields) {
        const std::optional<std::int32_t> number = WholeNumber(answers, field);
        if (!number)
            return Failure(std::string(field.name) + " must be a whole number from " +
                           std::to_string(field.low) + " to " + std::to_string(field.high));
        parsed.*field.member = *number;
    }
    const std::optional<std::vector<unsigned char>> bytes = web::GifFromAnswers(parsed);
    if (!bytes) return Failure("the file could not be written");
    val result = val::object();
    // A copy: the view into the module's memory is only valid until the next call.
    result.set("gif",
               val(emscripten::typed_memory_view(bytes->size(), bytes->data())).call<val>("slice"));
    return result;
}

}  // namespace

EMSCRIPTEN_BINDINGS(brenmoor) { emscripten::function("renderGif", &RenderGif); }
