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
#include <string_view>
#include <type_traits>
#include <vector>

#include "pipeline/planet.hpp"
#include "world/answers.hpp"
#include "world/execution.hpp"
#include "world/result.hpp"

namespace driver {

// The seeds First to Last, both included.
struct SeedRange {
    std::int32_t First = 0;
    std::int32_t Last = 0;
};

// What a file shows: a picture in one projection (an animation when the run
// has frames and the file is a GIF), or the map itself.
enum class ProductKind { Picture, Heightmap };

enum class FileFormat { Gif, Png, Pgm };

struct Product {
    ProductKind Kind = ProductKind::Picture;
    FileFormat Format = FileFormat::Gif;
};

// The format a file name names by its ending (.gif, .png, .pgm, in any
// case), if any.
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
// kind, in the order of its first projection, the products of the map, then
// the pictures of each of its projections.
std::vector<FileItem> FilesOf(const RunDescription& run);

// How many files FilesOf(run) lists, counted without listing them.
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
};

// Makes every file of run and hands it to sink, stopping at the first result
// that is not Done, which it returns.
world::Result Run(const RunDescription& run, Sink& sink);

// What Run makes of one planet, for a planet a sink has kept. A null stream
// is a WriteError.
world::Result Draw(const pipeline::Planet& planet, world::ViewChoice view,
                   pipeline::Picture& picture, const world::Execution& work = {});
// A drawn picture as a GIF or a PNG.
world::Result WritePicture(std::FILE* fp, const pipeline::Picture& picture, FileFormat format,
                           const world::Progress& reports = {});
world::Result WriteAnimation(std::FILE* fp, const pipeline::Planet& planet, world::ViewChoice view,
                             std::int32_t frames, std::int32_t delay,
                             const world::Execution& work = {});
// The heights as a PNG or a PGM.
world::Result WriteHeightmap(std::FILE* fp, const pipeline::Planet& planet, FileFormat format,
                             const world::Progress& reports = {});

// The lowest height, the sea level and the highest, as the heightmap records
// them.
struct HeightRange {
    std::int32_t Lowest = 0;
    std::int32_t SeaLevel = 0;
    std::int32_t Highest = 0;
};
HeightRange RangeOf(const pipeline::Planet& planet);

}  // namespace driver
