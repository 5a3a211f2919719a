// The runs of a command line: the options as one description for the
// driver, and the files named from the output patterns.
#include "cli/batch.hpp"

#include <cstdio>
#include <ctime>
#include <vector>

#include "cli/execution.hpp"
#include "cli/report.hpp"
#include "world/world_map.hpp"

namespace cli {

namespace {

std::int32_t ClockSeed() { return static_cast<std::int32_t>(std::time(nullptr) & 0x7FFFFFFF); }

driver::FileFormat HeightmapFormat(const std::string& name) {
    // The options take only the names of heightmaps.
    return driver::FormatOfName(name).value_or(driver::FileFormat::Png);
}

// The products the options ask for, each with its file name pattern.
struct Products {
    std::vector<driver::Product> Made;
    std::vector<std::string> Patterns;
};

Products ProductsOf(const Options& options) {
    Products products;
    const auto of_the_map = [&](driver::ProductKind kind, driver::FileFormat format,
                                const std::string& pattern) {
        if (pattern.empty()) return;
        products.Made.push_back({kind, format});
        products.Patterns.push_back(pattern);
    };
    if (!options.Heightmap.empty())
        of_the_map(driver::ProductKind::Heightmap, HeightmapFormat(options.Heightmap),
                   options.Heightmap);
    of_the_map(driver::ProductKind::NormalMap, driver::FileFormat::Png, options.NormalMap);
    of_the_map(driver::ProductKind::Texture, driver::FileFormat::Png, options.Texture);
    if (WantsPictures(options)) {
        const bool png = options.Output != StandardOutput && IsPngName(options.Output);
        products.Made.push_back(
            {driver::ProductKind::Picture, png ? driver::FileFormat::Png : driver::FileFormat::Gif});
        products.Patterns.push_back(options.Output);
    }
    return products;
}

// The size of a raw heightmap, which its file does not tell, for its line
// in --verbose; nothing for any other file.
std::string RawSize(const driver::Product& product, std::int32_t MapHeight,
                    world::ProjectionType projection) {
    if (product.Format != driver::FileFormat::Raw) return {};
    const world::MapSize size = world::SizeMap(MapHeight, projection);
    return " (" + std::to_string(size.XRange) + " x " + std::to_string(size.YRange) +
           " samples, 16-bit little-endian)";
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
    const std::int32_t threads = options.Threads != 0 ? options.Threads : DefaultThreads();
    const Products products = ProductsOf(options);
    std::vector<SeedRange> seeds = options.Seeds;
    if (seeds.empty()) {
        const std::int32_t seed = ClockSeed();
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
    run.Scale = options.Scale;
    run.Look = {.Colours = options.Colours, .Shade = options.Shade, .Relief = options.Relief};
    run.Work = {.Threads = threads, .Reports = line.Reports()};
    const std::vector<std::string>& patterns = products.Patterns;
    FileSink files(
        FrontEnd::CommandLine,
        [&](const driver::FileItem& item) {
            const std::string& pattern = patterns[item.Product];
            return pattern == StandardOutput ? pattern
                                             : ExpandPattern(pattern, item.Seed, item.Projection);
        },
        options.Verbose, &line,
        [&](const driver::FileItem& item) {
            return RawSize(products.Made[item.Product], options.Planet.MapHeight, item.Projection);
        });
    return files.StatusOf(driver::Run(run, files));
}

}  // namespace cli
