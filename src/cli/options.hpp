// The command line: the answers as options, lists of seeds and projections,
// help and version.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.hpp"
#include "world/answers.hpp"
#include "world/palette.hpp"

namespace cli {

using driver::SeedRange;

struct Options {
    std::vector<SeedRange> Seeds;  // empty: one seed taken at random
    world::Answers Planet;         // every answer but the seed, the rotation and the projection
    std::int32_t Rotation = 0;
    std::vector<world::ProjectionType> Projections;
    std::string Output;            // a file name, a pattern with %s and %p, or - for stdout
    bool OutputGiven = false;
    std::int32_t Frames = 0;       // 2 to 360 for a rotating globe, 0 for one picture
    std::int32_t Delay = 8;        // centiseconds per frame
    std::string Heightmap;         // a .png, .pgm, .r16, .raw or .tif name or pattern, or none
    world::HeightmapScale Scale = world::HeightmapScale::Full;
    std::string Texture;           // a .png name or pattern; empty for none
    std::string NormalMap;         // a .png name or pattern; empty for none
    std::string Mesh;              // a .glb name or pattern; empty for none
    std::int32_t MeshDetail = 128; // quads along each edge of the mesh's cube
    double Relief = 1.0;           // the height exaggeration of the normals, shading and mesh
    bool Shade = false;            // PNG pictures and the texture lit by the hillshade
    world::Palette Colours = world::BuiltInPalette;
    bool Verbose = false;
    std::int32_t Threads = 0;      // threads of each stage; 0: one per core the process may use
    bool Quiet = false;            // no progress line, even on a terminal
    bool Yes = false;              // a batch of more than world::MaxUnaskedFiles files is meant
};

// Whether the options ask for pictures: -o given, or no file of the map
// alone (heightmap, texture, normal map, mesh).
bool WantsPictures(const Options& options);

// The output name that stands for standard output.
inline constexpr const char* StandardOutput = "-";

// The defaults of the answers that are not given.
Options DefaultOptions();

enum class Action { Run, Help, Version, UsageError };

struct Parsed {
    Action Do = Action::Run;
    Options Given;
    std::string Error;  // for UsageError: the reason, naming the option
};

// What follows an option, as the shell completions offer it: a Choice is
// one of the names of the answers table's rule of the same option.
enum class ValueKind { None, Number, Seeds, Projections, FileName, Choice };

struct CommandLineOption {
    std::string_view Long;  // without its dashes
    char Short;             // its letter, or '\0' for none
    ValueKind Value;
};

// Every option the command line takes.
std::vector<CommandLineOption> OptionList();

// Parses argv[1] to argv[argc - 1]. Reads no global state: it may be called
// any number of times.
Parsed ParseCommandLine(int argc, char* const* argv);

// The usage text of --help.
std::string UsageText();

// How many runs the options ask for (seeds times projections), counting a
// missing seed as one.
std::int64_t RunCount(const Options& options);

// The file name of one run: %s is the seed, %p the projection name, %% a %.
std::string ExpandPattern(const std::string& pattern, std::int32_t Seed,
                          world::ProjectionType Projection);

}  // namespace cli
