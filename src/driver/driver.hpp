// One description of a run and the one function that carries it out: the
// planet of every seed and map kind, built once, and every file asked of it,
// handed to a sink as it is made. Every front end drives the core through
// here: the command line names the files and writes them safely, the browser
// module keeps their bytes, the library keeps the planets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "export/gimp_palette.hpp"
#include "pipeline/planet.hpp"
#include "world/answers.hpp"
#include "world/palette.hpp"
#include "world/execution.hpp"
#include "world/result.hpp"

namespace driver {

// The seeds First to Last, both included.
struct SeedRange {
    std::int32_t First = 0;
    std::int32_t Last = 0;
};

// What a file shows: a picture in one projection (an animation when the run
// has frames and the file is a GIF), or the map itself: its heights, the
// colour of each cell (a PNG), the normals of its heights (a PNG), the
// planet as a 3D object (a mesh).
enum class ProductKind { Picture, Heightmap, Texture, NormalMap, Mesh };

// Raw: 16-bit samples, little-endian, no header. GeoTiff: the heights
// themselves, for the maps whose rows are equal steps of latitude. Glb:
// binary glTF, for those maps too.
enum class FileFormat { Gif, Png, Pgm, Raw, GeoTiff, Glb };

struct Product {
    ProductKind Kind = ProductKind::Picture;
    FileFormat Format = FileFormat::Gif;
};

// How the pictures, animations and textures of a run are coloured.
struct Colouring {
    world::Palette Colours = world::BuiltInPalette;
    bool Shade = false;  // PNG pictures and textures lit by the hillshade of their cells
    double Relief = world::DefaultOf(world::Answer::Relief);  // the shading's and the normals'
                                                              // height exaggeration
};

// Whether a map of projection's kind can be written as a GeoTIFF or a mesh:
// its rows are equal steps of latitude (every kind but Mercator's).
bool HasGeographicRows(world::ProjectionType projection);

// The command line's words for a GeoTIFF of projection's map, which has no
// such rows: "--heightmap: the mercator map's rows are not equal steps of
// latitude, so it has no GeoTIFF; these have: ...".
std::string NoGeoTiffText(world::ProjectionType projection);
// The same of a mesh (--mesh).
std::string NoMeshText(world::ProjectionType projection);

// The format a file name names by its ending (.gif, .png, .pgm, .r16 or
// .raw, .tif or .tiff, in any case), if any.
std::optional<FileFormat> FormatOfName(std::string_view name);

// The lists of a description are the caller's, and stay with it for the run:
// a run allocates nothing but its planets, pictures and writers, each of
// which reports running short.
struct RunDescription {
    world::Answers Planet = world::DefaultAnswers();  // every answer but the seed
    std::span<const SeedRange> Seeds;                 // in order; each planet is one seed
    std::span<const world::ProjectionType> Projections;
    std::int32_t Rotation = 0;
    std::int32_t Frames = 0;  // 0: one picture; 2 or more: the GIF pictures turn
    std::int32_t Delay = 8;   // hundredths of a second per frame
    std::span<const Product> Products;
    world::HeightmapScale Scale{world::DefaultOf(world::Answer::HeightmapScale)};
    Colouring Look;  // its Relief pushes the mesh out too
    std::int32_t MeshDetail = world::DefaultOf(world::Answer::MeshDetail);
    bool KeepPlanets = false;  // hand every planet, its heights and colours kept, to the sink
    world::Execution Work;     // the threads of every stage, and where they report
};

// One file of a run.
struct FileItem {
    std::size_t Product = 0;  // its entry in RunDescription::Products
    std::int32_t Seed = 0;
    // The picture's projection; for the map itself, the first projection
    // asked for of its map kind.
    world::ProjectionType Projection = world::ProjectionType::Square;

    bool operator==(const FileItem&) const = default;
};

// The files of run in the order Run makes them: seed by seed; for each map
// kind, in the order of its first projection, the products of its heights
// (heightmaps, normal maps), of its colours (textures, meshes), then the pictures of
// each of its projections.
std::vector<FileItem> FilesOf(const RunDescription& run);

// How many seeds run has, how many files each of them has, and so how many
// files FilesOf(run) lists, counted without listing them.
std::int64_t SeedCount(const RunDescription& run);
std::size_t FilesOfASeed(const RunDescription& run);
std::int64_t FileCount(const RunDescription& run);

// What puts a file's bytes into a stream, which it leaves open: a reference
// to a callable that outlives the call, so that handing it on allocates
// nothing.
class Content {
public:
    template <class Write>
        requires std::is_invocable_r_v<world::Result, const Write&, std::FILE*>
    Content(const Write& write)  // NOLINT(google-explicit-constructor): a lambda in its place
        : Call([](const void* callable, std::FILE* fp) {
              return (*static_cast<const Write*>(callable))(fp);
          }),
          Callable(&write) {}

    world::Result operator()(std::FILE* fp) const { return Call(Callable, fp); }

private:
    world::Result (*Call)(const void*, std::FILE*);
    const void* Callable;
};

// Where a run's files and planets go.
class Sink {
public:
    virtual ~Sink() = default;
    // Writes item, whose bytes content gives. A result other than Done ends
    // the run with it.
    virtual world::Result Put(const FileItem& item, const Content& content) = 0;
    // Takes a planet of a run that keeps them, once its files are made.
    virtual void Keep(pipeline::Planet&& planet) { (void)planet; }

    // The two-phase form, with which a run makes the planets of several
    // seeds at once. Slots() files may be written ahead of their turn: Write
    // makes item's file in a slot (from any thread, several slots at once)
    // short of putting it in place, Finish then puts it in place, in the
    // files' order and from the thread that started the run, given what
    // Write returned (Done, or the failure to report), and Drop throws it
    // away. A result of Finish other than Done ends the run with it. No
    // slots (the default): Put alone, one planet at a time.
    virtual std::size_t Slots() const { return 0; }
    virtual world::Result Write(std::size_t slot, const FileItem& item, const Content& content);
    virtual world::Result Finish(std::size_t slot, world::Result written);
    virtual void Drop(std::size_t slot) { (void)slot; }
    // The files finished so far are complete: Finish may leave their last
    // step (a sync shared by several) and their messages to Settle, which
    // the run calls before it waits and before it ends. A slot is written
    // again only once its file is dropped, or finished and settled.
    virtual void Settle() {}
};

// Makes every file of run and hands it to sink, stopping at the first result
// that is not Done, which it returns. With a pool of threads, several seeds
// and a sink with the slots for them, the planets of several seeds are made
// at once, one seed per thread at a time: a seed's files go to Write as they
// are made and to Finish seed by seed, in the order of FilesOf; at the first
// failure the files after it that are written already are dropped.
world::Result Run(const RunDescription& run, Sink& sink);

// What Run makes of one planet, for a planet a sink has kept. A null stream
// is a WriteError.
world::Result Draw(const pipeline::Planet& planet, world::ViewChoice view,
                   pipeline::Picture& picture, const world::Execution& work = {});
// A drawn picture as a GIF or an indexed PNG.
world::Result WritePicture(std::FILE* fp, const pipeline::Picture& picture, FileFormat format,
                           const world::Progress& reports = {},
                           const world::Palette& colours = world::BuiltInPalette);
// A picture drawn from planet, whose heights are kept, as a shaded RGBA PNG.
world::Result WriteShadedPicture(std::FILE* fp, const pipeline::Planet& planet,
                                 const pipeline::Picture& picture, const Colouring& look,
                                 const world::Execution& work = {});
world::Result WriteAnimation(std::FILE* fp, const pipeline::Planet& planet, world::ViewChoice view,
                             std::int32_t frames, std::int32_t delay,
                             const world::Execution& work = {},
                             const world::Palette& colours = world::BuiltInPalette);
// The heights as a PNG, a PGM or raw samples in scale, or as a GeoTIFF.
world::Result WriteHeightmap(std::FILE* fp, const pipeline::Planet& planet, FileFormat format,
                             world::HeightmapScale scale, const world::Progress& reports = {});
// The colours of a coloured planet's map (shaded: its heights kept).
world::Result WriteTexture(std::FILE* fp, const pipeline::Planet& planet, const Colouring& look,
                           const world::Execution& work = {});
// The normals of the heights.
world::Result WriteNormalMap(std::FILE* fp, const pipeline::Planet& planet, double relief,
                             const world::Execution& work = {});
// The mesh of detail quads along each edge of its cube, pushed out by
// relief, its texture coloured and shaded as look says. The caller refuses
// a Mercator map beforehand.
world::Result WriteMesh(std::FILE* fp, const pipeline::Planet& planet, std::int32_t detail,
                        double relief, const Colouring& look, const world::Execution& work = {});

// Reads a GIMP palette's text into colours (see exports::ReadGimpPalette):
// none, or the line at fault and why.
using PaletteProblem = exports::PaletteProblem;
std::optional<PaletteProblem> ReadPalette(std::string_view text, world::Palette& colours);

// The lowest height, the sea level and the highest, as the heightmap records
// them.
struct HeightRange {
    std::int32_t Lowest = 0;
    std::int32_t SeaLevel = 0;
    std::int32_t Highest = 0;
};
HeightRange RangeOf(const pipeline::Planet& planet);

}  // namespace driver
