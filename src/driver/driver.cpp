// A run: seed by seed, a planet per map kind, its files in a fixed order.
#include "driver/driver.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "export/heightmap.hpp"
#include "export/picture_png.hpp"
#include "pipeline/run_sequence.hpp"

namespace driver {

namespace {

using world::ProjectionType;
using world::Result;

bool OfTheMap(const Product& product) { return product.Kind == ProductKind::Heightmap; }

bool IsAnimation(const RunDescription& run, const Product& product) {
    return product.Kind == ProductKind::Picture && product.Format == FileFormat::Gif &&
           run.Frames != 0;
}

bool WantsPictures(const RunDescription& run) {
    for (const Product& product : run.Products) {
        if (!OfTheMap(product)) return true;
    }
    return false;
}

// Whether projection k of run is the first of its map kind: each map kind's
// planet is built at its first projection and drawn in every one of its kind.
bool FirstOfItsKind(const RunDescription& run, std::size_t k) {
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
        for (std::int64_t seed = range.First; seed <= range.Last; ++seed) {
            if (const Result result = visit(static_cast<std::int32_t>(seed)); result != Result::Done)
                return result;
        }
    }
    return Result::Done;
}

Result Then(Result first, const auto& next) { return first == Result::Done ? next() : first; }

// The files of one projection's pictures.
Result PutPictures(const RunDescription& run, const pipeline::Planet& planet,
                   ProjectionType projection, Sink& sink) {
    const world::ViewChoice view{.ScrollDegrees = run.Rotation, .ProjectionType = projection};
    pipeline::Picture picture;
    bool drawn = false;
    for (std::size_t i = 0; i < run.Products.size(); ++i) {
        const Product& product = run.Products[i];
        if (OfTheMap(product)) continue;
        const FileItem item{i, planet.Asked.Seed, projection};
        Result result = Result::Done;
        if (IsAnimation(run, product)) {
            const auto animation = [&](std::FILE* fp) {
                return driver::WriteAnimation(fp, planet, view, run.Frames, run.Delay, run.Work);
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
                return driver::WritePicture(fp, picture, product.Format, run.Work.Reports);
            };
            result = sink.Put(item, still);
        }
        if (result != Result::Done) return result;
    }
    return Result::Done;
}

// The planet of one seed and of the map kind of the projection at first, and
// all its files.
Result RunPlanet(const RunDescription& run, std::int32_t seed, std::size_t first, Sink& sink) {
    const ProjectionType projection = run.Projections[first];
    world::Answers answers = run.Planet;
    answers.Seed = seed;
    pipeline::Planet planet;
    Result result = pipeline::BuildHeights(planet, answers, projection, run.Work);
    if (run.KeepPlanets) result = Then(result, [&] { return pipeline::KeepHeights(planet, run.Work); });
    for (std::size_t i = 0; i < run.Products.size() && result == Result::Done; ++i) {
        const Product& product = run.Products[i];
        if (!OfTheMap(product)) continue;
        const auto heightmap = [&](std::FILE* fp) {
            return driver::WriteHeightmap(fp, planet, product.Format, run.Work.Reports);
        };
        result = sink.Put({i, seed, projection}, heightmap);
    }
    if (result != Result::Done) return result;
    if (!WantsPictures(run) && !run.KeepPlanets) return Result::Done;
    result = pipeline::ColourWorldMap(planet, run.Work);
    if (run.KeepPlanets) result = Then(result, [&] { return pipeline::KeepColours(planet, run.Work); });
    if (result == Result::Done) {
        result = EveryProjectionOfItsKind(run, first, [&](ProjectionType shown) {
            return PutPictures(run, planet, shown, sink);
        });
    }
    if (result == Result::Done && run.KeepPlanets) sink.Keep(std::move(planet));
    return result;
}

// Whether name ends in ending (in lower case), in any case.
bool EndsWithInAnyCase(std::string_view name, std::string_view ending) {
    return name.size() >= ending.size() &&
           std::equal(ending.begin(), ending.end(), name.end() - ending.size(),
                      [](char lower, char c) {
                          return lower == std::tolower(static_cast<unsigned char>(c));
                      });
}

}  // namespace

std::optional<FileFormat> FormatOfName(std::string_view name) {
    if (EndsWithInAnyCase(name, ".gif")) return FileFormat::Gif;
    if (EndsWithInAnyCase(name, ".png")) return FileFormat::Png;
    if (EndsWithInAnyCase(name, ".pgm")) return FileFormat::Pgm;
    return std::nullopt;
}

std::vector<FileItem> FilesOf(const RunDescription& run) {
    std::vector<FileItem> files;
    EverySeed(run, [&](std::int32_t seed) {
        return EveryMapKind(run, [&](std::size_t first) {
            for (std::size_t i = 0; i < run.Products.size(); ++i) {
                if (OfTheMap(run.Products[i])) files.push_back({i, seed, run.Projections[first]});
            }
            return EveryProjectionOfItsKind(run, first, [&](ProjectionType projection) {
                for (std::size_t i = 0; i < run.Products.size(); ++i) {
                    if (!OfTheMap(run.Products[i])) files.push_back({i, seed, projection});
                }
                return Result::Done;
            });
        });
    });
    return files;
}

std::int64_t FileCount(const RunDescription& run) {
    if (run.Seeds.empty()) return 0;
    std::int64_t seeds = 0;
    for (const SeedRange& range : run.Seeds) seeds += std::int64_t{range.Last} - range.First + 1;
    // Every seed has the files of the first.
    RunDescription one = run;
    const SeedRange first[] = {{run.Seeds.front().First, run.Seeds.front().First}};
    one.Seeds = first;
    return seeds * static_cast<std::int64_t>(FilesOf(one).size());
}

Result Run(const RunDescription& run, Sink& sink) {
    return EverySeed(run, [&](std::int32_t seed) {
        return EveryMapKind(run, [&](std::size_t first) { return RunPlanet(run, seed, first, sink); });
    });
}

Result Draw(const pipeline::Planet& planet, world::ViewChoice view, pipeline::Picture& picture,
            const world::Execution& work) {
    return pipeline::DrawPicture(planet, view, picture, work);
}

Result WritePicture(std::FILE* fp, const pipeline::Picture& picture, FileFormat format,
                    const world::Progress& reports) {
    if (fp == nullptr) return Result::WriteError;
    if (format == FileFormat::Png) return exports::WritePicturePng(fp, picture, reports);
    return pipeline::WritePicture(fp, picture, reports);
}

Result WriteAnimation(std::FILE* fp, const pipeline::Planet& planet, world::ViewChoice view,
                      std::int32_t frames, std::int32_t delay, const world::Execution& work) {
    if (fp == nullptr) return Result::WriteError;
    return pipeline::WriteAnimation(fp, planet, view, frames, delay, work);
}

Result WriteHeightmap(std::FILE* fp, const pipeline::Planet& planet, FileFormat format,
                      const world::Progress& reports) {
    if (fp == nullptr) return Result::WriteError;
    const exports::HeightmapFormat heightmap =
        format == FileFormat::Pgm ? exports::HeightmapFormat::Pgm : exports::HeightmapFormat::Png;
    return exports::WriteHeightmap(fp, planet, heightmap, reports);
}

HeightRange RangeOf(const pipeline::Planet& planet) {
    const exports::HeightRange range = exports::RangeOf(planet);
    return {range.Lowest, range.SeaLevel, range.Highest};
}

}  // namespace driver
