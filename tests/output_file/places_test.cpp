// The real executable writing where a plain open works but a temporary and a
// rename may not: file systems that refuse chmod, directories that refuse a
// rename or any new entry, a mounted target, a link at the name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "output_file/program_runs.hpp"
#include "support/run_program.hpp"
#include "support/test_cases.hpp"

namespace {

namespace fs = std::filesystem;
using programruns::Files;
using programruns::Quoted;
using programruns::Shell;

constexpr const char* OldContents = "old contents";

// Where one run writes map.gif, and how to take the place apart again.
struct Place {
    std::string root;       // the scratch directory
    std::string workdir;    // the program's working directory, which gets map.gif
    std::string written;    // the file that must hold the new image afterwards
    std::string untouched;  // a file that must still hold the old contents, if any
    bool existing = false;  // whether written holds the old contents before the run
    std::string program = testsupport::BrenmoorExe();
    testsupport::RunOptions options;
    std::vector<std::string> undo;  // shell commands run after the run, in order
};

// Each makes its place and returns why that cannot be done here, or "".
using Prepare = std::string (*)(Place&);

void PutOldFile(const std::string& path) { testsupport::WriteFileBytes(path, OldContents); }

std::string Fuse() { return access("/dev/fuse", R_OK | W_OK) == 0 ? "" : "no /dev/fuse here"; }

std::string Root() { return geteuid() == 0 ? "" : "needs root"; }

// bindfs passes every call through except chmod, which it refuses with EPERM.
std::string ChmodDeniedByBindfs(Place& p) {
    if (std::string why = Fuse(); !why.empty()) return why;
    const std::string source = p.root + "/source";
    fs::create_directory(source);
    if (p.existing) PutOldFile(source + "/map.gif");
    if (!Shell("bindfs --chmod-deny " + Quoted(source) + " " + Quoted(p.workdir)))
        return "bindfs cannot mount here";
    p.undo.push_back("fusermount -u " + Quoted(p.workdir));
    return "";
}

// A FAT image through fusefat, which has no modes at all: chmod gives ENOSYS.
std::string FatThroughFuse(Place& p) {
    if (std::string why = Fuse(); !why.empty()) return why;
    const std::string image = Quoted(p.root + "/fat.img");
    if (!Shell("truncate -s 4M " + image + " && mkfs.fat " + image)) return "mkfs.fat failed";
    if (!Shell("fusefat -o rw+ " + image + " " + Quoted(p.workdir)))
        return "fusefat cannot mount here";
    p.undo.push_back("fusermount -u " + Quoted(p.workdir));
    if (p.existing) PutOldFile(p.written);
    return "";
}

// New entries may be made, none removed or renamed.
std::string AppendOnlyDirectory(Place& p) {
    if (p.existing) PutOldFile(p.written);
    if (!Shell("chattr +a " + Quoted(p.workdir))) return "chattr +a is not supported here";
    p.undo.push_back("chattr -a " + Quoted(p.workdir));
    return "";
}

// No entry may be made at all; the file in it is writable as ever.
std::string ImmutableDirectory(Place& p) {
    PutOldFile(p.written);
    if (!Shell("chattr +i " + Quoted(p.workdir))) return "chattr +i is not supported here";
    p.undo.push_back("chattr -i " + Quoted(p.workdir));
    return "";
}

// Root passes every permission check: the run goes as nobody.
std::string AsNobody(Place& p) { return programruns::RunAsNobody(p.root, p.program, p.options); }

// The directory is not writable, the file is.
std::string UnwritableDirectory(Place& p) {
    if (std::string why = AsNobody(p); !why.empty()) return why;
    PutOldFile(p.written);
    chmod(p.written.c_str(), 0666);
    chmod(p.workdir.c_str(), 0555);
    return "";
}

// A sticky directory of another user (daemon) holding that user's
// world-writable file: nobody may write the file but not rename over it.
std::string StickyDirectory(Place& p) {
    if (std::string why = AsNobody(p); !why.empty()) return why;
    PutOldFile(p.written);
    chmod(p.written.c_str(), 0666);
    if (chown(p.written.c_str(), 1, 1) != 0 || chown(p.workdir.c_str(), 1, 1) != 0)
        return "cannot give files to daemon";
    chmod(p.workdir.c_str(), 01777);
    return "";
}

// Another file mounted over the name, in a mount namespace of the run's own:
// a rename over a mount point fails with EBUSY.
std::string BindMountedTarget(Place& p) {
    if (std::string why = Root(); !why.empty()) return why;
    if (!Shell("unshare -m --propagation private true")) return "no mount namespaces here";
    PutOldFile(p.written);
    p.untouched = p.written;
    p.written = p.root + "/mounted.gif";
    PutOldFile(p.written);
    const std::string mount = "mount --bind " + Quoted(p.written) + " map.gif && exec \"$0\"";
    p.options.command_prefix = {"unshare", "-m", "--propagation", "private", "sh", "-c", mount};
    return "";
}

// map.gif links to a file in another directory.
std::string SymbolicLink(Place& p) {
    fs::create_directory(p.root + "/real");
    p.written = p.root + "/real/planet.gif";
    if (p.existing) PutOldFile(p.written);
    fs::create_symlink("../real/planet.gif", p.workdir + "/map.gif");
    return "";
}

struct PlaceCase {
    const char* name;
    Prepare prepare;
    bool existing;
};

constexpr PlaceCase PlaceCases[] = {
    // each a place where a plain open of map.gif succeeds
    {"ChmodDeniedByBindfsNewFile", ChmodDeniedByBindfs, false},
    {"ChmodDeniedByBindfsExistingFile", ChmodDeniedByBindfs, true},
    {"FatThroughFuseNewFile", FatThroughFuse, false},
    {"FatThroughFuseExistingFile", FatThroughFuse, true},
    {"AppendOnlyDirectoryNewFile", AppendOnlyDirectory, false},
    {"AppendOnlyDirectoryExistingFile", AppendOnlyDirectory, true},
    {"ImmutableDirectoryExistingFile", ImmutableDirectory, true},
    {"UnwritableDirectoryWritableFile", UnwritableDirectory, true},
    {"StickyDirectoryOtherUsersFile", StickyDirectory, true},
    {"BindMountedTarget", BindMountedTarget, true},
    {"SymbolicLinkToNewFile", SymbolicLink, false},
    {"SymbolicLinkToExistingFile", SymbolicLink, true},
};

// Names beside leaf that start like a temporary of it.
Files Temporaries(const std::string& directory, const std::string& leaf) {
    Files found;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(leaf + ".")) found.push_back(name);
    }
    return found;
}

class Places : public testing::TestWithParam<PlaceCase> {
protected:
    // before the scratch directory goes: unmounts, attributes cleared
    void TearDown() override {
        for (const std::string& command : place_.undo) Shell(command);
    }

    testsupport::TempDir dir_;
    Place place_;
};

TEST_P(Places, GetTheWholeImageAndKeepNoTemporary) {
    const PlaceCase& c = GetParam();
    const auto expected = programruns::CleanRunBytes(programruns::SmallRun, "map.gif");
    place_.root = dir_.path();
    place_.workdir = dir_ / "work";
    place_.written = place_.workdir + "/map.gif";
    place_.existing = c.existing;
    fs::create_directory(place_.workdir);
    if (const std::string why = c.prepare(place_); !why.empty()) GTEST_SKIP() << why;

    const testsupport::ProgramResult r = testsupport::RunProgram(
        place_.program, programruns::SmallRun, place_.workdir, place_.options);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.ends_with("\nmap.gif file saved.")) << r.out;
    EXPECT_EQ(testsupport::ReadFileBytes(place_.written), expected);
    EXPECT_EQ(Temporaries(place_.workdir, "map.gif"), Files{}) << "left beside the name";
    const fs::path written(place_.written);
    EXPECT_EQ(Temporaries(written.parent_path().string(), written.filename().string()), Files{})
        << "left beside the written file";
    if (!place_.untouched.empty()) {
        EXPECT_EQ(programruns::Text(testsupport::ReadFileBytes(place_.untouched)), OldContents);
    }
    if (c.prepare == SymbolicLink) {
        EXPECT_TRUE(fs::is_symlink(place_.workdir + "/map.gif"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Places, testing::ValuesIn(PlaceCases),
                         testsupport::CaseName<PlaceCase>);

}  // namespace
