// The Python module brenmoor._brenmoor, which the package brenmoor
// re-exports: Planet, palette() and PROJECTIONS. The ranges and defaults of
// the answers, in the signatures and the help, are the answers table's.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <span>
#include <string>

#include "python/checks.hpp"
#include "python/planet.hpp"
#include "world/answer_text.hpp"
#include "world/answers.hpp"
#include "world/world_map.hpp"

namespace {

namespace py = pybind11;
using namespace pybind11::literals;
using python::Planet;
using world::Answer;

// "1 to 4096".
std::string RangeText(Answer which) {
    const world::Range range = world::RuleOf(which).Options;
    return std::to_string(range.Low) + " to " + std::to_string(range.High);
}

std::string ProjectionName(world::ProjectionType type) { return world::NamesOf(type).Option; }

// "  name         text\n", each later line of text indented under the first.
std::string AnswerLines(const char* name, const std::string& text) {
    constexpr std::size_t Indent = 15;
    std::string lines = "  " + std::string(name);
    lines.resize(Indent, ' ');
    for (const char c : text)
        lines += c == '\n' ? "\n" + std::string(Indent, ' ') : std::string(1, c);
    return lines + "\n";
}

// One line for each map shape, with the projections that share it.
std::string MapKindsText() {
    std::string text;
    for (std::int32_t p = 0; p < world::ProjectionCount; ++p) {
        bool first = true;
        for (std::int32_t q = 0; q < p; ++q)
            first =
                first && !world::SameMapKind(world::ProjectionType{q}, world::ProjectionType{p});
        if (first) text += "\n  " + world::SameShapeNames(world::ProjectionType{p});
    }
    return text;
}

std::string PlanetDoc() {
    return "A planet built from its answers, as the command line's options take them.\n\n" +
           AnswerLines("seed", RangeText(Answer::Seed)) +
           AnswerLines("height", "the map height, " + RangeText(Answer::MapHeight) +
                                     ": the rows of a square, Mercator or\n"
                                     "stereographic map, the diameter of a round view") +
           AnswerLines("iterations", "great-circle cuts, " + RangeText(Answer::Iterations)) +
           AnswerLines("water", "percentage of the surface under water, " +
                                    RangeText(Answer::WaterPercentage)) +
           AnswerLines("ice",
                       "percentage of each polar cap, " + RangeText(Answer::IceCapPercentage)) +
           AnswerLines("colour_mode", "0 graded with ice caps, 1 sea and land") +
           AnswerLines("projection",
                       "the shape of the map, by a name of PROJECTIONS; the planet\n"
                       "draws in every projection of its shape, one of" +
                           MapKindsText()) +
           AnswerLines("threads", "threads that share the work, " + RangeText(Answer::Threads) +
                                      "; None: one per\n"
                                      "core; the planet is the same whatever the threads") +
           "\n"
           "An answer out of its range or an unknown projection raises ValueError with the\n"
           "command line's message; a map too large for the memory at hand raises\n"
           "MemoryError. The GIL is released while a planet is built, drawn or written,\n"
           "so that threads of Python make planets at once.";
}

const char* const HeightsDoc =
    "The summed height of every cell: a read-only int32 array of shape\n"
    "(map_height, map_width), row 0 at the North Pole, column 0 at longitude 0\n"
    "going east. It shares the planet's memory and keeps the planet alive.";

const char* const ColoursDoc =
    "The palette index of every cell, in a read-only uint8 array shaped and\n"
    "ordered as heights; palette() gives the colours.";

std::string PictureDoc() {
    return "The planet drawn in projection (None: the planet's own), turned by rotation\n"
           "degrees (" +
           RangeText(Answer::Rotation) +
           "): a new uint8 array of palette indices, shape\n"
           "(height, width), row 0 at the top; index 0 is the transparent background\n"
           "around a disc. A projection of another map shape raises ValueError.";
}

std::string SaveDoc() {
    return "Writes the picture the command line writes with -o path: a PNG for a name\n"
           "ending in .png, else a GIF, of the planet in projection (None: its own)\n"
           "turned by rotation degrees (" +
           RangeText(Answer::Rotation) + "). With frames (" + RangeText(Answer::Frames) +
           ") the GIF\n"
           "is a rotating globe, each frame shown for delay hundredths of a second\n"
           "(" +
           RangeText(Answer::Delay) +
           "). The file appears only once complete, through a temporary\n"
           "beside it; when writing fails (OSError) an existing file is kept.";
}

const char* const SaveHeightmapDoc =
    "Writes the heightmap the command line writes with --heightmap path: 16-bit\n"
    "samples of each height less min_height, row 0 at the North Pole, as a PNG\n"
    "for a name ending in .png or a PGM for .pgm (any other raises ValueError);\n"
    "through the same route as save().";

// cells, a block of the planet's map, as a read-only array that keeps owner,
// the Python planet, alive.
template <class T>
py::array MapView(std::span<const T> cells, const Planet& planet, py::handle owner) {
    const py::ssize_t width = planet.Built().MapWidth();
    const py::ssize_t height = planet.Built().MapHeight();
    const auto size = static_cast<py::ssize_t>(sizeof(T));
    py::array_t<T> view({height, width}, {width * size, size}, cells.data(), owner);
    view.attr("flags").attr("writeable") = false;
    return view;
}

// The picture's pixels, in an array that owns the picture.
py::array PixelsOf(std::unique_ptr<brenmoor::Picture> picture) {
    const std::span<const std::uint8_t> pixels = picture->Pixels();
    const py::ssize_t width = picture->Width();
    const py::ssize_t height = picture->Height();
    const py::capsule owner(picture.release(),
                            [](void* held) { delete static_cast<brenmoor::Picture*>(held); });
    return py::array_t<std::uint8_t>({height, width}, {width, py::ssize_t{1}}, pixels.data(),
                                     owner);
}

py::array PaletteArray() {
    const std::span<const std::uint8_t, 768> rgb = brenmoor::Palette();
    py::array_t<std::uint8_t> palette({py::ssize_t{256}, py::ssize_t{3}});
    std::copy(rgb.begin(), rgb.end(), palette.mutable_data());
    return palette;
}

py::tuple ProjectionNames() {
    py::tuple names(world::ProjectionCount);
    for (std::int32_t p = 0; p < world::ProjectionCount; ++p)
        names[static_cast<std::size_t>(p)] = ProjectionName(world::ProjectionType{p});
    return names;
}

Planet Build(std::int64_t seed, std::int64_t height, std::int64_t iterations, std::int64_t water,
             std::int64_t ice, std::int64_t colour_mode, const std::string& projection,
             std::optional<std::int64_t> threads) {
    return Planet({.Seed = seed,
                   .Height = height,
                   .Iterations = iterations,
                   .Water = water,
                   .Ice = ice,
                   .ColourMode = colour_mode,
                   .Projection = projection,
                   .Threads = threads});
}

void Save(const Planet& planet, const std::filesystem::path& path,
          const std::optional<std::string>& projection, std::int64_t rotation, std::int64_t frames,
          std::int64_t delay) {
    planet.Save(path.string(),
                {.Projection = projection, .Rotation = rotation, .Frames = frames, .Delay = delay});
}

void SaveHeightmap(const Planet& planet, const std::filesystem::path& path) {
    planet.SaveHeightmap(path.string());
}

// The answers a planet was built from, each a read-only property.
void AddAnswers(py::class_<Planet>& planet) {
    const auto answer = [&](const char* name, std::int32_t brenmoor::PlanetAnswers::*field) {
        planet.def_property_readonly(
            name, [field](const Planet& p) -> std::int32_t { return p.Answers().*field; },
            "The answer the planet was built from.");
    };
    answer("seed", &brenmoor::PlanetAnswers::Seed);
    answer("height", &brenmoor::PlanetAnswers::MapHeight);
    answer("iterations", &brenmoor::PlanetAnswers::Iterations);
    answer("water", &brenmoor::PlanetAnswers::WaterPercentage);
    answer("ice", &brenmoor::PlanetAnswers::IceCapPercentage);
    answer("colour_mode", &brenmoor::PlanetAnswers::ColorMode);
    planet.def_property_readonly(
        "projection", [](const Planet& p) { return python::NameOf(p.Projection()); },
        "The projection whose map shape the planet was built for.");
    planet.def_property_readonly("threads", &Planet::Threads,
                                 "The threads that build, draw and write the planet.");
}

void AddMap(py::class_<Planet>& planet) {
    planet.def_property_readonly(
        "map_width", [](const Planet& p) { return p.Built().MapWidth(); },
        "Columns of the map: one turn of longitude.");
    planet.def_property_readonly(
        "map_height", [](const Planet& p) { return p.Built().MapHeight(); },
        "Rows of the map, from the North Pole to the South Pole.");
    planet.def_property_readonly(
        "heights",
        [](py::object self) {
            const Planet& p = self.cast<const Planet&>();
            return MapView(p.Built().Heights(), p, self);
        },
        HeightsDoc);
    planet.def_property_readonly(
        "colours",
        [](py::object self) {
            const Planet& p = self.cast<const Planet&>();
            return MapView(p.Built().Colours(), p, self);
        },
        ColoursDoc);
    planet.def_property_readonly(
        "min_height", [](const Planet& p) { return p.Built().MinHeight(); },
        "The lowest height of any cell.");
    planet.def_property_readonly(
        "sea_level", [](const Planet& p) { return p.Built().SeaLevel(); },
        "The lowest height that is land.");
    planet.def_property_readonly(
        "max_height", [](const Planet& p) { return p.Built().MaxHeight(); },
        "The highest height of any cell.");
}

void AddFiles(py::class_<Planet>& planet) {
    planet.def(
        "picture",
        [](const Planet& p, const std::optional<std::string>& projection, std::int64_t rotation) {
            return PixelsOf(p.Draw(projection, rotation));
        },
        "projection"_a = py::none(), "rotation"_a = world::DefaultOf(Answer::Rotation),
        PictureDoc().c_str());
    planet.def("save", &Save, "path"_a, "projection"_a = py::none(),
               "rotation"_a = world::DefaultOf(Answer::Rotation),
               "frames"_a = world::DefaultOf(Answer::Frames),
               "delay"_a = world::DefaultOf(Answer::Delay), SaveDoc().c_str());
    planet.def("save_heightmap", &SaveHeightmap, "path"_a, SaveHeightmapDoc);
}

}  // namespace

PYBIND11_MODULE(_brenmoor, module) {
    module.doc() =
        "Invents the surface of a planet: Planet(seed, ...) builds one from its answers;\n"
        "its heights and colours are NumPy arrays, picture() draws it in one of nine\n"
        "projections, and save() and save_heightmap() write the files the command line\n"
        "writes, byte for byte.";
    module.attr("__version__") = brenmoor::Version();
    module.attr("PROJECTIONS") = ProjectionNames();
    module.def("palette", &PaletteArray,
               "The colours of the palette indices: a new (256, 3) uint8 array of red,\n"
               "green and blue.");

    py::class_<Planet> planet(module, "Planet", PlanetDoc().c_str());
    planet.def(py::init(&Build), "seed"_a, "height"_a = world::DefaultOf(Answer::MapHeight),
               "iterations"_a = world::DefaultOf(Answer::Iterations),
               "water"_a = world::DefaultOf(Answer::WaterPercentage),
               "ice"_a = world::DefaultOf(Answer::IceCapPercentage),
               "colour_mode"_a = world::DefaultOf(Answer::ColourMode),
               "projection"_a =
                   ProjectionName(world::ProjectionType{world::DefaultOf(Answer::Projection)}),
               "threads"_a = py::none(), "Builds the planet of the answers; see help(Planet).");
    AddAnswers(planet);
    AddMap(planet);
    AddFiles(planet);
    planet.def("__repr__", &Planet::Repr);
}
