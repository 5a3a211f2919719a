// The runs of a command line: planets built per seed and map kind, pictures
// drawn per projection, files named from the output pattern.
#include "cli/batch.hpp"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "cli/report.hpp"
#include "pipeline/run_sequence.hpp"

#ifndef BRENMOOR_VERSION
#error "BRENMOOR_VERSION must come from the build"
#endif

namespace cli {

namespace {

constexpr const char* StandardOutput = "-";

std::int32_t ClockSeed() { return static_cast<std::int32_t>(std::time(nullptr) & 0x7FFFFFFF); }

int WriteToStandardOutput(const pipeline::Picture& picture) {
    const gif::WriteResult result = pipeline::WritePicture(stdout, picture);
    if (result == gif::WriteResult::OutOfMemory)
        return ReportAllocationFailure(pipeline::SetUpError::MapMemory, stderr);
    if (result != gif::WriteResult::Written || std::fflush(stdout) != 0) {
        std::fputs("error writing output file\n", stderr);
        return 1;
    }
    return 0;
}

int WriteRun(const Options& options, const pipeline::Picture& picture, std::int32_t Seed,
             std::int32_t ProjectionType) {
    if (options.Output == StandardOutput) return WriteToStandardOutput(picture);
    const std::string name = ExpandPattern(options.Output, Seed, ProjectionType);
    const pipeline::OutputReport report = pipeline::WriteOutputFile(name, picture);
    const int status = ReportOutput(report, name, stderr);
    if (status == 0 && options.Verbose) std::fprintf(stderr, "%s file saved.\n", name.c_str());
    return status;
}

// Every projection asked for, for one seed: each map kind is built once, in
// the order of its first projection, and drawn in each of its projections.
int RunSeed(const Options& options, std::int32_t Seed) {
    const std::vector<std::int32_t>& projections = options.Projections;
    std::vector<bool> drawn(projections.size(), false);
    pipeline::Answers answers = options.Planet;
    answers.Seed = Seed;
    for (std::size_t first = 0; first < projections.size(); ++first) {
        if (drawn[first]) continue;
        pipeline::Planet planet;
        const pipeline::SetUpError built =
            pipeline::BuildWorldMap(planet, answers, projections[first]);
        if (built != pipeline::SetUpError::None) return ReportAllocationFailure(built, stderr);
        for (std::size_t i = first; i < projections.size(); ++i) {
            if (drawn[i] || !pipeline::SameMapKind(projections[i], projections[first])) continue;
            drawn[i] = true;
            pipeline::Picture picture;
            const pipeline::ViewChoice view{.ScrollDegrees = options.Rotation,
                                            .ProjectionType = projections[i]};
            const pipeline::SetUpError error = pipeline::DrawPicture(planet, view, picture);
            if (error != pipeline::SetUpError::None) return ReportAllocationFailure(error, stderr);
            const int status = WriteRun(options, picture, Seed, projections[i]);
            if (status != 0) return status;
        }
    }
    return 0;
}

}  // namespace

int RunBatch(const Options& options) {
    if (options.Seeds.empty()) {
        const std::int32_t seed = ClockSeed();
        std::fprintf(stderr, "seed: %d\n", seed);
        return RunSeed(options, seed);
    }
    for (const SeedRange& range : options.Seeds) {
        for (std::int64_t seed = range.First; seed <= range.Last; ++seed) {
            const int status = RunSeed(options, static_cast<std::int32_t>(seed));
            if (status != 0) return status;
        }
    }
    return 0;
}

int RunCommandLine(int argc, char* const* argv) {
    constexpr int UsageStatus = 2;
    const Parsed parsed = ParseCommandLine(argc, argv);
    switch (parsed.Do) {
        case Action::Help:
            std::fputs(UsageText().c_str(), stdout);
            return 0;
        case Action::Version:
            std::puts("brenmoor " BRENMOOR_VERSION);
            return 0;
        case Action::UsageError:
            std::fprintf(stderr, "brenmoor: %s\nTry 'brenmoor --help' for more information.\n",
                         parsed.Error.c_str());
            return UsageStatus;
        case Action::Run:
            break;
    }
    if (parsed.Given.Output == StandardOutput && isatty(STDOUT_FILENO) != 0) {
        std::fputs("brenmoor: standard output is a terminal: redirect it, or name a file with -o\n",
                   stderr);
        return UsageStatus;
    }
    return RunBatch(parsed.Given);
}

}  // namespace cli
