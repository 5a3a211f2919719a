// The module's Planet, on which the npm package stands: built from the
// answers as the command line takes them (the package's names, the command
// line's ranges, defaults and words for a refusal), its map, and the bytes
// of each file the command line writes for it, through the library.
//
//   new Planet({ seed, height, iterations, water, ice, colourMode,
//                projection })   then problem(): undefined once built, else
//                                { error, type } ("Error" or "TypeError")
//   mapWidth() mapHeight() minHeight() seaLevel() maxHeight(), answers()
//   heights() colours()          copies of the map, row 0 at the North Pole
//   gif({ projection, rotation, palette })
//   png({ projection, rotation, palette, shade, relief })
//   animation({ projection, rotation, frames, delay, palette })
//   heightmap({ format, scale }) texture({ palette, shade, relief })
//   normalMap({ relief })
//   mesh({ detail, relief, palette, shade })
//                                a Uint8Array of the file, or { error, type }
// palette is the text of a GIMP palette file.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <brenmoor/brenmoor.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "driver/driver.hpp"
#include "wasm/names.hpp"
#include "world/answer_text.hpp"
#include "world/answers.hpp"
#include "world/world_map.hpp"

namespace {

using emscripten::val;
using world::Answer;
using world::ProjectionType;

// Why an answer or a file was refused, as the package throws it.
struct Refusal {
    std::string Message;
    bool WrongType = false;  // a TypeError: a value of the wrong kind
};

val FailureOf(const Refusal& refusal) {
    val failure = val::object();
    failure.set("error", refusal.Message);
    failure.set("type", std::string(refusal.WrongType ? "TypeError" : "Error"));
    return failure;
}

bool IsObject(const val& value) {
    return !value.isNull() && value.typeOf().as<std::string>() == "object";
}

// The fields of an object of answers or options, read one by one; the first
// refusal is kept and the fields after it are not read.
class Fields {
public:
    // given may name only the fields known.
    Fields(const val& given, std::initializer_list<const char*> known) : Given(given) {
        if (given.isUndefined()) return;
        if (!IsObject(given)) {
            Refuse({"the options must be an object", true});
            return;
        }
        const val keys = val::global("Object").call<val>("keys", given);
        const auto count = keys["length"].as<unsigned>();
        for (unsigned i = 0; i < count && !Refused(); ++i) {
            const std::string key = keys[i].as<std::string>();
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
                Refuse({world::UnknownOptionText(key)});
        }
    }

    // The whole number of field name in the option range of which;
    // fallback when it is missing, refused when there is none.
    std::int32_t Number(const char* name, Answer which, std::optional<std::int32_t> fallback) {
        const val value = Value(name);
        if (Refused()) return 0;
        if (value.isUndefined()) {
            if (!fallback) Refuse({world::MissingValueText(world::OptionName(which))});
            return fallback.value_or(0);
        }
        if (!value.isNumber()) {
            Refuse({std::string(name) + " must be a number, not " + TypeName(value), true});
            return 0;
        }
        const double number = value.as<double>();
        const std::string text = val::global("String")(value).as<std::string>();
        if (!std::isfinite(number) || std::trunc(number) != number) {
            Refuse({world::NotWholeNumberText(which, text)});
        } else if (!world::RuleOf(which).Options.Contains(
                       static_cast<std::int64_t>(std::clamp(number, -1e18, 1e18)))) {
            Refuse({world::OutOfRangeText(which, text)});
        }
        return Refused() ? 0 : static_cast<std::int32_t>(number);
    }

    // The text of field name; fallback when it is missing.
    std::string Text(const char* name, const std::string& fallback) {
        const val value = Value(name);
        if (Refused() || value.isUndefined()) return fallback;
        if (!value.isString()) {
            Refuse({std::string(name) + " must be a string, not " + TypeName(value), true});
            return fallback;
        }
        return value.as<std::string>();
    }

    // The decimal number of field name in the option range of which;
    // fallback when it is missing.
    double Decimal(const char* name, Answer which, double fallback) {
        const val value = Value(name);
        if (Refused() || value.isUndefined()) return fallback;
        if (!value.isNumber()) {
            Refuse({std::string(name) + " must be a number, not " + TypeName(value), true});
            return fallback;
        }
        const double number = value.as<double>();
        const std::string text = val::global("String")(value).as<std::string>();
        if (!std::isfinite(number))
            Refuse({world::NotDecimalText(which, text)});
        else if (!world::AcceptsDecimal(which, number))
            Refuse({world::OutOfRangeText(which, text)});
        return number;
    }

    // The truth of field name; fallback when it is missing.
    bool Boolean(const char* name, bool fallback) {
        const val value = Value(name);
        if (Refused() || value.isUndefined()) return fallback;
        if (value.typeOf().as<std::string>() != "boolean") {
            Refuse({std::string(name) + " must be a boolean, not " + TypeName(value), true});
            return fallback;
        }
        return value.as<bool>();
    }

    // The projection that field name names; fallback when it is missing.
    ProjectionType Projection(const char* name, ProjectionType fallback) {
        const std::string text = Text(name, world::NamesOf(fallback).Option);
        const std::optional<ProjectionType> named = world::ProjectionNamed(text);
        if (!named && !Refused()) Refuse({world::UnknownProjectionText(text)});
        return named.value_or(fallback);
    }

    void Refuse(const Refusal& refusal) {
        if (!Refused()) First = refusal;
    }
    bool Refused() const { return First.has_value(); }
    const Refusal& Why() const { return *First; }

private:
    val Value(const char* name) const {
        return Given.isUndefined() || Refused() ? val::undefined() : Given[name];
    }
    static std::string TypeName(const val& value) {
        return value.isNull() ? "null" : value.typeOf().as<std::string>();
    }

    val Given;
    std::optional<Refusal> First;
};

// A seed drawn from the environment's random source, as the command line
// draws one from the system's.
std::int32_t RandomSeed() {
    const val word = val::global("Uint32Array").new_(1);
    val::global("crypto").call<void>("getRandomValues", word);
    const auto bits = word[0].as<std::uint32_t>();
    return static_cast<std::int32_t>(bits % (static_cast<std::uint32_t>(world::MaxSeed) + 1));
}

brenmoor::Projection Public(ProjectionType type) {
    return brenmoor::Projection{static_cast<std::int32_t>(type)};
}

using Writer = std::function<brenmoor::Status(std::FILE*)>;

// The bytes write puts into a memory stream, as a Uint8Array of their own,
// or its failure.
val BytesOf(const Writer& write) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* fp = open_memstream(&data, &size);
    if (fp == nullptr) return FailureOf({brenmoor::Describe(brenmoor::Status::OutOfMemory)});
    brenmoor::Status status = write(fp);
    const bool closed = std::fclose(fp) == 0;
    const std::unique_ptr<char, decltype(&std::free)> owner(data, &std::free);
    if (status == brenmoor::Status::Ok && !closed) status = brenmoor::Status::WriteError;
    if (status != brenmoor::Status::Ok) return FailureOf({brenmoor::Describe(status)});
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    return val(emscripten::typed_memory_view(size, bytes)).call<val>("slice");
}

// A copy of a block of the map.
template <class T>
val Copy(std::span<const T> cells) {
    return val(emscripten::typed_memory_view(cells.size(), cells.data())).call<val>("slice");
}

// The colours of the palette that field "palette" holds as a GIMP palette
// file's text, or the built-in ones.
brenmoor::PaletteColours PaletteOf(Fields& fields) {
    brenmoor::PaletteColours colours = brenmoor::DefaultColours();
    const std::string text = fields.Text("palette", "");
    std::string problem;
    if (!text.empty() && brenmoor::ReadPalette(text, colours, &problem) != brenmoor::Status::Ok)
        fields.Refuse({"--palette: " + problem});
    return colours;
}

// How the options colour a file; shaded only where shade may be given.
brenmoor::Look LookOf(Fields& fields, bool shaded) {
    brenmoor::Look look{.Colours = PaletteOf(fields)};
    if (!shaded) return look;
    look.Shade = fields.Boolean("shade", false);
    look.Relief = fields.Decimal("relief", Answer::Relief, world::DefaultOf(Answer::Relief));
    return look;
}

brenmoor::HeightmapFormat PublicFormat(driver::FileFormat format) {
    switch (format) {
        case driver::FileFormat::Pgm:
            return brenmoor::HeightmapFormat::Pgm;
        case driver::FileFormat::Raw:
            return brenmoor::HeightmapFormat::Raw;
        case driver::FileFormat::GeoTiff:
            return brenmoor::HeightmapFormat::GeoTiff;
        default:
            return brenmoor::HeightmapFormat::Png;
    }
}

class Planet {
public:
    explicit Planet(const val& given) {
        Fields fields(given,
                      {"seed", "height", "iterations", "water", "ice", "colourMode", "projection"});
        Answers.Seed = fields.Number("seed", Answer::Seed, RandomSeed());
        Answers.MapHeight =
            fields.Number("height", Answer::MapHeight, world::DefaultOf(Answer::MapHeight));
        Answers.Iterations =
            fields.Number("iterations", Answer::Iterations, world::DefaultOf(Answer::Iterations));
        Answers.WaterPercentage = fields.Number("water", Answer::WaterPercentage,
                                                world::DefaultOf(Answer::WaterPercentage));
        Answers.IceCapPercentage = fields.Number("ice", Answer::IceCapPercentage,
                                                 world::DefaultOf(Answer::IceCapPercentage));
        Answers.ColorMode =
            fields.Number("colourMode", Answer::ColourMode, world::DefaultOf(Answer::ColourMode));
        Own = fields.Projection("projection", ProjectionType{world::DefaultOf(Answer::Projection)});
        if (fields.Refused()) {
            Problem = fields.Why();
            return;
        }
        const brenmoor::Status status = Built.Build(Answers, Public(Own));
        if (status != brenmoor::Status::Ok) Problem = Refusal{brenmoor::Describe(status)};
    }

    val Why() const { return Problem ? FailureOf(*Problem) : val::undefined(); }

    // The answers the planet was built from, by the package's names.
    val AnswersGiven() const {
        val answers = val::object();
        answers.set("seed", Answers.Seed);
        answers.set("height", Answers.MapHeight);
        answers.set("iterations", Answers.Iterations);
        answers.set("water", Answers.WaterPercentage);
        answers.set("ice", Answers.IceCapPercentage);
        answers.set("colourMode", Answers.ColorMode);
        answers.set("projection", std::string(world::NamesOf(Own).Option));
        return answers;
    }

    std::int32_t MapWidth() const { return Built.MapWidth(); }
    std::int32_t MapHeight() const { return Built.MapHeight(); }
    std::int32_t MinHeight() const { return Built.MinHeight(); }
    std::int32_t SeaLevel() const { return Built.SeaLevel(); }
    std::int32_t MaxHeight() const { return Built.MaxHeight(); }
    val Heights() const { return Copy(Built.Heights()); }
    val Colours() const { return Copy(Built.Colours()); }

    val Gif(const val& options) const {
        Fields fields(options, {"projection", "rotation", "palette"});
        return Still(fields, LookOf(fields, false), [](const Drawn& drawn, std::FILE* fp) {
            return drawn.Picture.WriteGif(fp, drawn.Look);
        });
    }

    val Png(const val& options) const {
        Fields fields(options, {"projection", "rotation", "palette", "shade", "relief"});
        return Still(fields, LookOf(fields, true), [](const Drawn& drawn, std::FILE* fp) {
            return drawn.Picture.WritePng(fp, drawn.Planet, drawn.Look);
        });
    }

    val Animation(const val& options) const {
        Fields fields(options, {"projection", "rotation", "frames", "delay", "palette"});
        const ProjectionType shown = Shown(fields);
        const std::int32_t rotation = Rotation(fields);
        const std::int32_t frames = fields.Number("frames", Answer::Frames, std::nullopt);
        const std::int32_t delay =
            fields.Number("delay", Answer::Delay, world::DefaultOf(Answer::Delay));
        const brenmoor::Look look = LookOf(fields, false);
        if (fields.Refused()) return FailureOf(fields.Why());
        return BytesOf([&](std::FILE* fp) {
            return brenmoor::WriteAnimation(fp, Built, Public(shown), rotation, frames, delay,
                                            look);
        });
    }

    val Heightmap(const val& options) const {
        Fields fields(options, {"format", "scale"});
        const std::string name = fields.Text("format", web::HeightmapNames[0].name);
        const auto format =
            std::find_if(web::HeightmapNames.begin(), web::HeightmapNames.end(),
                         [&](const web::HeightmapName& h) { return name == h.name; });
        if (!fields.Refused() && format == web::HeightmapNames.end())
            fields.Refuse({"format must be " +
                           web::Alternatives(web::HeightmapNames,
                                             [](const web::HeightmapName& h) { return h.name; }) +
                           ", not \"" + name + "\""});
        if (!fields.Refused() && format->format == driver::FileFormat::GeoTiff &&
            !driver::HasGeographicRows(Own))
            fields.Refuse({driver::NoGeoTiffText(Own)});
        const std::string scale =
            fields.Text("scale", world::HeightmapScales[static_cast<std::size_t>(
                                     world::DefaultOf(Answer::HeightmapScale))]);
        const std::optional<std::int32_t> named = world::ChoiceNamed(Answer::HeightmapScale, scale);
        if (!fields.Refused() && !named)
            fields.Refuse({world::NotAChoiceText(Answer::HeightmapScale, scale)});
        if (fields.Refused()) return FailureOf(fields.Why());
        const brenmoor::HeightmapFormat heightmap = PublicFormat(format->format);
        const brenmoor::HeightmapScale samples{*named};
        return BytesOf([&](std::FILE* fp) { return Built.WriteHeightmap(fp, heightmap, samples); });
    }

    val Texture(const val& options) const {
        Fields fields(options, {"palette", "shade", "relief"});
        const brenmoor::Look look = LookOf(fields, true);
        if (fields.Refused()) return FailureOf(fields.Why());
        return BytesOf([&](std::FILE* fp) { return Built.WriteTexture(fp, look); });
    }

    // relief raises the land and shades the texture, as --relief does both.
    val Mesh(const val& options) const {
        Fields fields(options, {"detail", "relief", "palette", "shade"});
        const std::int32_t detail =
            fields.Number("detail", Answer::MeshDetail, world::DefaultOf(Answer::MeshDetail));
        const brenmoor::Look look = LookOf(fields, true);
        if (!fields.Refused() && !driver::HasGeographicRows(Own))
            fields.Refuse({driver::NoMeshText(Own)});
        if (fields.Refused()) return FailureOf(fields.Why());
        return BytesOf([&](std::FILE* fp) { return Built.WriteMesh(fp, detail, look.Relief, look); });
    }

    val NormalMap(const val& options) const {
        Fields fields(options, {"relief"});
        const double relief =
            fields.Decimal("relief", Answer::Relief, world::DefaultOf(Answer::Relief));
        if (fields.Refused()) return FailureOf(fields.Why());
        return BytesOf([&](std::FILE* fp) { return Built.WriteNormalMap(fp, relief); });
    }

private:
    // The projection of the options, the planet's own when they name none,
    // refused when it draws another map.
    ProjectionType Shown(Fields& fields) const {
        const ProjectionType shown = fields.Projection("projection", Own);
        if (!fields.Refused() && !world::SameMapKind(shown, Own))
            fields.Refuse({world::OtherMapShapeText(shown, Own)});
        return shown;
    }

    static std::int32_t Rotation(Fields& fields) {
        return fields.Number("rotation", Answer::Rotation, world::DefaultOf(Answer::Rotation));
    }

    // A picture drawn for a file, with what writes it.
    struct Drawn {
        const brenmoor::Planet& Planet;
        const brenmoor::Picture& Picture;
        const brenmoor::Look& Look;
    };
    using PictureWriter = brenmoor::Status (*)(const Drawn&, std::FILE*);

    // A picture drawn as the fields ask, written in look by write.
    val Still(Fields& fields, const brenmoor::Look& look, PictureWriter write) const {
        const ProjectionType shown = Shown(fields);
        const std::int32_t rotation = Rotation(fields);
        if (fields.Refused()) return FailureOf(fields.Why());
        brenmoor::Picture picture;
        const brenmoor::Status drawn = picture.Draw(Built, Public(shown), rotation);
        if (drawn != brenmoor::Status::Ok) return FailureOf({brenmoor::Describe(drawn)});
        return BytesOf([&](std::FILE* fp) { return write({Built, picture, look}, fp); });
    }

    brenmoor::PlanetAnswers Answers;
    ProjectionType Own = ProjectionType::Square;
    brenmoor::Planet Built;
    std::optional<Refusal> Problem;
};

}  // namespace

EMSCRIPTEN_BINDINGS(brenmoor_planet) {
    emscripten::class_<Planet>("Planet")
        .constructor<val>()
        .function("problem", &Planet::Why)
        .function("answers", &Planet::AnswersGiven)
        .function("mapWidth", &Planet::MapWidth)
        .function("mapHeight", &Planet::MapHeight)
        .function("minHeight", &Planet::MinHeight)
        .function("seaLevel", &Planet::SeaLevel)
        .function("maxHeight", &Planet::MaxHeight)
        .function("heights", &Planet::Heights)
        .function("colours", &Planet::Colours)
        .function("gif", &Planet::Gif)
        .function("png", &Planet::Png)
        .function("animation", &Planet::Animation)
        .function("heightmap", &Planet::Heightmap)
        .function("texture", &Planet::Texture)
        .function("normalMap", &Planet::NormalMap)
        .function("mesh", &Planet::Mesh);
}
