// The runs of a command line: the options as one description for the
// driver, and the files named from the output patterns.
#include "cli/batch.hpp"

#include <sys/random.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <unordered_map>

#include "cli/execution.hpp"
#include "cli/report.hpp"
#include "host/file_names.hpp"
#include "host/threads.hpp"
#include "output_file/signal_cleanup.hpp"
#include "world/world_map.hpp"

namespace cli {

namespace {

// A seed from the system's random source (the clock and the process where
// it has none), 0 to MaxSeed.
std::int32_t RandomSeed() {
    std::uint32_t bits = 0;
    ssize_t got = -1;
    do {
        got = getrandom(&bits, sizeof bits, 0);
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof bits))
        bits = static_cast<std::uint32_t>(std::time(nullptr)) ^
               (static_cast<std::uint32_t>(getpid()) << 16);
    return static_cast<std::int32_t>(bits % (static_cast<std::uint32_t>(world::MaxSeed) + 1));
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
        of_the_map(driver::ProductKind::Heightmap, *host::HeightmapFormatOf(options.Heightmap),
                   options.Heightmap);
    of_the_map(driver::ProductKind::NormalMap, driver::FileFormat::Png, options.NormalMap);
    of_the_map(driver::ProductKind::Texture, driver::FileFormat::Png, options.Texture);
    of_the_map(driver::ProductKind::Mesh, driver::FileFormat::Glb, options.Mesh);
    if (WantsPictures(options)) {
        products.Made.push_back(
            {driver::ProductKind::Picture, *host::PictureFormatOf(options.Output)});
        products.Patterns.push_back(options.Output);
    }
    return products;
}

// How many files a batch may write ahead: each keeps a descriptor of its
// folder open until it is put in place, and every thread may hold three more
// while it writes one; a few are left for the rest. None when a file goes to
// standard output, which cannot be written ahead.
std::size_t SlotsFor(const Batch& batch, std::int32_t threads) {
    if (batch.WritesToStandardOutput()) return 0;
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) return 0;
    constexpr rlim_t Kept = 64;
    const rlim_t busy = Kept + 3 * static_cast<rlim_t>(threads);
    const rlim_t open = files.rlim_cur == RLIM_INFINITY ? rlim_t{1} << 20 : files.rlim_cur;
    if (open <= busy) return 0;
    constexpr auto Most = static_cast<rlim_t>(output_file::WatchedTemporaries - 8);
    return static_cast<std::size_t>(std::min(open - busy, Most));
}

// The option that names the files of a product.
const char* OptionOf(driver::ProductKind kind) {
    switch (kind) {
        case driver::ProductKind::Picture:
            return "--output";
        case driver::ProductKind::Heightmap:
            return "--heightmap";
        case driver::ProductKind::Texture:
            return "--texture";
        case driver::ProductKind::NormalMap:
            return "--normal-map";
        case driver::ProductKind::Mesh:
            return "--mesh";
    }
    return "--output";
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

// The file a name stands for, as far as its text tells: "./" and doubled
// slashes dropped.
std::string SameFile(std::string_view name) {
    std::string path(name.starts_with('/') ? 1 : 0, '/');
    while (!name.empty()) {
        const std::size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        if (!part.empty() && part != ".") {
            if (!path.empty() && path.back() != '/') path += '/';
            path += part;
        }
        name.remove_prefix(slash == std::string_view::npos ? name.size() : slash + 1);
    }
    return path;
}

// About how long the runs of one seed take, in seconds.
double SeedSeconds(const driver::RunDescription& run) {
    double seconds = 0.0;
    for (const world::ProjectionType projection : run.Projections)
        seconds += ExpectedSeconds(run.Planet, projection, run.Work.Threads, run.Frames,
                                   run.Products);
    return seconds;
}

}  // namespace

Batch::Batch(const Options& options, std::vector<SeedRange> seeds)
    : Seeds(std::move(seeds)), Projections(options.Projections) {
    Products products = ProductsOf(options);
    Made = std::move(products.Made);
    Patterns = std::move(products.Patterns);
    Description.Planet = options.Planet;
    Description.Seeds = Seeds;
    Description.Projections = Projections;
    Description.Rotation = options.Rotation;
    Description.Frames = options.Frames;
    Description.Delay = options.Delay;
    Description.Products = Made;
    Description.Scale = options.Scale;
    Description.Look = {.Colours = options.Colours, .Shade = options.Shade, .Relief = options.Relief};
    Description.MeshDetail = options.MeshDetail;
    Description.Work.Threads = options.Threads != 0 ? options.Threads : host::DefaultThreads();
}

std::string Batch::NameOf(const driver::FileItem& item) const {
    const std::string& pattern = Patterns[item.Product];
    return pattern == StandardOutput ? pattern
                                     : ExpandPattern(pattern, item.Seed, item.Projection);
}

bool Batch::WritesToStandardOutput() const {
    return std::find(Patterns.begin(), Patterns.end(), StandardOutput) != Patterns.end();
}

std::string Batch::Refusal(bool confirmed) const {
    const std::int64_t files = driver::FileCount(Description);
    if (files > world::MaxUnaskedFiles && !confirmed)
        return "the batch would write " + std::to_string(files) + " files; more than " +
               std::to_string(world::MaxUnaskedFiles) + " need --yes";
    return NameClash();
}

std::string Batch::NameClash() const {
    const std::vector<driver::FileItem> files = driver::FilesOf(Description);
    // The file each name stands for, and the first item under it.
    std::unordered_map<std::string, std::size_t> first;
    first.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = NameOf(files[i]);
        const auto [held, fresh] = first.try_emplace(SameFile(name), i);
        if (fresh) continue;
        const std::string earlier = NameOf(files[held->second]);
        const std::string names =
            earlier == name ? "'" + name + "'" : "'" + earlier + "' and '" + name + "'";
        return names + " would be written twice: " + Described(files[held->second]) + ", then " +
               Described(files[i]);
    }
    return {};
}

// "--output for seed 7 (square)"
std::string Batch::Described(const driver::FileItem& item) const {
    return std::string(OptionOf(Made[item.Product].Kind)) + " for seed " +
           std::to_string(item.Seed) + " (" + world::NamesOf(item.Projection).Option + ")";
}

int RunBatch(const Options& options) {
    const bool random = options.Seeds.empty();
    const std::int32_t seed = random ? RandomSeed() : 0;
    const Batch batch(options, random ? std::vector<SeedRange>{{seed, seed}} : options.Seeds);
    if (const std::string refusal = batch.Refusal(options.Yes); !refusal.empty())
        return ReportUsageError(refusal);
    if (random) std::fprintf(stderr, "seed: %d\n", seed);
    driver::RunDescription run = batch.Run();
    const bool shown = !options.Quiet && ShowsProgress(stderr, SeedSeconds(run));
    ProgressLine line(stderr, shown);
    const std::int32_t threads = run.Work.Threads;
    world::ThreadPool pool(threads - 1);  // the calling thread is one
    run.Work.Reports = line.Reports();
    run.Work.Pool = &pool;
    FileSink files(
        FrontEnd::CommandLine, [&](const driver::FileItem& item) { return batch.NameOf(item); },
        options.Verbose, &line, SlotsFor(batch, threads), [&](const driver::FileItem& item) {
            return RawSize(run.Products[item.Product], options.Planet.MapHeight, item.Projection);
        });
    return files.StatusOf(driver::Run(run, files));
}

}  // namespace cli
