// Replacing a file in a scratch directory: what ends up under the name and
// beside it, with which permissions, through links, when a start fails, and
// a mounted target copied into only from the temporary written.
#include "output_file/replacement.hpp"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/run_program.hpp"
#include "support/test_cases.hpp"

namespace {

namespace fs = std::filesystem;
using output_file::Failure;
using output_file::Replacement;
using output_file::Result;
using testsupport::TempDir;
using Files = std::vector<std::string>;

std::string Contents(const std::string& path) {
    const auto bytes = testsupport::ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Begins name, writes data and closes the stream, then commits.
Result WriteThrough(Replacement& file, const std::string& name, const std::string& data) {
    const Result begun = file.Begin(name.c_str());
    if (!begun.ok()) return begun;
    std::fputs(data.c_str(), file.stream());
    return file.Commit();
}

Result WriteThrough(const std::string& name, const std::string& data) {
    Replacement file;
    return WriteThrough(file, name, data);
}

// Sets the process umask for the life of the object.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous_(umask(mask)) {}
    ~ScopedUmask() { umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

TEST(Replacement, PutsTheNewDataUnderTheNameThroughARenamedTemporary) {
    TempDir dir;
    testsupport::WriteFileBytes(dir / "out", "old");
    struct stat before {};
    ASSERT_EQ(stat((dir / "out").c_str(), &before), 0);
    Replacement file;
    ASSERT_TRUE(file.Begin((dir / "out").c_str()).ok());
    EXPECT_FALSE(file.in_place());
    EXPECT_EQ(dir.Files().size(), 2u) << "a temporary beside the name";
    EXPECT_EQ(Contents(dir / "out"), "old") << "untouched while the new data is written";
    std::fputs("new", file.stream());
    ASSERT_TRUE(file.Commit().ok());
    EXPECT_EQ(Contents(dir / "out"), "new");
    EXPECT_EQ(dir.Files(), Files{"out"});
    struct stat after {};
    ASSERT_EQ(stat((dir / "out").c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file, not the old one rewritten";
}

TEST(Replacement, AbandonRemovesTheTemporaryAndKeepsTheOldFile) {
    TempDir dir;
    testsupport::WriteFileBytes(dir / "out", "old");
    Replacement file;
    ASSERT_TRUE(file.Begin((dir / "out").c_str()).ok());
    std::fputs("partial", file.stream());
    const Result dropped = file.Abandon();
    EXPECT_TRUE(dropped.ok());
    EXPECT_EQ(dropped.leftover, nullptr);
    EXPECT_EQ(dir.Files(), Files{"out"});
    EXPECT_EQ(Contents(dir / "out"), "old");

    ASSERT_TRUE(file.Begin((dir / "new").c_str()).ok());
    file.Abandon();
    EXPECT_EQ(dir.Files(), Files{"out"}) << "an abandoned new file leaves nothing";
}

TEST(Replacement, OneObjectAfterAnotherAndSeveralAtOnceLeaveOnlyTheirFiles) {
    TempDir dir;
    Replacement reused;
    ASSERT_TRUE(WriteThrough(reused, dir / "first", "1").ok());
    ASSERT_TRUE(WriteThrough(reused, dir / "second", "2").ok());
    Replacement gif, png, heights;
    ASSERT_TRUE(gif.Begin((dir / "map.gif").c_str()).ok());
    ASSERT_TRUE(png.Begin((dir / "map.png").c_str()).ok());
    ASSERT_TRUE(heights.Begin((dir / "map.pgm").c_str()).ok());
    for (Replacement* file : {&gif, &png, &heights}) {
        std::fputs("data", file->stream());
    }
    EXPECT_TRUE(gif.Commit().ok());
    EXPECT_TRUE(heights.Commit().ok());
    EXPECT_TRUE(png.Abandon().ok());
    EXPECT_EQ(dir.Files(), (Files{"first", "map.gif", "map.pgm", "second"}));
}

struct ModeCase {
    const char* name;
    mode_t umask;
    int existing_mode;  // -1: no file before
    mode_t expected;
};

constexpr ModeCase ModeCases[] = {
    // a new file: 0666 narrowed by the umask, as a plain open gives it
    {"NewFileUsualUmask", 022, -1, 0644},
    {"NewFilePrivateUmask", 077, -1, 0600},
    {"NewFileNoUmask", 0, -1, 0666},
    // an existing file keeps its own bits whatever the umask
    {"ExistingNarrowerThanUmask", 022, 0604, 0604},
    {"ExistingWiderThanUmask", 077, 0664, 0664},
    {"ExistingExecutable", 022, 0750, 0750},
};

class Modes : public testing::TestWithParam<ModeCase> {};

TEST_P(Modes, FollowTheUmaskOrTheExistingFile) {
    const ModeCase& c = GetParam();
    TempDir dir;
    const ScopedUmask mask(c.umask);
    if (c.existing_mode >= 0) {
        testsupport::WriteFileBytes(dir / "out", "old");
        ASSERT_EQ(chmod((dir / "out").c_str(), static_cast<mode_t>(c.existing_mode)), 0);
    }
    ASSERT_TRUE(WriteThrough(dir / "out", "new").ok());
    EXPECT_EQ(ModeOf(dir / "out"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Modes, testing::ValuesIn(ModeCases),
                         testsupport::CaseName<ModeCase>);

TEST(Replacement, ADefaultAclOfTheDirectoryDecidesANewFilesGroupBits) {
    TempDir dir;
    const std::string command = "setfacl -d -m u::rw,g::rw,o::- '" + dir.path() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no default ACLs here";
    const ScopedUmask mask(022);  // a default ACL takes the umask's place
    ASSERT_TRUE(WriteThrough(dir / "out", "new").ok());
    EXPECT_EQ(ModeOf(dir / "out"), 0660u);
}

// A link or file to set up before the run: a link when target is not null.
struct Entry {
    const char* path;
    const char* target;  // "@" stands for the scratch directory's absolute path
};

struct LinkCase {
    const char* name;
    Entry entries[3];
    const char* written;  // the file that must end up holding the data
};

constexpr LinkCase LinkCases[] = {
    // each row written by hand: which file a plain open of "out" would write
    {"LinkBeside", {{"real", nullptr}, {"out", "real"}}, "real"},
    {"LinkIntoAFolder", {{"sub/real", nullptr}, {"out", "sub/real"}}, "sub/real"},
    {"ChainOfRelativeLinks",
     {{"sub/real", nullptr}, {"sub/hop", "real"}, {"out", "sub/hop"}},
     "sub/real"},
    {"AbsoluteLink", {{"sub/real", nullptr}, {"out", "@/sub/real"}}, "sub/real"},
    {"DanglingLinkCreatesItsTarget", {{"out", "sub/new"}}, "sub/new"},
};

class Links : public testing::TestWithParam<LinkCase> {};

TEST_P(Links, AreFollowedAndStayLinks) {
    const LinkCase& c = GetParam();
    TempDir dir;
    fs::create_directory(dir / "sub");
    std::vector<std::string> links;
    for (const Entry& entry : c.entries) {
        if (entry.path == nullptr) continue;
        if (entry.target == nullptr) {
            testsupport::WriteFileBytes(dir / entry.path, "old");
            continue;
        }
        std::string target = entry.target;
        if (target.starts_with("@")) target = dir.path() + target.substr(1);
        fs::create_symlink(target, dir / entry.path);
        links.emplace_back(entry.path);
    }
    // afterwards: the same names, and the written file where it was missing
    std::set<std::string> expected;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        expected.insert(entry.path().lexically_relative(dir.path()).string());
    expected.insert(c.written);
    ASSERT_TRUE(WriteThrough(dir / "out", "new").ok());
    EXPECT_EQ(Contents(dir / c.written), "new");
    for (const std::string& link : links)
        EXPECT_TRUE(fs::is_symlink(dir / link)) << link << " is still a link";
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        found.insert(entry.path().lexically_relative(dir.path()).string());
    EXPECT_EQ(found, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Links, testing::ValuesIn(LinkCases),
                         testsupport::CaseName<LinkCase>);

TEST(Replacement, HardLinksToTheOldFileKeepTheOldData) {
    TempDir dir;
    testsupport::WriteFileBytes(dir / "out", "old");
    fs::create_hard_link(dir / "out", dir / "other");
    ASSERT_TRUE(WriteThrough(dir / "out", "new").ok());
    EXPECT_EQ(Contents(dir / "out"), "new");
    EXPECT_EQ(Contents(dir / "other"), "old");
}

TEST(Replacement, WhatIsNotARegularFileIsWrittenInPlace) {
    TempDir dir;
    fs::create_symlink("/dev/null", dir / "out");
    Replacement file;
    ASSERT_TRUE(file.Begin((dir / "out").c_str()).ok());
    EXPECT_TRUE(file.in_place());
    std::fputs("new", file.stream());
    EXPECT_TRUE(file.Commit().ok());
    EXPECT_TRUE(fs::is_symlink(dir / "out"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(dir.Files(), Files{"out"});
}

struct StartCase {
    const char* name;
    const char* path;  // below the scratch directory, which holds "file" and "folder"
    int error;
};

constexpr StartCase StartCases[] = {
    // the errors a plain open of the same name gives
    {"MissingFolder", "missing/out", ENOENT},
    {"NameIsAFolder", "folder", EISDIR},
    {"FileUsedAsAFolder", "file/out", ENOTDIR},
    {"LinkLoop", "loop", ELOOP},
};

class Starts : public testing::TestWithParam<StartCase> {};

TEST_P(Starts, FailWithThePlainOpensErrorAndChangeNothing) {
    const StartCase& c = GetParam();
    TempDir dir;
    testsupport::WriteFileBytes(dir / "file", "old");
    fs::create_directory(dir / "folder");
    fs::create_symlink("loop", dir / "loop");
    const Files before = dir.Files();
    Replacement file;
    const Result begun = file.Begin((dir / c.path).c_str());
    EXPECT_EQ(begun.failure, Failure::Create);
    EXPECT_EQ(begun.error, c.error) << std::strerror(begun.error);
    EXPECT_EQ(file.stream(), nullptr);
    EXPECT_EQ(dir.Files(), before);
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

INSTANTIATE_TEST_SUITE_P(Cases, Starts, testing::ValuesIn(StartCases),
                         testsupport::CaseName<StartCase>);

TEST(Replacement, AnAppendOnlyDirectoryGetsTheFileWrittenInPlace) {
    TempDir dir;
    testsupport::WriteFileBytes(dir / "out", "old contents");
    const std::string quoted = "'" + dir.path() + "'";
    if (std::system(("chattr +a " + quoted + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "chattr +a is not supported here";
    Replacement file;
    const Result begun = file.Begin((dir / "out").c_str());
    const bool in_place = file.in_place();
    if (begun.ok()) {
        std::fputs("new", file.stream());
        }
    const Result committed = file.Commit();
    std::system(("chattr -a " + quoted).c_str());
    ASSERT_TRUE(begun.ok());
    EXPECT_TRUE(in_place);
    EXPECT_TRUE(committed.ok());
    EXPECT_EQ(Contents(dir / "out"), "new");
    EXPECT_EQ(dir.Files(), Files{"out"});
}

TEST(Replacement, ATemporaryThatCannotBeRemovedIsNamed) {
    TempDir dir;
    const std::string quoted = "'" + dir.path() + "'";
    Replacement file;
    ASSERT_TRUE(file.Begin((dir / "out").c_str()).ok());
    // the directory turns append-only under the running program
    if (std::system(("chattr +a " + quoted + " 2>/dev/null").c_str()) != 0) {
        file.Abandon();
        GTEST_SKIP() << "chattr +a is not supported here";
    }
    const Result dropped = file.Abandon();
    std::system(("chattr -a " + quoted).c_str());
    ASSERT_NE(dropped.leftover, nullptr);
    EXPECT_EQ(dropped.leftover_error, EPERM);
    const Files files = dir.Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(dropped.leftover, dir / files[0]);
}

// What the temporary is swapped for between the writing and the commit.
enum class Swap { None, OtherFile, LinkToOtherFile };

struct SwapCase {
    const char* name;
    Swap swap;
    Failure failure;
    int error;
    const char* mounted;  // what the mounted file holds afterwards
};

constexpr SwapCase SwapCases[] = {
    // the rename over a mount point fails with EBUSY: the data is copied in place
    {"Untouched", Swap::None, Failure::None, 0, "new"},
    // the name no longer holds the file written: nothing is copied
    {"OtherFile", Swap::OtherFile, Failure::Write, ESTALE, "old"},
    {"LinkToOtherFile", Swap::LinkToOtherFile, Failure::Write, ELOOP, "old"},
};

// How a commit in another process ended.
struct Outcome {
    Failure failure;
    int error;
};

// In a child process of a mount namespace of its own, which its mounts do
// not outlive: mounted bound over target, then target written through a
// temporary that is swapped for other before the commit. Returns how the
// commit ended, or nothing where the mount cannot be made.
std::optional<Outcome> CommitOverAMountPoint(const std::string& target, const std::string& mounted,
                                             const std::string& other, Swap swap) {
    return testsupport::InChild([&] {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(mounted.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
            _exit(testsupport::ChildCannot);
        Replacement file;
        Result result = file.Begin(target.c_str());
        if (result.ok()) {
            std::fputs("new", file.stream());
            std::fflush(file.stream());
            for (const auto& entry : fs::directory_iterator(fs::path(target).parent_path())) {
                const std::string temporary = entry.path().string();
                if (!temporary.starts_with(target + ".")) continue;
                if (swap == Swap::OtherFile) fs::rename(other, temporary);
                if (swap == Swap::LinkToOtherFile) {
                    fs::remove(temporary);
                    fs::create_symlink(other, temporary);
                }
            }
            result = file.Commit();
        }
        return Outcome{result.failure, result.error};
    });
}

class SwappedTemporary : public testing::TestWithParam<SwapCase> {};

TEST_P(SwappedTemporary, IsNotCopiedIntoAMountedTarget) {
    const SwapCase& c = GetParam();
    TempDir work, elsewhere;
    testsupport::WriteFileBytes(work / "out", "old");
    testsupport::WriteFileBytes(elsewhere / "mounted", "old");
    testsupport::WriteFileBytes(elsewhere / "other", "swapped");
    const std::optional<Outcome> committed =
        CommitOverAMountPoint(work / "out", elsewhere / "mounted", elsewhere / "other", c.swap);
    if (!committed) GTEST_SKIP() << "no mount namespaces here";
    EXPECT_EQ(committed->failure, c.failure);
    EXPECT_EQ(committed->error, c.error) << std::strerror(committed->error);
    EXPECT_EQ(Contents(elsewhere / "mounted"), c.mounted);
    EXPECT_EQ(Contents(work / "out"), "old") << "the file under the mount";
    EXPECT_EQ(work.Files(), Files{"out"}) << "the temporary's name is removed";
}

INSTANTIATE_TEST_SUITE_P(Cases, SwappedTemporary, testing::ValuesIn(SwapCases),
                         testsupport::CaseName<SwapCase>);

}  // namespace
