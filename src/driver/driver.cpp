// A run: seed by seed, a planet per map kind, its files in a fixed order.
#include "driver/driver.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "driver/seeds.hpp"
#include "export/heightmap.hpp"
#include "export/mesh.hpp"
#include "export/picture_png.hpp"
#include "export/texture.hpp"
#include "pipeline/run_sequence.hpp"

namespace driver {

namespace {

using world::ProjectionType;
using world::Result;

// When a product is made: from the heights of a map kind's planet, from its
// colours, or from each of its projections' pictures.
enum class Phase { Heights, Colours, Pictures };

// Both the file list and the making of files sort products by this one rule, so a kind moved to
// another phase moves in both at once. The switch has no default, which lets a compiler warn about
// a kind that is added but not placed.
Phase PhaseOf(const Product& product) {
    switch (product.Kind) {
        case ProductKind::Heightmap:
        case ProductKind::NormalMap:
            return Phase::Heights;
        case ProductKind::Texture:
        case ProductKind::Mesh:
            return Phase::Colours;
        case ProductKind::Picture:
            break;
    }
    return Phase::Pictures;
}

bool OfTheMap(const Product& product) { return PhaseOf(product) != Phase::Pictures; }

bool Wants(const RunDescription& run, Phase stage) {
    for (const Product& product : run.Products) {
        if (PhaseOf(product) == stage) return true;
    }
    return false;
}

// Whether a product is lit by the hillshade, which reads the heights after
// the map holds colours.
bool IsShaded(const RunDescription& run, const Product& product) {
    // The format counts as well as the switch: with Shade on, a PNG picture is lit while a GIF
    // picture of the same run keeps its flat colours.
    return run.Look.Shade && product.Format == FileFormat::Png &&
           (product.Kind == ProductKind::Picture || product.Kind == ProductKind::Texture);
}

// Whether a product reads the heights after the map holds colours: a shaded
// one, or the mesh.
bool KeepsHeights(const RunDescription& run) {
    // A mesh counts even with Shade off. The answer is needed before colouring starts, since
    // RunPlanet has to keep the heights while the map still holds them.
    for (const Product& product : run.Products) {
        if (IsShaded(run, product) || product.Kind == ProductKind::Mesh) return true;
    }
    return run.KeepPlanets;
}

// Both halves matter: a GIF with Frames 0 is a still picture, and a PNG stays a still picture
// however many frames the run has.
bool IsAnimation(const RunDescription& run, const Product& product) {
    return product.Kind == ProductKind::Picture && product.Format == FileFormat::Gif &&
           run.Frames != 0;
}

// Whether projection k of run is the first of its map kind: each map kind's
// planet is built at its first projection and drawn in every one of its kind.
bool FirstOfItsKind(const RunDescription& run, std::size_t k) {
    // Looks back through the earlier projections instead of keeping a set, so it allocates
    // nothing. If projections 0 and 2 share a map kind and 1 has another, the answers for k = 0,
    // 1, 2 are true, true, false.
    for (std::size_t j = 0; j < k; ++j) {
        if (world::SameMapKind(run.Projections[j], run.Projections[k])) return false;
    }
    return true;
}

// Calls visit(first) for the first projection of every map kind, in order,
// until one is not Done.
template <class Visit>
Result EveryMapKind(const RunDescription& run, Visit visit) {
    for (std::size_t k = 0; k < run.Projections.size(); ++k) {
        if (!FirstOfItsKind(run, k)) continue;
        if (const Result result = visit(k); result != Result::Done) return result;
    }
    return Result::Done;
}

// Calls visit(projection) for the projections of the map kind of the one at
// first, in order, until one is not Done.
template <class Visit>
Result EveryProjectionOfItsKind(const RunDescription& run, std::size_t first, Visit visit) {
    // Starting at first misses nothing, because first comes from EveryMapKind and so no earlier
    // projection has its kind. The projection at first is visited too, as it matches itself.
    for (std::size_t k = first; k < run.Projections.size(); ++k) {
        if (!world::SameMapKind(run.Projections[k], run.Projections[first])) continue;
        if (const Result result = visit(run.Projections[k]); result != Result::Done) return result;
    }
    return Result::Done;
}

// Calls visit(seed) for every seed of run in order, until one is not Done.
template <class Visit>
Result EverySeed(const RunDescription& run, Visit visit) {
    for (const SeedRange& range : run.Seeds) {
        // The counter is wider than the seeds on purpose: with Last at the largest 32-bit value, a
        // 32-bit counter would overflow on its last step instead of passing Last and ending the
        // loop.
        for (std::int64_t seed = range.First; seed <= range.Last; ++seed) {
            if (const Result result = visit(static_cast<std::int32_t>(seed)); result != Result::Done)
                return result;
        }
    }
    return Result::Done;
}

// Links steps so that the first failure skips the steps after it and comes out unchanged at the
// end of the chain. next is a callable, so a skipped step is not even started.
Result Then(Result first, const auto& next) { return first == Result::Done ? next() : first; }

// The files of one projection's pictures.
Result PutPictures(const RunDescription& run, const pipeline::Planet& planet,
                   ProjectionType projection, Sink& sink) {
    const world::ViewChoice view{.ScrollDegrees = run.Rotation, .ProjectionType = projection};
    pipeline::Picture picture;
    // The picture is drawn when the first still product needs it and then shared by the later
    // ones. With a GIF and a PNG of one projection and no frames it is drawn once and written
    // twice; a run of animations alone leaves it undrawn.
    bool drawn = false;
    for (std::size_t i = 0; i < run.Products.size(); ++i) {
        const Product& product = run.Products[i];
        if (OfTheMap(product)) continue;
        const FileItem item{i, planet.Asked.Seed, projection};
        Result result = Result::Done;
        if (IsAnimation(run, product)) {
            // Content holds only a pointer to the callable, so the lambda must live until Put
            // returns. It captures by reference as well, so a sink has to use it during the call
            // and not store it.
            const auto animation = [&](std::FILE* fp) {
                return driver::WriteAnimation(fp, planet, view, run.Frames, run.Delay, run.Work,
                                              run.Look.Colours);
            };
            result = sink.Put(item, animation);
        } else {
            if (!drawn) {
                if (const Result made = driver::Draw(planet, view, picture, run.Work);
                    made != Result::Done)
                    return made;
                drawn = true;
            }
            const auto still = [&](std::FILE* fp) {
                // The shaded writer reads the planet's kept heights. They are there because
                // KeepsHeights asks the same IsShaded of every product before the map is coloured;
                // the two tests must stay the same.
                if (IsShaded(run, product))
                    return driver::WriteShadedPicture(fp, planet, picture, run.Look, run.Work);
                return driver::WritePicture(fp, picture, product.Format, run.Work.Reports,
                                            run.Look.Colours);
            };
            result = sink.Put(item, still);
        }
        if (result != Result::Done) return result;
    }
    return Result::Done;
}

// Writes the file of one product of the map.
Result WriteOfTheMap(std::FILE* fp, const RunDescription& run, const pipeline::Planet& planet,
                     const Product& product) {
    // PutOfTheMap passes on only products of the stage asked for, and RunPlanet asks for Heights
    // and Colours, so a picture does not get here in a run. If one did, it would end the run with
    // a WriteError.
    switch (product.Kind) {
        case ProductKind::Heightmap:
            return driver::WriteHeightmap(fp, planet, product.Format, run.Scale, run.Work.Reports);
        case ProductKind::NormalMap:
            return driver::WriteNormalMap(fp, planet, run.Look.Relief, run.Work);
        case ProductKind::Texture:
            return driver::WriteTexture(fp, planet, run.Look, run.Work);
        case ProductKind::Mesh:
            return driver::WriteMesh(fp, planet, run.MeshDetail, run.Look.Relief, run.Look, run.Work);
        case ProductKind::Picture:
            break;
    }
    return Result::WriteError;
}

// The files of the products of the map that stage makes, in order.
Result PutOfTheMap(const RunDescription& run, const pipeline::Planet& planet, Phase stage,
                   ProjectionType projection, Sink& sink) {
    // Products of one stage keep their order in the run, but the stages come first. With the
    // products mesh, picture, heightmap, the files come as entry 2 (heights), entry 0 (colours),
    // then entry 1 (pictures).
    for (std::size_t i = 0; i < run.Products.size(); ++i) {
        const Product& product = run.Products[i];
        if (PhaseOf(product) != stage) continue;
        const auto file = [&](std::FILE* fp) { return WriteOfTheMap(fp, run, planet, product); };
        if (const Result result = sink.Put({i, planet.Asked.Seed, projection}, file);
            result != Result::Done)
            return result;
    }
    return Result::Done;
}

// The planet of one seed and of the map kind of the projection at first, and
// all its files.
Result RunPlanet(const RunDescription& run, std::int32_t seed, std::size_t first, Sink& sink) {
    // This projection stands for its whole map kind: the planet is built with it, and the files of
    // the map carry it in their FileItem. The pictures carry their own projection instead.
    const ProjectionType projection = run.Projections[first];
    world::Answers answers = run.Planet;
    answers.Seed = seed;
    pipeline::Planet planet;
    Result result = pipeline::BuildHeights(planet, answers, projection, run.Work);
    // Has to come before ColourWorldMap, after which the map no longer holds heights. It is
    // skipped when nothing later reads them.
    if (KeepsHeights(run))
        result = Then(result, [&] { return pipeline::KeepHeights(planet, run.Work); });
    result =
        Then(result, [&] { return PutOfTheMap(run, planet, Phase::Heights, projection, sink); });
    if (result != Result::Done) return result;
    // A run of heightmaps and normal maps alone ends here and spares itself the colouring. A run
    // that keeps its planets goes on even without such products, because the sink is promised the
    // colours too.
    if (!Wants(run, Phase::Colours) && !Wants(run, Phase::Pictures) && !run.KeepPlanets)
        return Result::Done;
    result = pipeline::ColourWorldMap(planet, run.Work);
    if (run.KeepPlanets) result = Then(result, [&] { return pipeline::KeepColours(planet, run.Work); });
    result =
        Then(result, [&] { return PutOfTheMap(run, planet, Phase::Colours, projection, sink); });
    if (result == Result::Done) {
        result = EveryProjectionOfItsKind(run, first, [&](ProjectionType shown) {
            return PutPictures(run, planet, shown, sink);
        });
    }
    // The planet is moved out only after its last file, since the lambdas above refer to it, and
    // it must not be read afterwards. After a failure the sink gets no planet, and the map is
    // released here as it is in a run that keeps none.
    if (result == Result::Done && run.KeepPlanets)
        sink.Keep(std::move(planet));
    else
        world::Release(planet.World.WorldMapArray, run.Work);
    return result;
}

// Whether name ends in ending (in lower case), in any case.
bool EndsWithInAnyCase(std::string_view name, std::string_view ending) {
    // The size test has to come first: for a name shorter than the ending, name.end() -
    // ending.size() would point before the name's start.
    return name.size() >= ending.size() &&
           std::equal(ending.begin(), ending.end(), name.end() - ending.size(),
                      [](char lower, char c) {
                          // std::tolower is undefined for negative values other than EOF, which a
                          // plain char can hold for bytes above 127; the cast avoids that. Only
                          // the name is lowered, so an ending with a capital in it would match
                          // nothing.
                          return lower == std::tolower(static_cast<unsigned char>(c));
                      });
}

}  // namespace

// Only the last characters decide, so "a.tif.PNG" is a Png. The spelling .tiff needs its own test
// because a name ending in it does not end in .tif.
std::optional<FileFormat> FormatOfName(std::string_view name) {
    if (EndsWithInAnyCase(name, ".gif")) return FileFormat::Gif;
    if (EndsWithInAnyCase(name, ".png")) return FileFormat::Png;
    if (EndsWithInAnyCase(name, ".pgm")) return FileFormat::Pgm;
    if (EndsWithInAnyCase(name, ".r16") || EndsWithInAnyCase(name, ".raw")) return FileFormat::Raw;
    if (EndsWithInAnyCase(name, ".tif") || EndsWithInAnyCase(name, ".tiff"))
        return FileFormat::GeoTiff;
    if (EndsWithInAnyCase(name, ".glb")) return FileFormat::Glb;
    return std::nullopt;
}

// Walks the same loops as RunPlanet but makes nothing, and the two must change together. RunSeeds
// reserves slots per seed by this count, so a planet with more files than are listed here would
// write into slots of another seed. Every visit returns Done, so the walk covers the whole run.
std::vector<FileItem> FilesOf(const RunDescription& run) {
    std::vector<FileItem> files;
    EverySeed(run, [&](std::int32_t seed) {
        return EveryMapKind(run, [&](std::size_t first) {
            for (const Phase stage : {Phase::Heights, Phase::Colours}) {
                for (std::size_t i = 0; i < run.Products.size(); ++i) {
                    if (PhaseOf(run.Products[i]) == stage)
                        files.push_back({i, seed, run.Projections[first]});
                }
            }
            return EveryProjectionOfItsKind(run, first, [&](ProjectionType projection) {
                // The pictures are listed per projection, the files of the map once per map kind.
                // One heightmap and one picture in two projections give 3 files for a seed if both
                // share a map kind, and 4 if they do not.
                for (std::size_t i = 0; i < run.Products.size(); ++i) {
                    if (!OfTheMap(run.Products[i])) files.push_back({i, seed, projection});
                }
                return Result::Done;
            });
        });
    });
    return files;
}

std::int64_t SeedCount(const RunDescription& run) {
    std::int64_t seeds = 0;
    // Widened before the subtraction, since the span from the lowest to the highest 32-bit seed
    // does not fit in 32 bits. Both ends count: -5 to 5 gives 11. A seed in two ranges counts
    // twice, as it is also made twice.
    for (const SeedRange& range : run.Seeds) seeds += std::int64_t{range.Last} - range.First + 1;
    return seeds;
}

std::size_t FilesOfASeed(const RunDescription& run) {
    if (run.Seeds.empty()) return 0;
    // Every seed has the files of the first.
    RunDescription one = run;
    // Seeds is only a view, so this array must stay alive until FilesOf returns. The range starts
    // and ends at the run's first seed, which keeps the list to one seed however many the run has.
    const SeedRange first[] = {{run.Seeds.front().First, run.Seeds.front().First}};
    one.Seeds = first;
    return FilesOf(one).size();
}

std::int64_t FileCount(const RunDescription& run) {
    return SeedCount(run) * static_cast<std::int64_t>(FilesOfASeed(run));
}

Result Run(const RunDescription& run, Sink& sink) {
    // Takes the description as a parameter instead of capturing run, because RunSeeds may pass a
    // copy with its own thread count and reports when it makes several seeds at once.
    const auto planets_of_a_seed = [](const RunDescription& made, std::int32_t seed, Sink& to) {
        return EveryMapKind(made, [&](std::size_t first) { return RunPlanet(made, seed, first, to); });
    };
    return RunSeeds(run, sink, planets_of_a_seed);
}

// RunSeeds calls Write only when Slots() covers the files of a seed, so a sink without slots does
// not come through here. One that offers slots but keeps this default has its files put at once,
// from whichever thread makes them.
Result Sink::Write(std::size_t, const FileItem& item, const Content& content) {
    return Put(item, content);
}

// Handing the result back unchanged lets a failure met in Write end the run at the file's turn in
// the order.
Result Sink::Finish(std::size_t, Result written) { return written; }

Result Draw(const pipeline::Planet& planet, world::ViewChoice view, pipeline::Picture& picture,
            const world::Execution& work) {
    return pipeline::DrawPicture(planet, view, picture, work);
}

Result WritePicture(std::FILE* fp, const pipeline::Picture& picture, FileFormat format,
                    const world::Progress& reports, const world::Palette& colours) {
    if (fp == nullptr) return Result::WriteError;
    // Every format but Png goes to the pipeline's writer, which is not told the format.
    if (format == FileFormat::Png) return exports::WritePicturePng(fp, picture, colours, reports);
    return pipeline::WritePicture(fp, picture, reports, colours);
}

Result WriteShadedPicture(std::FILE* fp, const pipeline::Planet& planet,
                          const pipeline::Picture& picture, const Colouring& look,
                          const world::Execution& work) {
    if (fp == nullptr) return Result::WriteError;
    return exports::WriteShadedPicturePng(fp, picture, planet, look.Colours, look.Relief, work);
}

Result WriteAnimation(std::FILE* fp, const pipeline::Planet& planet, world::ViewChoice view,
                      std::int32_t frames, std::int32_t delay, const world::Execution& work,
                      const world::Palette& colours) {
    if (fp == nullptr) return Result::WriteError;
    return pipeline::WriteAnimation(fp, planet, view, frames, delay, work, colours);
}

Result WriteHeightmap(std::FILE* fp, const pipeline::Planet& planet, FileFormat format,
                      world::HeightmapScale scale, const world::Progress& reports) {
    if (fp == nullptr) return Result::WriteError;
    const auto heightmap = [&] {
        switch (format) {
            case FileFormat::Pgm:
                return exports::HeightmapFormat::Pgm;
            case FileFormat::Raw:
                return exports::HeightmapFormat::Raw;
            case FileFormat::GeoTiff:
                return exports::HeightmapFormat::GeoTiff;
            case FileFormat::Png:
            case FileFormat::Gif:
            case FileFormat::Glb:
                break;
        }
        // A Gif or Glb also ends up here and gives a PNG. Those cases are spelled out above so
        // that a new format can draw a compiler warning.
        return exports::HeightmapFormat::Png;
    };
    return exports::WriteHeightmap(fp, planet, heightmap(), scale, reports);
}

Result WriteTexture(std::FILE* fp, const pipeline::Planet& planet, const Colouring& look,
                    const world::Execution& work) {
    if (fp == nullptr) return Result::WriteError;
    return exports::WriteTexture(fp, planet, look.Colours, {look.Shade, look.Relief}, work);
}

Result WriteNormalMap(std::FILE* fp, const pipeline::Planet& planet, double relief,
                      const world::Execution& work) {
    if (fp == nullptr) return Result::WriteError;
    return exports::WriteNormalMap(fp, planet, relief, work);
}

Result WriteMesh(std::FILE* fp, const pipeline::Planet& planet, std::int32_t detail,
                 double relief, const Colouring& look, const world::Execution& work) {
    if (fp == nullptr) return Result::WriteError;
    // Two reliefs go in: the outer one pushes the surface out, the one in Shade sets the lighting.
    // A run passes look.Relief for both, but a caller with a kept planet can set them apart.
    const exports::MeshOptions options{.Detail = detail,
                                       .Relief = relief,
                                       .Colours = look.Colours,
                                       .Shade = {.Shade = look.Shade, .Relief = look.Relief}};
    return exports::WriteMesh(fp, planet, options, work);
}

std::optional<PaletteProblem> ReadPalette(std::string_view text, world::Palette& colours) {
    return exports::ReadGimpPalette(text, colours);
}

bool HasGeographicRows(world::ProjectionType projection) {
    return world::MapKindOf(projection) != world::MapKind::Mercator;
}

namespace {

// "OPTION: the mercator map's rows are not equal steps of latitude, so it has
// no FILE; these have: ..."
std::string NoGeographicRowsText(const char* option, const char* file,
                                 world::ProjectionType projection) {
    std::string kinds;
    for (std::int32_t p = 0; p < world::ProjectionCount; ++p) {
        // The list comes from the same test that refuses a projection, so the message cannot offer
        // one that would be refused in turn.
        if (!HasGeographicRows(ProjectionType{p})) continue;
        kinds += kinds.empty() ? "" : ", ";
        kinds += world::NamesOf(ProjectionType{p}).Option;
    }
    return std::string(option) + ": the " + world::NamesOf(projection).Option +
           " map's rows are not equal steps of latitude, so it has no " + file + "; these have: " +
           kinds;
}

}  // namespace

// The projection is taken as already refused by HasGeographicRows; it is not tested here, and the
// text would say the same of one that has such rows.
std::string NoGeoTiffText(world::ProjectionType projection) {
    return NoGeographicRowsText("--heightmap", "GeoTIFF", projection);
}

std::string NoMeshText(world::ProjectionType projection) {
    return NoGeographicRowsText("--mesh", "mesh", projection);
}

HeightRange RangeOf(const pipeline::Planet& planet) {
    const exports::HeightRange range = exports::RangeOf(planet);
    // Filled by position, so the order must stay that of the fields: lowest, sea level, highest.
    // All three are integers, and a swap would compile unnoticed.
    return {range.Lowest, range.SeaLevel, range.Highest};
}

}  // namespace driver
