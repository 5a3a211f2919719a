/*
 * Starts a program as a child process on three pipes and, in a poll loop, feeds its standard input
 * while collecting its output and error streams until both end or the timeout passes. The argument
 * list is built before the fork; the child then redirects, resets signals, sets limits and execs.
 * After the loop the parent closes its pipe ends, joins the watcher thread and reaps the child, in
 * that order. Temporary directories and whole-file reads and writes support such runs.
 */
#include "support/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

// The -1 makes repeated calls harmless, and poll skips a negative descriptor, so a closed stream
// drops out of the loop.
void CloseIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

void SetLimit(int resource, long bytes) {
    if (bytes < 0) return;
    // Soft and hard limit are both set, so an unprivileged program cannot raise it again. Zero is
    // a real limit; only a negative value leaves the inherited one.
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    setrlimit(resource, &limit);
}

// Puts file (opened with flags) on descriptor target; false when it cannot.
bool Redirect(const std::string& file, int flags, int target) {
    const int fd = open(file.c_str(), flags, 0666);
    if (fd < 0 || dup2(fd, target) < 0) return false;
    close(fd);
    return true;
}

// The child's side of RunProgram, up to the exec of argv; it allocates
// nothing, as a child of a process with threads may not.
[[noreturn]] void ExecChild(char* const* argv, const std::string& workdir,
                            const RunOptions& options) {
    if (!options.stdin_path.empty() && !Redirect(options.stdin_path, O_RDONLY, 0)) _exit(126);
    if (!options.stdout_path.empty() && !Redirect(options.stdout_path, O_WRONLY, 1)) _exit(126);
    // Comes after the redirections, so relative stdin_path and stdout_path resolve against the
    // caller's directory, not workdir.
    if (chdir(workdir.c_str()) != 0) _exit(126);
    // Ignored signals and the blocked mask both survive exec, so the program would otherwise
    // inherit the test process's settings.
    for (const int signal_number : {SIGXFSZ, SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        signal(signal_number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    SetLimit(RLIMIT_CORE, 0);
    SetLimit(RLIMIT_FSIZE, options.file_size_limit);
    SetLimit(RLIMIT_AS, options.address_space_limit);
    SetLimit(RLIMIT_STACK, options.stack_limit);
    execvp(argv[0], argv);
    // Reached only when execvp fails. 127, like 126 above for a failed setup, appears as an
    // ordinary exit_status in the result.
    _exit(127);
}

}  // namespace

std::string BrenmoorExe() {
    const char* path = std::getenv("BRENMOOR_EXE");
    if (path == nullptr) throw std::runtime_error("BRENMOOR_EXE is not set");
    return path;
}

ProgramResult RunProgram(const std::string& program, const std::string& input,
                         const std::string& workdir, const RunOptions& options) {
    std::vector<std::string> words = options.command_prefix;
    words.push_back(program);
    words.insert(words.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv;
    // The pointers refer into words, which must not change from here until the exec.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // A child that kept in_pipe[1] would hold its own input open and never read end of file.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        ExecChild(argv.data(), workdir, options);
    }
    std::thread watcher;
    if (options.while_running) watcher = std::thread(options.while_running, pid);
    // While the parent held the write ends of the output pipes, its reads could never see end of
    // file and the loop would run to the timeout.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    int to_child = in_pipe[1], from_out = out_pipe[0], from_err = err_pipe[0];
    // A blocking write of a large input could stall against a child that is itself blocked on a
    // full output pipe.
    fcntl(to_child, F_SETFL, O_NONBLOCK);
    if (input.empty() || !options.stdin_path.empty()) CloseIfOpen(to_child);
    if (options.stdout_reader_gone) CloseIfOpen(from_out);

    ProgramResult result;
    std::size_t written = 0;
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    struct sigaction ignore_pipe {};
    ignore_pipe.sa_handler = SIG_IGN;
    struct sigaction previous {};
    // Writing to a child that has closed its input then fails with EPIPE, which closes to_child,
    // instead of killing the test process.
    sigaction(SIGPIPE, &ignore_pipe, &previous);
    while (from_out >= 0 || from_err >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd fds[3] = {{from_out, POLLIN, 0}, {from_err, POLLIN, 0}, {to_child, POLLOUT, 0}};
        const int ready = poll(fds, to_child >= 0 ? 3 : 2, static_cast<int>(left.count()));
        // An interrupted poll leaves revents at its initial 0, so the round does nothing and the
        // loop recomputes the time left.
        if (ready < 0 && errno != EINTR) break;
        char buffer[65536];
        for (int i = 0; i < 2; ++i) {
            int& fd = i == 0 ? from_out : from_err;
            if (fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                CloseIfOpen(fd);
            else
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
        }
        if (to_child >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t n = write(to_child, input.data() + written, input.size() - written);
            if (n < 0 && errno != EAGAIN)
                CloseIfOpen(to_child);
            else if (n > 0)
                written += static_cast<std::size_t>(n);
            if (written == input.size()) CloseIfOpen(to_child);
        }
    }
    sigaction(SIGPIPE, &previous, nullptr);
    CloseIfOpen(to_child);
    CloseIfOpen(from_out);
    CloseIfOpen(from_err);
    if (watcher.joinable()) watcher.join();  // before the wait, so its pid stays this child's
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal, as at the timeout, keeps exit_status at -1.
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    return result;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brenmoor-test-XXXXXX").string();
    // mkdtemp replaces the X characters in pattern itself, so path_ is taken from it afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing a filesystem_error out of the
    // destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // directory_iterator yields entries in no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

ProgramResult RunWithOptions(const TempDir& dir, std::vector<std::string> args) {
    RunOptions options;
    options.args = std::move(args);
    return RunProgram(BrenmoorExe(), "", dir.path(), options);
}

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

}  // namespace testsupport
