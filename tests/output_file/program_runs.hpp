// Shared by the tests that run the real executable against hostile places,
// limits and signals: the answers they use and what a clean run writes.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/run_program.hpp"

namespace programruns {

// A quick run written as map.gif.
inline const std::string SmallRun = "1 64 100 50 10 0 0 0 map";
// The largest image (Square, map height 512) and the most iterations, as big.gif.
inline const std::string LargestRun = "42 512 5000 65 8 0 0 0 big";

using Files = std::vector<std::string>;

// The bytes a run with these answers writes as name in a fresh directory.
inline std::vector<unsigned char> CleanRunBytes(const std::string& answers,
                                                const std::string& name) {
    const testsupport::TempDir dir;
    const testsupport::ProgramResult r =
        testsupport::RunProgram(testsupport::BrenmoorExe(), answers, dir.path());
    if (r.exit_status != 0) throw std::runtime_error("the clean run failed: " + r.err);
    return testsupport::ReadFileBytes(dir / name);
}

// Runs a shell command quietly; true when it succeeded.
inline bool Shell(const std::string& command) {
    return std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

inline std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The user nobody, whom no permission check lets pass.
inline constexpr int Nobody = 65534;

// Sets up a run as nobody, who may not execute the program where it was
// built: a copy under root/bin, which program then names, and the prefix of
// options that switches to nobody. Returns why that cannot be done here, or
// "". Only root can.
inline std::string RunAsNobody(const std::string& root, std::string& program,
                               testsupport::RunOptions& options) {
    if (geteuid() != 0) return "needs root";
    const std::string bin = root + "/bin";
    std::filesystem::create_directory(bin);
    program = bin + "/brenmoor";
    std::filesystem::copy_file(testsupport::BrenmoorExe(), program);
    for (const std::string& path : {root, bin, program}) chmod(path.c_str(), 0755);
    const std::string id = std::to_string(Nobody);
    options.command_prefix = {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
    if (!Shell("setpriv --reuid=" + id + " --regid=" + id + " --clear-groups true"))
        return "setpriv cannot switch to nobody here";
    return "";
}

inline std::string Text(const std::vector<unsigned char>& bytes) {
    return {bytes.begin(), bytes.end()};
}

}  // namespace programruns
