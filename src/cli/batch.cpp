// The runs of a command line: the options as one description for the
// driver, and the files named from the output patterns.
#include "cli/batch.hpp"

#include <cstdio>
#include <vector>

#include "cli/execution.hpp"
#include "cli/report.hpp"
#include "host/file_names.hpp"
#include "host/threads.hpp"

namespace cli {

namespace {

// The products the options ask for, each with its file name pattern.
struct Products {
    std::vector<driver::Product> Made;
    std::vector<std::string> Patterns;
};

Products ProductsOf(const Options& options) {
    Products products;
    if (!options.Heightmap.empty()) {
        products.Made.push_back(
            {driver::ProductKind::Heightmap, *host::HeightmapFormatOf(options.Heightmap)});
        products.Patterns.push_back(options.Heightmap);
    }
    if (WantsPictures(options)) {
        products.Made.push_back(
            {driver::ProductKind::Picture, host::PictureFormatOf(options.Output)});
        products.Patterns.push_back(options.Output);
    }
    return products;
}

// About how long the runs of one seed take, in seconds.
double SeedSeconds(const Options& options, std::int32_t Threads) {
    double seconds = 0.0;
    for (const world::ProjectionType projection : options.Projections)
        seconds += ExpectedSeconds(options.Planet, projection, Threads, options.Frames);
    return seconds;
}

}  // namespace

int RunBatch(const Options& options) {
    const std::int32_t threads = options.Threads != 0 ? options.Threads : host::DefaultThreads();
    const Products products = ProductsOf(options);
    std::vector<SeedRange> seeds = options.Seeds;
    if (seeds.empty()) {
        const std::int32_t seed = driver::ClockSeed();
        std::fprintf(stderr, "seed: %d\n", seed);
        seeds = {{seed, seed}};
    }
    const bool shown = !options.Quiet && ShowsProgress(stderr, SeedSeconds(options, threads));
    ProgressLine line(stderr, shown);
    driver::RunDescription run;
    run.Planet = options.Planet;
    run.Seeds = seeds;
    run.Projections = options.Projections;
    run.Rotation = options.Rotation;
    run.Frames = options.Frames;
    run.Delay = options.Delay;
    run.Products = products.Made;
    run.Work = {.Threads = threads, .Reports = line.Reports()};
    const std::vector<std::string>& patterns = products.Patterns;
    FileSink files(
        FrontEnd::CommandLine,
        [&](const driver::FileItem& item) {
            const std::string& pattern = patterns[item.Product];
            return pattern == StandardOutput ? pattern
                                             : ExpandPattern(pattern, item.Seed, item.Projection);
        },
        options.Verbose, &line);
    return files.StatusOf(driver::Run(run, files));
}

}  // namespace cli
