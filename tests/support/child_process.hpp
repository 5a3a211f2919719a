// Calls made in a forked child process, whose memory, limits and mounts end
// with it; what they return comes back through a pipe.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <type_traits>

namespace testsupport {

// The exit status of a child whose calls could not be made here (a test
// then skips).
inline constexpr int ChildCannot = 77;

// What calls() returns in a child process, or nothing when the child ended
// with _exit(ChildCannot).
template <class Calls>
auto InChild(const Calls& calls) -> std::optional<std::invoke_result_t<const Calls&>> {
    using Value = std::invoke_result_t<const Calls&>;
    static_assert(std::is_trivially_copyable_v<Value>, "it travels as bytes through a pipe");
    int result_pipe[2];
    EXPECT_EQ(pipe(result_pipe), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(result_pipe[0]);
        const Value value = calls();
        const auto size = static_cast<ssize_t>(sizeof value);
        _exit(write(result_pipe[1], &value, sizeof value) == size ? 0 : 1);
    }
    close(result_pipe[1]);
    Value value{};
    const ssize_t got = read(result_pipe[0], &value, sizeof value);
    close(result_pipe[0]);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == ChildCannot) return std::nullopt;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    EXPECT_EQ(got, static_cast<ssize_t>(sizeof value));
    return value;
}

}  // namespace testsupport
