// The runs of a command line: planets built per seed and map kind, pictures
// drawn per projection, files named from the output patterns.
#include "cli/batch.hpp"

#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "cli/execution.hpp"
#include "cli/output_stage.hpp"
#include "cli/report.hpp"
#include "export/heightmap.hpp"
#include "export/picture_png.hpp"
#include "pipeline/run_sequence.hpp"

namespace cli {

namespace {

using Content = FileContent;

// The runs of one seed: the options, the threads and the progress line, which
// is erased before any message.
struct Runs {
    const Options& Given;
    ProgressLine& Line;
    pipeline::Execution Work;

    int Failed(pipeline::SetUpError error) const {
        Line.Erase();
        return ReportAllocationFailure(error, FrontEnd::CommandLine);
    }
};

std::int32_t ClockSeed() { return static_cast<std::int32_t>(std::time(nullptr) & 0x7FFFFFFF); }

gif::WriteResult Written(bool written) {
    return written ? gif::WriteResult::Written : gif::WriteResult::WriteError;
}

int WriteToStandardOutput(const Runs& runs, const Content& content) {
    const gif::WriteResult result = content(stdout);
    if (result == gif::WriteResult::OutOfMemory)
        return runs.Failed(pipeline::SetUpError::MapMemory);
    const bool written = result == gif::WriteResult::Written && std::fflush(stdout) == 0;
    runs.Line.Erase();
    if (!written) {
        std::fputs("error writing output file\n", stderr);
        return 1;
    }
    return 0;
}

int WriteFile(const Runs& runs, const std::string& name, const Content& content) {
    if (name == StandardOutput) return WriteToStandardOutput(runs, content);
    const OutputReport report = WriteOutputFile(name, content);
    runs.Line.Erase();
    const int status = ReportOutput(report, name, FrontEnd::CommandLine);
    if (status == 0 && runs.Given.Verbose) std::fprintf(stderr, "%s file saved.\n", name.c_str());
    return status;
}

// One projection of a coloured planet: a picture (GIF or PNG) or an animation.
int WriteProjection(const Runs& runs, const pipeline::Planet& planet,
                    std::int32_t ProjectionType) {
    const Options& options = runs.Given;
    const std::string name = options.Output == StandardOutput
                                 ? options.Output
                                 : ExpandPattern(options.Output, planet.Asked.Seed, ProjectionType);
    const pipeline::ViewChoice view{.ScrollDegrees = options.Rotation,
                                    .ProjectionType = ProjectionType};
    if (options.Frames != 0) {
        return WriteFile(runs, name, [&](std::FILE* fp) {
            return pipeline::WriteAnimation(fp, planet, view, options.Frames, options.Delay,
                                            runs.Work);
        });
    }
    pipeline::Picture picture;
    const pipeline::SetUpError error = pipeline::DrawPicture(planet, view, picture, runs.Work);
    if (error != pipeline::SetUpError::None) return runs.Failed(error);
    if (name != StandardOutput && IsPngName(name)) {
        return WriteFile(runs, name, [&](std::FILE* fp) {
            return Written(exports::WritePicturePng(fp, picture));
        });
    }
    return WriteFile(runs, name, [&](std::FILE* fp) {
        return pipeline::WritePicture(fp, picture, runs.Work.Reports);
    });
}

int WriteHeightmap(const Runs& runs, const pipeline::Planet& planet) {
    const std::string name =
        ExpandPattern(runs.Given.Heightmap, planet.Asked.Seed, planet.ProjectionType);
    const exports::HeightmapFormat format = *exports::HeightmapFormatOf(name);
    return WriteFile(runs, name, [&](std::FILE* fp) {
        return Written(exports::WriteHeightmap(fp, planet, format));
    });
}

// About how long the runs of one seed take, in seconds.
double SeedSeconds(const Options& options, std::int32_t Threads) {
    double seconds = 0.0;
    for (const std::int32_t projection : options.Projections)
        seconds += ExpectedSeconds(options.Planet, projection, Threads, options.Frames);
    return seconds;
}

// Every projection asked for, for one seed: each map kind is built once, in
// the order of its first projection; its heightmap is written from the
// heights, then, unless the heightmaps are all that is asked for, it is
// coloured and drawn in each of its projections.
int RunSeed(const Options& options, std::int32_t Threads, std::int32_t Seed) {
    const bool shown = !options.Quiet && ShowsProgress(stderr, SeedSeconds(options, Threads));
    ProgressLine line(stderr, shown);
    const Runs runs{.Given = options,
                    .Line = line,
                    .Work = {.Threads = Threads, .Reports = line.Reports()}};
    const std::vector<std::int32_t>& projections = options.Projections;
    std::vector<bool> done(projections.size(), false);
    pipeline::Answers answers = options.Planet;
    answers.Seed = Seed;
    for (std::size_t first = 0; first < projections.size(); ++first) {
        if (done[first]) continue;
        pipeline::Planet planet;
        pipeline::SetUpError error =
            pipeline::BuildHeights(planet, answers, projections[first], runs.Work);
        if (error != pipeline::SetUpError::None) return runs.Failed(error);
        if (!options.Heightmap.empty()) {
            if (const int status = WriteHeightmap(runs, planet); status != 0) return status;
        }
        const bool pictures = WantsPictures(options);
        if (pictures) {
            error = pipeline::ColourWorldMap(planet, runs.Work);
            if (error != pipeline::SetUpError::None) return runs.Failed(error);
        }
        for (std::size_t i = first; i < projections.size(); ++i) {
            if (done[i] || !pipeline::SameMapKind(projections[i], projections[first])) continue;
            done[i] = true;
            if (!pictures) continue;
            if (const int status = WriteProjection(runs, planet, projections[i]); status != 0)
                return status;
        }
    }
    return 0;
}

}  // namespace

int RunBatch(const Options& options) {
    const std::int32_t threads = options.Threads != 0 ? options.Threads : DefaultThreads();
    if (options.Seeds.empty()) {
        const std::int32_t seed = ClockSeed();
        std::fprintf(stderr, "seed: %d\n", seed);
        return RunSeed(options, threads, seed);
    }
    for (const SeedRange& range : options.Seeds) {
        for (std::int64_t seed = range.First; seed <= range.Last; ++seed) {
            const int status = RunSeed(options, threads, static_cast<std::int32_t>(seed));
            if (status != 0) return status;
        }
    }
    return 0;
}

}  // namespace cli
