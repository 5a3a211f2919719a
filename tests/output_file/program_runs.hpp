// Shared by the tests that run the real executable against hostile places,
// limits and signals: the answers they use and what a clean run writes.
#pragma once

#include <cstdlib>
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

inline std::string Text(const std::vector<unsigned char>& bytes) {
    return {bytes.begin(), bytes.end()};
}

}  // namespace programruns
