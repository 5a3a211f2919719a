// The real executable asked to replace a file its user may not write (mode
// 0444, in a folder the user may write): refused as a plain open for writing
// refuses it, the file untouched and nothing left beside it, with options and
// in the dialogue, each in its own words. Root, who may write any file,
// replaces it and keeps its mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "output_file/program_runs.hpp"
#include "support/run_program.hpp"
#include "support/test_cases.hpp"

namespace {

using programruns::Files;

constexpr const char* OldContents = "old contents";
constexpr mode_t ReadOnly = 0444;

struct ProtectedCase {
    const char* name;
    bool as_root;    // else as a user who owns the folder and the file
    bool dialogue;   // the answers on standard input, else the same as options
    const char* err;  // empty: the file is replaced
};

constexpr ProtectedCase ProtectedCases[] = {
    {"OptionsOfAUser", false, false, "brenmoor: cannot write map.gif: Permission denied\n"},
    {"DialogueOfAUser", false, true, "brenmoor: cannot create map.gif: Permission denied\n"},
    {"OptionsOfRoot", true, false, ""},
    {"DialogueOfRoot", true, true, ""},
};

// The options of programruns::SmallRun.
const std::vector<std::string> SmallRunOptions{"--seed", "1",     "--height", "64", "--iterations",
                                               "100",    "--water", "50",    "--ice", "10",
                                               "-o",     "map.gif"};

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

Files NamesIn(const std::string& directory) {
    Files names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ProtectedFile : public testing::TestWithParam<ProtectedCase> {};

TEST_P(ProtectedFile, IsRefusedAsAPlainOpenRefusesItExceptToRoot) {
    const ProtectedCase& c = GetParam();
    if (c.as_root && geteuid() != 0) GTEST_SKIP() << "needs root";
    testsupport::TempDir dir;
    const std::string workdir = dir / "work";
    const std::string file = workdir + "/map.gif";
    std::filesystem::create_directory(workdir);
    testsupport::WriteFileBytes(file, OldContents);
    std::string program = testsupport::BrenmoorExe();
    testsupport::RunOptions options;
    if (!c.as_root && geteuid() == 0) {
        // Root passes every permission check: the user is nobody, who owns both.
        if (const std::string why = programruns::RunAsNobody(dir.path(), program, options);
            !why.empty())
            GTEST_SKIP() << why;
        ASSERT_EQ(chown(workdir.c_str(), programruns::Nobody, programruns::Nobody), 0);
        ASSERT_EQ(chown(file.c_str(), programruns::Nobody, programruns::Nobody), 0);
    }
    ASSERT_EQ(chmod(file.c_str(), ReadOnly), 0);
    if (!c.dialogue) options.args = SmallRunOptions;

    const testsupport::ProgramResult r = testsupport::RunProgram(
        program, c.dialogue ? programruns::SmallRun : "", workdir, options);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(NamesIn(workdir), Files{"map.gif"}) << "a temporary left beside the file";
    EXPECT_EQ(ModeOf(file), ReadOnly);
    if (std::string(c.err).empty()) {
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_TRUE(testsupport::ReadFileBytes(file) ==
                    programruns::CleanRunBytes(programruns::SmallRun, "map.gif"))
            << "the file does not hold the new image";
    } else {
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_TRUE(programruns::Text(testsupport::ReadFileBytes(file)) == OldContents)
            << "the file was replaced";
        EXPECT_EQ(r.out.find("file saved"), std::string::npos) << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProtectedFile, testing::ValuesIn(ProtectedCases),
                         testsupport::CaseName<ProtectedCase>);

}  // namespace
