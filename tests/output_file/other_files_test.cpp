// The real executable failing to write each kind of file it makes (the GIF,
// an animation, a PNG picture, shaded or not, every heightmap, the texture,
// the normal map, the mesh): under a file size limit, in
// a directory that does not exist, on a full device behind a link, where
// every fsync fails. Each fails as the GIF does: a message naming the file
// and the system's reason, exit status 1, an existing file untouched and no
// temporary left. And each is synced before it takes its name, its
// directory after.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <sstream>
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
    const char* flag = nullptr;  // an option without a value, if any
};

const FileKind Kinds[] = {
    {"Gif", nullptr, "-o", "out.gif"},
    {"Animation", "4", "-o", "out.gif"},
    {"PicturePng", nullptr, "-o", "out.png"},
    {"ShadedPicturePng", nullptr, "-o", "out.png", "--shade"},
    {"HeightmapPng", nullptr, "--heightmap", "out.png"},
    {"HeightmapPgm", nullptr, "--heightmap", "out.pgm"},
    {"HeightmapRaw", nullptr, "--heightmap", "out.r16"},
    {"HeightmapGeoTiff", nullptr, "--heightmap", "out.tif"},
    {"Texture", nullptr, "--texture", "out.png", "--shade"},
    {"NormalMap", nullptr, "--normal-map", "out.png"},
    {"Mesh", nullptr, "--mesh", "out.glb", "--shade"},
};

enum class Place {
    SizeLimit,
    SizeLimitOverAnOldFile,
    MissingDirectory,
    FullDeviceBehindALink,
    FailingSync,
    FailingSyncOverAnOldFile,
};

struct PlaceCase {
    const char* name;
    Place place;
    int error;  // the reason the message gives
};

const PlaceCase Places[] = {
    {"SizeLimit", Place::SizeLimit, EFBIG},
    {"SizeLimitOverAnOldFile", Place::SizeLimitOverAnOldFile, EFBIG},
    {"MissingDirectory", Place::MissingDirectory, ENOENT},
    {"FullDeviceBehindALink", Place::FullDeviceBehindALink, ENOSPC},
    {"FailingSync", Place::FailingSync, EIO},
    {"FailingSyncOverAnOldFile", Place::FailingSyncOverAnOldFile, EIO},
};

// ulimit -f 4: every kind of file of these answers is over 11 kB, and the
// GIF's header, colour table and comment alone are over 1 kB.
constexpr long SizeLimit = 4096;
constexpr const char* OldContents = "old contents";

// The command prefix that runs the program with the sync shim preloaded and
// setting in its environment.
std::vector<std::string> WithSyncShim(const std::string& setting) {
    std::vector<std::string> prefix{"env", std::string("LD_PRELOAD=") + BRENMOOR_SYNC_SHIM,
                                    setting};
    // AddressSanitizer wants its runtime first among the libraries.
    if (testsupport::Sanitized) {
        const char* given = std::getenv("ASAN_OPTIONS");
        prefix.push_back("ASAN_OPTIONS=" + std::string(given != nullptr ? given : "") +
                         ":verify_asan_link_order=0");
    }
    return prefix;
}

// The options that write kind as name.
std::vector<std::string> Arguments(const FileKind& kind, const std::string& name) {
    std::vector<std::string> args{"--seed", "1", "--height", "128", "--iterations", "1000"};
    if (kind.frames != nullptr) {
        args.push_back("--frames");
        args.push_back(kind.frames);
    }
    if (kind.flag != nullptr) args.push_back(kind.flag);
    args.push_back(kind.option);
    args.push_back(name);
    return args;
}

class FailedWrite : public testing::TestWithParam<std::tuple<FileKind, PlaceCase>> {};

TEST_P(FailedWrite, ReportsItAsTheGifsAndLeavesNothingBehind) {
    const auto& [kind, place] = GetParam();
    testsupport::TempDir dir;
    const std::string file = dir / kind.file;
    std::string name = kind.file;
    std::string message =
        "brenmoor: cannot write " + name + ": " + std::strerror(place.error) + "\n";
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
            message = "brenmoor: cannot create " + name + ": " + std::strerror(place.error) + "\n";
            break;
        case Place::FullDeviceBehindALink:
            std::filesystem::create_symlink("/dev/full", file);
            break;
        case Place::FailingSyncOverAnOldFile:
            testsupport::WriteFileBytes(file, OldContents);
            [[fallthrough]];
        case Place::FailingSync:
            options.command_prefix = WithSyncShim("BRENMOOR_SYNC_FAILS=1");
            break;
    }
    options.args = Arguments(kind, name);

    const testsupport::ProgramResult r =
        testsupport::RunProgram(testsupport::BrenmoorExe(), "", dir.path(), options);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, message);
    switch (place.place) {
        case Place::SizeLimit:
        case Place::MissingDirectory:
        case Place::FailingSync:
            EXPECT_EQ(dir.Files(), Files{});
            break;
        case Place::SizeLimitOverAnOldFile:
        case Place::FailingSyncOverAnOldFile:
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

// "sync DEV INO" or "rename DEV INO" for the file at path.
std::string Event(const char* event, const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    std::ostringstream line;
    line << event << " " << status.st_dev << " " << status.st_ino;
    return line.str();
}

class SyncedWrite : public testing::TestWithParam<FileKind> {};

// The new file, over an old one, is synced while it is still the temporary,
// then renamed, then its directory is synced.
TEST_P(SyncedWrite, SyncsTheDataBeforeTheRenameAndTheDirectoryAfter) {
    const FileKind& kind = GetParam();
    testsupport::TempDir dir, logs;
    testsupport::WriteFileBytes(dir / kind.file, OldContents);
    testsupport::RunOptions options;
    options.command_prefix = WithSyncShim("BRENMOOR_SYNC_LOG=" + logs / "log");
    options.args = Arguments(kind, kind.file);
    const testsupport::ProgramResult r =
        testsupport::RunProgram(testsupport::BrenmoorExe(), "", dir.path(), options);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(dir.Files(), Files{kind.file});

    std::vector<std::string> events;
    std::istringstream log(programruns::Text(testsupport::ReadFileBytes(logs / "log")));
    for (std::string line; std::getline(log, line);) events.push_back(line);
    const auto renamed = std::find(events.begin(), events.end(), Event("rename", dir / kind.file));
    ASSERT_NE(renamed, events.end()) << "the new file was never renamed into place";
    EXPECT_NE(std::find(events.begin(), renamed, Event("sync", dir / kind.file)), renamed)
        << "the data was not synced before the rename";
    EXPECT_NE(std::find(renamed, events.end(), Event("sync", dir.path())), events.end())
        << "the directory was not synced after the rename";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SyncedWrite, testing::ValuesIn(Kinds),
                         testsupport::CaseName<FileKind>);

// A batch made several seeds at once, its pictures and heightmaps in two
// folders: every file synced before its rename, and each folder synced
// after the last rename into it, though the syncs of a folder are shared.
TEST(SyncedBatch, SyncsEveryFileBeforeItsRenameAndEachFolderAfter) {
    testsupport::TempDir dir, logs;
    std::filesystem::create_directory(dir / "pictures");
    std::filesystem::create_directory(dir / "heights");
    testsupport::RunOptions options;
    options.command_prefix = WithSyncShim("BRENMOOR_SYNC_LOG=" + logs / "log");
    options.args = {"--seed", "1-12", "--height", "24", "--iterations", "200", "--projection",
                    "0,2", "--threads", "4", "-o", "pictures/%s-%p.gif", "--heightmap",
                    "heights/%s-%p.png"};
    const testsupport::ProgramResult r =
        testsupport::RunProgram(testsupport::BrenmoorExe(), "", dir.path(), options);
    ASSERT_EQ(r.exit_status, 0) << r.err;

    std::vector<std::string> events;
    std::istringstream log(programruns::Text(testsupport::ReadFileBytes(logs / "log")));
    for (std::string line; std::getline(log, line);) events.push_back(line);
    for (const char* folder : {"pictures", "heights"}) {
        const std::string path = dir / folder;
        auto last_rename = events.begin();
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            const std::string file = entry.path().string();
            const auto renamed = std::find(events.begin(), events.end(), Event("rename", file));
            ASSERT_NE(renamed, events.end()) << file << " was never renamed into place";
            EXPECT_NE(std::find(events.begin(), renamed, Event("sync", file)), renamed)
                << file << " was not synced before its rename";
            last_rename = std::max(last_rename, renamed);
        }
        EXPECT_NE(std::find(last_rename, events.end(), Event("sync", path)), events.end())
            << folder << " was not synced after the last rename into it";
    }
}

}  // namespace
