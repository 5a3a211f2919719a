// Runs the real executable with a given standard input and captures what it
// prints, its exit status and the files it leaves.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramResult {
    int exit_status = -1;  // valid when signal is 0
    int signal = 0;        // the signal that ended the process, or 0
    bool timed_out = false;
    std::string out;
    std::string err;
};

// Path of the brenmoor executable (from BRENMOOR_EXE, set by the test runner).
std::string BrenmoorExe();

// Limits are set in the child as a shell's ulimit sets them, every signal in
// its default state (SIGXFSZ and SIGPIPE included) and no core dumps.
struct RunOptions {
    std::chrono::milliseconds timeout = std::chrono::seconds(120);
    long file_size_limit = -1;      // bytes a file may grow to (RLIMIT_FSIZE); -1 for none
    long address_space_limit = -1;  // bytes of virtual memory (RLIMIT_AS); -1 for none
    long stack_limit = -1;          // bytes of stack (RLIMIT_STACK); -1 for none
    // Runs the program through this command (setpriv, unshare...), which
    // execs the program named by its last argument.
    std::vector<std::string> command_prefix;
    std::string stdin_path;   // read standard input from this file instead of input
    std::string stdout_path;  // write standard output to this file instead of capturing it
    bool stdout_reader_gone = false;  // standard output a pipe whose reader has closed it
    // Called on a thread of its own with the process id once the program
    // runs; it must return within the timeout.
    std::function<void(pid_t)> while_running;
    std::vector<std::string> args;  // the arguments after the program's name
};

// Runs program in workdir with input on its standard input.
ProgramResult RunProgram(const std::string& program, const std::string& input,
                         const std::string& workdir, const RunOptions& options = {});

// A fresh empty directory, removed with everything in it when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    std::vector<std::string> Files() const;  // names in the directory, sorted

private:
    std::string path_;
};

// Runs the brenmoor executable in dir with args and an empty standard input.
ProgramResult RunWithOptions(const TempDir& dir, std::vector<std::string> args);

std::vector<unsigned char> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace testsupport
