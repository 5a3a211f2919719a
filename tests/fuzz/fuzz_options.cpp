// The option parser fed arbitrary argument vectors (the input split at NUL
// bytes): it always ends with one action; a run holds answers in their
// ranges and a non-empty list of projections, and its file names expand; a
// batch it lets write has distinct outputs under distinct names.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "cli/batch.hpp"
#include "cli/options.hpp"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_options: %s\n", what);
    std::abort();
}

bool InRange(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }

// Batches of more files are left to the unit tests: they take too long here.
constexpr std::int64_t MostFilesExpanded = 4096;

// Every file of a batch the check lets write has a name no other file has.
void CheckNames(const cli::Options& o) {
    const cli::Batch batch(o, o.Seeds.empty() ? std::vector<cli::SeedRange>{{7, 7}} : o.Seeds);
    if (driver::FileCount(batch.Run()) > MostFilesExpanded) return;
    if (!batch.Refusal(false).empty()) return;
    std::set<std::string> names;
    for (const driver::FileItem& item : driver::FilesOf(batch.Run())) {
        if (!names.insert(batch.NameOf(item)).second) Fail("two outputs under one name");
    }
}

void CheckRun(const cli::Options& o) {
    const world::Answers& a = o.Planet;
    if (!InRange(a.MapHeight, 1, 4096) || !InRange(a.Iterations, 1, 32767) ||
        !InRange(a.WaterPercentage, 0, 100) || !InRange(a.IceCapPercentage, 0, 100) ||
        !InRange(a.ColorMode, 0, 1) || !InRange(o.Rotation, 0, 360))
        Fail("an answer out of range");
    if (o.Projections.empty()) Fail("no projection");
    for (const world::ProjectionType type : o.Projections) {
        const auto p = static_cast<std::int32_t>(type);
        if (!InRange(p, 0, 8)) Fail("a projection out of range");
    }
    for (const cli::SeedRange& range : o.Seeds) {
        if (range.First < 0 || range.Last < range.First) Fail("a bad seed range");
    }
    if (o.Output.empty()) Fail("an empty output name");
    if (cli::RunCount(o) > 1 && o.Output == "-") Fail("a batch to standard output");
    const std::string name = cli::ExpandPattern(o.Output, 2147483647, o.Projections.back());
    if (o.Output.find('%') == std::string::npos && name != o.Output) Fail("a plain name changed");
    CheckNames(o);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"brenmoor"};
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    words.push_back(word);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    const cli::Parsed parsed = cli::ParseCommandLine(static_cast<int>(words.size()), argv.data());
    switch (parsed.Do) {
        case cli::Action::Run:
            CheckRun(parsed.Given);
            break;
        case cli::Action::UsageError:
            if (parsed.Error.empty()) Fail("a usage error without a reason");
            break;
        case cli::Action::Help:
        case cli::Action::Version:
            break;
    }
    return 0;
}
