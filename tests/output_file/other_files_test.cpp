// The real executable failing to write each kind of file it makes (the GIF,
// an animation, a PNG picture, both heightmaps): under a file size limit, in
// a directory that does not exist, on a full device behind a link. Each
// fails as the GIF does: the same message, exit status 1, an existing file
// untouched and no temporary left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "output_file/program_runs.hpp"
#include "support/run_program.hpp"
#include "support/test_cases.hpp"

namespace {

using programruns::Files;

struct FileKind {
    const char* name;
    const char* frames;  // the value of --frames, or null for none
    const char* option;  // the option that names the file
    const char* file;
};

const FileKind Kinds[] = {
    {"Gif", nullptr, "-o", "out.gif"},
    {"Animation", "4", "-o", "out.gif"},
    {"PicturePng", nullptr, "-o", "out.png"},
    {"HeightmapPng", nullptr, "--heightmap", "out.png"},
    {"HeightmapPgm", nullptr, "--heightmap", "out.pgm"},
};

enum class Place { SizeLimit, SizeLimitOverAnOldFile, MissingDirectory, FullDeviceBehindALink };

struct PlaceCase {
    const char* name;
    Place place;
};

const PlaceCase Places[] = {
    {"SizeLimit", Place::SizeLimit},
    {"SizeLimitOverAnOldFile", Place::SizeLimitOverAnOldFile},
    {"MissingDirectory", Place::MissingDirectory},
    {"FullDeviceBehindALink", Place::FullDeviceBehindALink},
};

// ulimit -f 4: every kind of file of these answers is over 11 kB, and the
// GIF's header, colour table and comment alone are over 1 kB.
constexpr long SizeLimit = 4096;
constexpr const char* OldContents = "old contents";
const std::string WriteError = "error writing output file\n";

class FailedWrite : public testing::TestWithParam<std::tuple<FileKind, PlaceCase>> {};

TEST_P(FailedWrite, ReportsItAsTheGifsAndLeavesNothingBehind) {
    const auto& [kind, place] = GetParam();
    testsupport::TempDir dir;
    const std::string file = dir / kind.file;
    std::string name = kind.file;
    std::string message = WriteError;
    testsupport::RunOptions options;
    switch (place.place) {
        case Place::SizeLimitOverAnOldFile:
            testsupport::WriteFileBytes(file, OldContents);
            [[fallthrough]];
        case Place::SizeLimit:
            options.file_size_limit = SizeLimit;
            break;
        case Place::MissingDirectory:
            name = "nowhere/" + name;
            message = "brenmoor: cannot create " + name + ": No such file or directory\n";
            break;
        case Place::FullDeviceBehindALink:
            std::filesystem::create_symlink("/dev/full", file);
            break;
    }
    options.args = {"--seed", "1", "--height", "128", "--iterations", "1000"};
    if (kind.frames != nullptr) {
        options.args.push_back("--frames");
        options.args.push_back(kind.frames);
    }
    options.args.push_back(kind.option);
    options.args.push_back(name);

    const testsupport::ProgramResult r =
        testsupport::RunProgram(testsupport::BrenmoorExe(), "", dir.path(), options);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, message);
    switch (place.place) {
        case Place::SizeLimit:
        case Place::MissingDirectory:
            EXPECT_EQ(dir.Files(), Files{});
            break;
        case Place::SizeLimitOverAnOldFile:
            EXPECT_EQ(dir.Files(), Files{kind.file});
            EXPECT_EQ(programruns::Text(testsupport::ReadFileBytes(file)), OldContents);
            break;
        case Place::FullDeviceBehindALink:
            EXPECT_EQ(dir.Files(), Files{kind.file});
            EXPECT_EQ(std::filesystem::read_symlink(file), "/dev/full");
            break;
    }
}

std::string CaseName(const testing::TestParamInfo<FailedWrite::ParamType>& info) {
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, FailedWrite,
                         testing::Combine(testing::ValuesIn(Kinds), testing::ValuesIn(Places)),
                         CaseName);

}  // namespace
