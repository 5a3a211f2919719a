// Preloaded into the program: with BRENMOOR_SYNC_FAILS set, every fsync
// fails with EIO; with BRENMOOR_SYNC_LOG naming a file, every fsync and
// renameat appends a line to it, "sync DEV INO" for the file synced and
// "rename DEV INO" for the file about to be renamed.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

void Log(const char* event, const struct stat& status) {
    const char* path = std::getenv("BRENMOOR_SYNC_LOG");
    if (path == nullptr) return;
    const int saved = errno;
    char line[96];
    const int length = std::snprintf(line, sizeof line, "%s %llu %llu\n", event,
                                     static_cast<unsigned long long>(status.st_dev),
                                     static_cast<unsigned long long>(status.st_ino));
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
        if (write(fd, line, static_cast<std::size_t>(length)) != length) std::abort();
        close(fd);
    }
    errno = saved;
}

template <class Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    struct stat status {};
    if (fstat(fd, &status) == 0) Log("sync", status);
    if (std::getenv("BRENMOOR_SYNC_FAILS") != nullptr) {
        errno = EIO;
        return -1;
    }
    static const auto next = Next<int (*)(int)>("fsync");
    return next(fd);
}

extern "C" int renameat(int from_directory, const char* from, int to_directory, const char* to) {
    struct stat status {};
    if (fstatat(from_directory, from, &status, AT_SYMLINK_NOFOLLOW) == 0) Log("rename", status);
    static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return next(from_directory, from, to_directory, to);
}
