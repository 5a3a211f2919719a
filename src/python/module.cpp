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

// Gives the spelling for both PROJECTIONS and the default in the constructor's signature, so the
// two agree.
std::string ProjectionName(world::ProjectionType type) { return world::NamesOf(type).Option; }

// "  name         text\n", each later line of text indented under the first.
std::string AnswerLines(const char* name, const std::string& text) {
    // Two leading spaces and 13 places for the name. The longest name in use, colour_mode, takes
    // 11 of them and leaves two spaces before the text.
    constexpr std::size_t Indent = 15;
    std::string lines = "  " + std::string(name);
    // Pads a short name, but would equally cut one longer than 13 characters, so a longer answer
    // name needs a larger Indent.
    lines.resize(Indent, ' ');
    for (const char c : text)
        lines += c == '\n' ? "\n" + std::string(Indent, ' ') : std::string(1, c);
    return lines + "\n";
}

// One line for each map shape, with the projections that share it.
std::string MapKindsText() {
    // Every entry begins with its own line break, so the list can follow directly on the words
    // "one of" in PlanetDoc.
    std::string text;
    for (std::int32_t p = 0; p < world::ProjectionCount; ++p) {
        // A projection opens a line when no lower-numbered one shares its map shape, so a shape is
        // listed once, under its first member. For p = 0 the inner loop does not run and first
        // stays true, which means that projection 0 always opens a line.
        bool first = true;
        for (std::int32_t q = 0; q < p; ++q)
            first =
                first && !world::SameMapKind(world::ProjectionType{q}, world::ProjectionType{p});
        if (first) text += "\n  " + world::SameShapeNames(world::ProjectionType{p});
    }
    return text;
}

// The ranges are fetched when the text is put together, at import, so a change to the answers
// table reaches the help without an edit here. The words around them are fixed and must be kept in
// step by hand, such as the meanings of colour_mode 0 and 1.
std::string PlanetDoc() {
    return "A planet built from its answers, as the command line's options take them.\n\n" +
           AnswerLines("seed", world::RangeWords(Answer::Seed)) +
           AnswerLines("height", "the map height, " + world::RangeWords(Answer::MapHeight) +
                                     ": the rows of a square, Mercator or\n"
                                     "stereographic map, the diameter of a round view") +
           AnswerLines("iterations",
                       "great-circle cuts, " + world::RangeWords(Answer::Iterations)) +
           AnswerLines("water", "percentage of the surface under water, " +
                                    world::RangeWords(Answer::WaterPercentage)) +
           AnswerLines("ice", "percentage of each polar cap, " +
                                  world::RangeWords(Answer::IceCapPercentage)) +
           AnswerLines("colour_mode", "0 graded with ice caps, 1 sea and land") +
           AnswerLines("projection",
                       "the shape of the map, by a name of PROJECTIONS; the planet\n"
                       "draws in every projection of its shape, one of" +
                           MapKindsText()) +
           AnswerLines("threads", "threads that share the work, " +
                                      world::RangeWords(Answer::Threads) +
                                      "; None: one per\n"
                                      "core; the planet is the same whatever the threads") +
           "\n"
           "An answer out of its range or an unknown projection raises ValueError with the\n"
           "command line's message; a map too large for the memory at hand raises\n"
           "MemoryError. The GIL is released while a planet is built, drawn or written,\n"
           "so that threads of Python make planets at once.";
}

// Holds no range from the answers table, so a plain literal is enough here, where PictureDoc and
// its like have to be assembled at run time.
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
           world::RangeWords(Answer::Rotation) +
           "): a new uint8 array of palette indices, shape\n"
           "(height, width), row 0 at the top; index 0 is the transparent background\n"
           "around a disc. A projection of another map shape raises ValueError.";
}

// Closes the help of all five save methods. It has no line break of its own in front, so the text
// before it has to end in one.
const char* const FilesDoc =
    "It appears only once complete, through a temporary beside it, as the command\n"
    "line writes its files; a refused name or answer raises ValueError with the\n"
    "command line's message, a failed write OSError, an existing file kept.";

// The words of palette, shade and relief.
std::string LookDoc() {
    // Shared by save, save_texture and save_mesh, the three methods that take palette, shade and
    // relief together. The final line break is needed because FilesDoc is appended straight after
    // it.
    return "palette names a GIMP palette file (.gpl) whose colours take the place of\n"
           "the first ones of palette(); shade lights a PNG by the hillshade of its\n"
           "cells (a GIF is never shaded), the heights exaggerated by relief\n"
           "(" +
           world::RangeWords(Answer::Relief) + ").\n";
}

std::string SaveDoc() {
    return "Writes the picture the command line writes with -o path: a PNG for a name\n"
           "ending in .png, else a GIF, of the planet in projection (None: its own)\n"
           "turned by rotation degrees (" +
           world::RangeWords(Answer::Rotation) +
           ").\n"
           "With frames (" +
           world::RangeWords(Answer::Frames) +
           ") the GIF is a rotating globe, each frame shown\n"
           "for delay hundredths of a second (" +
           world::RangeWords(Answer::Delay) + ").\n" + LookDoc() + FilesDoc;
}

std::string SaveHeightmapDoc() {
    // The scales are listed from the answers table, joined by " or ", while the file endings are
    // spelled out here and have to follow what the writer accepts.
    return "Writes the heightmap the command line writes with --heightmap path, row 0 at\n"
           "the North Pole: 16-bit samples as a PNG (.png), a PGM (.pgm) or raw, least\n"
           "significant byte first (.r16, .raw), in scale, " +
           world::ChoiceWords(Answer::HeightmapScale, " or ") +
           " (from the lowest\n"
           "cell, 0, to the highest, 65535, or 1 a step above min_height); or the\n"
           "heights as 32-bit floats on longitude and latitude, a GeoTIFF (.tif), for\n"
           "every map but Mercator's.\n" +
           FilesDoc;
}

std::string SaveTextureDoc() {
    return "Writes the texture the command line writes with --texture path (a .png): the\n"
           "colour of every map cell, in the order of heights.\n" +
           LookDoc() + FilesDoc;
}

std::string SaveNormalMapDoc() {
    // Leaves out LookDoc, since save_normal_map takes neither palette nor shade, and explains
    // relief itself.
    return "Writes the normal map the command line writes with --normal-map path (a\n"
           ".png): red east, green north, blue up, in the order of heights, the heights\n"
           "exaggerated by relief (" +
           world::RangeWords(Answer::Relief) + ").\n" + FilesDoc;
}

std::string SaveMeshDoc() {
    // By the formula in this text, with min_height 0, sea_level 20, max_height 100 and relief 1,
    // the highest cell is pushed out by 0.05 x 80 / 100 = 0.04 of the sphere's radius.
    return "Writes the mesh the command line writes with --mesh path (a .glb): a sphere\n"
           "of radius 1 from a cube of detail quads along each edge (" +
           world::RangeWords(Answer::MeshDetail) +
           "), the land pushed out by\n"
           "relief x 0.05 x (h - sea_level) / (max_height - min_height), the texture\n"
           "inside; every map but Mercator's.\n" +
           LookDoc() + FilesDoc;
}

// cells, a block of the planet's map, as a read-only array that keeps owner,
// the Python planet, alive.
template <class T>
py::array MapView(std::span<const T> cells, const Planet& planet, py::handle owner) {
    // NumPy counts shapes and strides in signed sizes, so the map's dimensions are widened before
    // they are multiplied into byte strides.
    const py::ssize_t width = planet.Built().MapWidth();
    const py::ssize_t height = planet.Built().MapHeight();
    const auto size = static_cast<py::ssize_t>(sizeof(T));
    // The strides are in bytes: for int32 heights on a map 400 columns wide, the next row starts
    // 1600 bytes on and the next column 4. Passing owner as the base does two things: the array
    // refers to the planet's cells, where pybind11 would copy them if no base were given, and it
    // holds a reference that keeps those cells in memory.
    py::array_t<T> view({height, width}, {width * size, size}, cells.data(), owner);
    // pybind11 makes such a view writeable even though the pointer is to const, so the flag has to
    // be cleared by hand; otherwise Python code could change the map from which the planet draws
    // and writes.
    view.attr("flags").attr("writeable") = false;
    return view;
}

// The picture's pixels, in an array that owns the picture.
py::array PixelsOf(std::unique_ptr<brenmoor::Picture> picture) {
    // The span and both dimensions are read before release() empties the unique_ptr. The picture
    // itself does not move, so the span remains valid under the capsule.
    const std::span<const std::uint8_t> pixels = picture->Pixels();
    const py::ssize_t width = picture->Width();
    const py::ssize_t height = picture->Height();
    // Takes over the picture from the unique_ptr and deletes it once the last reference to the
    // capsule is gone. The array below holds such a reference as its base, and so do NumPy views
    // made from it.
    const py::capsule owner(picture.release(),
                            [](void* held) { delete static_cast<brenmoor::Picture*>(held); });
    // One byte per pixel, hence a column stride of 1 and a row stride of width. The array stays
    // writeable, unlike those of MapView, because it has the picture to itself.
    return py::array_t<std::uint8_t>({height, width}, {width, py::ssize_t{1}}, pixels.data(),
                                     owner);
}

py::array PaletteArray(const std::optional<std::filesystem::path>& file) {
    // None stays an absent name, for which PaletteOf gives the built-in colours; an empty string
    // would instead be taken for the name of a file.
    const std::optional<std::string> name =
        file ? std::optional<std::string>(file->string()) : std::nullopt;
    const brenmoor::PaletteColours rgb = python::PaletteOf(name);
    py::array_t<std::uint8_t> palette({py::ssize_t{256}, py::ssize_t{3}});
    // The copy has no bound of its own, so rgb must not hold more than the 256 x 3 = 768 bytes
    // allotted above. Rows are contiguous: colour 20 takes bytes 60 to 62.
    std::copy(rgb.begin(), rgb.end(), palette.mutable_data());
    return palette;
}

py::tuple ProjectionNames() {
    // A tuple made by size starts with empty slots, which must all be filled before Python sees
    // it. The loop does that, and puts each name at the number of its projection, so
    // PROJECTIONS[2] names projection 2.
    py::tuple names(world::ProjectionCount);
    for (std::int32_t p = 0; p < world::ProjectionCount; ++p)
        names[static_cast<std::size_t>(p)] = ProjectionName(world::ProjectionType{p});
    return names;
}

// The whole numbers are taken as 64-bit so that a value such as 5000000000 arrives as given and
// can be refused with the range message. With a 32-bit parameter pybind11 would reject the call
// itself, with a TypeError. The order of the parameters must match the argument names given to
// py::init in the module below.
Planet Build(std::int64_t seed, std::int64_t height, std::int64_t iterations, std::int64_t water,
             std::int64_t ice, std::int64_t colour_mode, const std::string& projection,
             std::optional<std::int64_t> threads) {
    // Designated initialisers have to stand in the order in which the struct declares its members.
    // Threads passes None on as an empty optional, which keeps "one per core" apart from a number.
    return Planet({.Seed = seed,
                   .Height = height,
                   .Iterations = iterations,
                   .Water = water,
                   .Ice = ice,
                   .ColourMode = colour_mode,
                   .Projection = projection,
                   .Threads = threads});
}

// Lets the palette argument be a str or a path object in Python, while the Planet methods receive
// a plain optional string; None stays none.
std::optional<std::string> NameOf(const std::optional<std::filesystem::path>& file) {
    return file ? std::optional<std::string>(file->string()) : std::nullopt;
}

// Sorts Python's flat keyword arguments into the two groups that Planet::Save takes, the view and
// the look. pybind11 pairs names with parameters by position, so this order must match the list in
// AddFiles: rotation, frames and delay have the same type, and swapping two of them would still
// compile.
void Save(const Planet& planet, const std::filesystem::path& path,
          const std::optional<std::string>& projection, std::int64_t rotation, std::int64_t frames,
          std::int64_t delay, const std::optional<std::filesystem::path>& palette, bool shade,
          double relief) {
    planet.Save(path.string(),
                {.Projection = projection, .Rotation = rotation, .Frames = frames, .Delay = delay},
                {.Palette = NameOf(palette), .Shade = shade, .Relief = relief});
}

void SaveHeightmap(const Planet& planet, const std::filesystem::path& path,
                   const std::string& scale) {
    // The scale goes on as the name that Python gave, unchecked at this point.
    planet.SaveHeightmap(path.string(), scale);
}

void SaveTexture(const Planet& planet, const std::filesystem::path& path,
                 const std::optional<std::filesystem::path>& palette, bool shade, double relief) {
    planet.SaveTexture(path.string(),
                       {.Palette = NameOf(palette), .Shade = shade, .Relief = relief});
}

void SaveNormalMap(const Planet& planet, const std::filesystem::path& path, double relief) {
    planet.SaveNormalMap(path.string(), relief);
}

// detail stays 64-bit here, as the numbers in Build do, and is handed on as given.
void SaveMesh(const Planet& planet, const std::filesystem::path& path, std::int64_t detail,
              const std::optional<std::filesystem::path>& palette, bool shade, double relief) {
    planet.SaveMesh(path.string(), detail,
                    {.Palette = NameOf(palette), .Shade = shade, .Relief = relief});
}

// The answers a planet was built from, each a read-only property.
void AddAnswers(py::class_<Planet>& planet) {
    // Makes one property from a name and a pointer to the struct member that holds the answer.
    const auto answer = [&](const char* name, std::int32_t brenmoor::PlanetAnswers::*field) {
        // field is captured by value because the getter lives on in the class after AddAnswers has
        // returned; a reference to the parameter would dangle.
        planet.def_property_readonly(
            name, [field](const Planet& p) -> std::int32_t { return p.Answers().*field; },
            "The answer the planet was built from.");
    };
    answer("seed", &brenmoor::PlanetAnswers::Seed);
    // The properties carry the constructor's keywords, not the member names, so height reads
    // MapHeight and a planet's answers can be passed back under the same names.
    answer("height", &brenmoor::PlanetAnswers::MapHeight);
    answer("iterations", &brenmoor::PlanetAnswers::Iterations);
    answer("water", &brenmoor::PlanetAnswers::WaterPercentage);
    answer("ice", &brenmoor::PlanetAnswers::IceCapPercentage);
    answer("colour_mode", &brenmoor::PlanetAnswers::ColorMode);
    // Kept apart from the int32 answers because it is shown by name, the form in which the
    // constructor takes it.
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
    // Takes the Python object and not a const Planet&, because MapView needs the object itself as
    // the base of the array; a C++ reference would not keep the planet alive. Each access makes a
    // new array object over the same cells, without copying them.
    planet.def_property_readonly(
        "heights",
        [](py::object self) {
            const Planet& p = self.cast<const Planet&>();
            return MapView(p.Built().Heights(), p, self);
        },
        HeightsDoc);
    // Same route as heights, with uint8 cells: the column stride is then 1 byte and the row stride
    // the map width.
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
    // The bound belongs to the land: a cell exactly at sea_level counts as land, one step below it
    // as sea.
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
            // Draw hands over a picture of its own, so the array from PixelsOf does not depend on
            // the planet, in contrast to heights and colours.
            return PixelsOf(p.Draw(projection, rotation));
        },
        "projection"_a = py::none(), "rotation"_a = world::DefaultOf(Answer::Rotation),
        PictureDoc().c_str());
    // Read once for the four methods that take relief, so that they share one default.
    const double relief = world::DefaultOf(Answer::Relief);
    // The answers table keeps the default scale as an index into HeightmapScales, whereas Python
    // gives the scale by name; the signature therefore needs the name at that index.
    const std::string scale =
        world::HeightmapScales[static_cast<std::size_t>(world::DefaultOf(Answer::HeightmapScale))];
    // The defaults become Python objects during this call, at import, and appear in the signature
    // that help() shows. The names follow the parameters of Save one for one after the planet
    // itself.
    planet.def("save", &Save, "path"_a, "projection"_a = py::none(),
               "rotation"_a = world::DefaultOf(Answer::Rotation),
               "frames"_a = world::DefaultOf(Answer::Frames),
               "delay"_a = world::DefaultOf(Answer::Delay), "palette"_a = py::none(),
               "shade"_a = false, "relief"_a = relief, SaveDoc().c_str());
    planet.def("save_heightmap", &SaveHeightmap, "path"_a, "scale"_a = scale,
               SaveHeightmapDoc().c_str());
    planet.def("save_texture", &SaveTexture, "path"_a, "palette"_a = py::none(), "shade"_a = false,
               "relief"_a = relief, SaveTextureDoc().c_str());
    planet.def("save_normal_map", &SaveNormalMap, "path"_a, "relief"_a = relief,
               SaveNormalMapDoc().c_str());
    // detail precedes palette here as it does in SaveMesh; the remaining names have the order used
    // for save_texture.
    planet.def("save_mesh", &SaveMesh, "path"_a,
               "detail"_a = world::DefaultOf(Answer::MeshDetail), "palette"_a = py::none(),
               "shade"_a = false, "relief"_a = relief, SaveMeshDoc().c_str());
}

}  // namespace

// The name must be that of the extension file, because Python looks for an initialiser called
// PyInit_ followed by the module's name.
PYBIND11_MODULE(_brenmoor, module) {
    module.doc() =
        "Invents the surface of a planet: Planet(seed, ...) builds one from its answers;\n"
        "its heights and colours are NumPy arrays, picture() draws it in one of nine\n"
        "projections, and save() and save_heightmap() write the files the command line\n"
        "writes, byte for byte.";
    module.attr("__version__") = brenmoor::Version();
    module.attr("PROJECTIONS") = ProjectionNames();
    module.def("palette", &PaletteArray, "file"_a = py::none(),
               "The colours of the palette indices, those of the GIMP palette file named\n"
               "so in place of the first ones when one is: a new (256, 3) uint8 array of\n"
               "red, green and blue. Index 0 is the background around a disc, 1 to 15 sea\n"
               "(deep to shallow), 16 to 31 land (low to high), 32 to 48 ice.");

    // The class has to be registered before members can be added to it. The temporary help string
    // lasts to the end of this statement, which is long enough because pybind11 keeps its own
    // copy.
    py::class_<Planet> planet(module, "Planet", PlanetDoc().c_str());
    // Build returns a Planet by value and pybind11 moves it into the new Python object, so Planet
    // has to stay movable. seed is the one argument without a default. The default projection is a
    // number in the answers table and is turned into its name, since Build expects a name.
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
