// The temporary's life: created next to the target with O_EXCL, watched by
// the signal cleanup, synced, renamed over the target and the directory
// synced; or, where the directory will not have it, the target opened as a
// plain open would.
#include "output_file/replacement.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <new>
#include <string_view>

#include "output_file/signal_cleanup.hpp"

namespace output_file {

namespace {

constexpr std::size_t PathCapacity = PATH_MAX;
constexpr std::size_t SuffixLength = 7;  // ".XXXXXX"
constexpr std::size_t NamesCapacity = 3 * PathCapacity;
constexpr int MaxLinks = 40;       // the kernel's own limit in one lookup
constexpr int NameAttempts = 100;  // fresh random names tried on a clash
constexpr std::size_t CopyChunk = 64 * 1024;
constexpr mode_t NewFileMode = 0666;  // the umask and a default ACL narrow it
constexpr int InPlaceFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;  // those of fopen "wb"

constexpr std::string_view SuffixAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Creating the temporary failed for a reason that does not stop a plain open
// of the target: the directory is not writable (or read-only, with the target
// mounted from elsewhere), or the longer name does not fit.
bool CreationRefused(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG;
}

// The directory will not let the temporary take the target's name: a sticky
// directory and another user's file, or a mount point.
bool RenameRefused(int error) { return error == EPERM || error == EACCES || error == EBUSY; }

// fsync on something that has nothing to sync (a device, a pipe) or on a
// file system that does not sync.
bool SyncUnsupported(int error) {
    return error == EINVAL || error == EROFS || error == ENOTSUP || error == EOPNOTSUPP;
}

std::size_t LeafOffset(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? 0 : static_cast<std::size_t>(slash - path) + 1;
}

// Follows symbolic links at the last component of path (PathCapacity bytes)
// the way open does; scratch receives each link. Returns 0 or an errno.
int FollowLinks(char* path, char* scratch, struct stat& status, bool& exists) {
    for (int links = 0;; ++links) {
        exists = lstat(path, &status) == 0;
        if (!exists) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(status.st_mode)) return 0;
        if (links == MaxLinks) return ELOOP;
        const ssize_t length = readlink(path, scratch, PathCapacity);
        if (length < 0) return errno;
        const auto link_length = static_cast<std::size_t>(length);
        const std::size_t kept = scratch[0] == '/' ? 0 : LeafOffset(path);
        if (kept + link_length >= PathCapacity) return ENAMETOOLONG;
        std::memcpy(path + kept, scratch, link_length);
        path[kept + link_length] = '\0';
    }
}

// Opens the directory part of path (the first leaf_offset bytes, the last of
// them a slash). A directory that may be searched but not read still serves
// as the base of the *at calls.
int OpenDirectory(char* path, std::size_t leaf_offset) {
    const char* directory = leaf_offset == 0 ? "." : leaf_offset == 1 ? "/" : path;
    if (leaf_offset > 1) path[leaf_offset - 1] = '\0';
    int fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = open(directory, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (leaf_offset > 1) path[leaf_offset - 1] = '/';
    return fd;
}

// Entries of an append-only or immutable directory cannot be removed or
// renamed: a temporary there would stay for good.
bool RefusesRemoval(int directory) {
    int flags = 0;
    if (ioctl(directory, FS_IOC_GETFLAGS, &flags) != 0) return false;
    return (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

// Six random characters after a dot; the clock and the process stand in
// where no random bytes are to be had.
void FillSuffix(char* suffix, int attempt) {
    std::array<unsigned char, SuffixLength - 1> bytes{};
    if (getrandom(bytes.data(), bytes.size(), GRND_NONBLOCK) !=
        static_cast<ssize_t>(bytes.size())) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        auto mix = static_cast<unsigned long>(now.tv_nsec) ^
                   (static_cast<unsigned long>(getpid()) << 20) ^
                   static_cast<unsigned long>(attempt);
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(mix);
            mix = mix * 6364136223846793005UL + 1442695040888963407UL;
        }
    }
    suffix[0] = '.';
    for (std::size_t i = 0; i < bytes.size(); ++i)
        suffix[i + 1] = SuffixAlphabet[bytes[i] % SuffixAlphabet.size()];
    suffix[SuffixLength] = '\0';
}

// Both best effort: a file system without owners or modes (FAT) refuses them,
// and the new file keeps what the kernel gave it. The set-user-ID, set-group-ID
// and sticky bits are not carried over to new data.
void KeepOwnerAndMode(int fd, const struct stat& existing) {
    if (fchown(fd, existing.st_uid, existing.st_gid) != 0) errno = 0;
    if (fchmod(fd, existing.st_mode & 0777) != 0) errno = 0;
}

int SyncData(int fd) { return fsync(fd) == 0 || SyncUnsupported(errno) ? 0 : errno; }

// Copies source into target from the start; returns 0 or an errno.
int CopyData(int source, int target, char* buffer) {
    for (;;) {
        const ssize_t n = read(source, buffer, CopyChunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        if (const int error = WriteAll(target, buffer, static_cast<std::size_t>(n)); error != 0)
            return error;
    }
}

}  // namespace

Replacement::~Replacement() {
    if (file_ >= 0 || temporary_exists_ || sealed_ || directory_ >= 0) Abandon();
}

char* Replacement::Target() const { return names_.get(); }
char* Replacement::Scratch() const { return names_.get() + PathCapacity; }
char* Replacement::Temporary() const { return names_.get() + 2 * PathCapacity; }

Result Replacement::Begin(const char* name) {
    if (directory_ >= 0) return {Failure::Create, EBUSY};  // the last file is not finished
    if (names_ == nullptr) names_ = heap::MakeBytes(NamesCapacity);
    if (names_ == nullptr) return {Failure::Create, ENOMEM};
    const std::size_t length = std::strlen(name);
    if (length >= PathCapacity) return {Failure::Create, ENAMETOOLONG};
    std::memcpy(Target(), name, length + 1);

    struct stat existing {};
    bool exists = false;
    if (const int error = FollowLinks(Target(), Scratch(), existing, exists); error != 0)
        return {Failure::Create, error};
    leaf_offset_ = LeafOffset(Target());
    directory_ = OpenDirectory(Target(), leaf_offset_);
    if (directory_ < 0) return {Failure::Create, errno};
    if (const int error = WriteRefused(exists ? &existing : nullptr); error != 0) {
        Close();
        return {Failure::Protected, error};
    }

    // Anything but a regular file (a device, a FIFO, a directory) is opened
    // as it is; so is the target in a directory that keeps every entry.
    const bool has_leaf = Target()[leaf_offset_] != '\0';
    if (has_leaf && (!exists || S_ISREG(existing.st_mode)) && !RefusesRemoval(directory_)) {
        const int error = OpenTemporary(exists ? &existing : nullptr);
        if (error == 0) return {};
        if (!CreationRefused(error)) {
            Result result{Failure::Create, error};
            RemoveTemporary(result);
            Close();
            return result;
        }
    }
    if (const int error = OpenInPlace(); error != 0) {
        Close();
        return {Failure::Create, error};
    }
    return {};
}

// An existing regular file that a plain open for writing would refuse, by
// the effective user's access to it: its errno, else 0.
int Replacement::WriteRefused(const struct stat* existing) const {
    if (existing == nullptr || !S_ISREG(existing->st_mode)) return 0;
    return faccessat(directory_, Target() + leaf_offset_, W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// Opens the temporary with the permissions of a new file (or, replacing a
// file, no wider than its own, so the data is never more exposed than it).
// Returns 0 or an errno; a temporary made before the failure is still there.
int Replacement::OpenTemporary(const struct stat* existing) {
    const std::size_t length = std::strlen(Target());
    if (length + SuffixLength >= PathCapacity) return ENAMETOOLONG;
    char* temporary = Temporary();
    std::memcpy(temporary, Target(), length);
    const mode_t mode = existing == nullptr ? NewFileMode : existing->st_mode & NewFileMode;
    int fd = -1;
    {
        const TerminationSignalsHeld held;
        const TemporaryCreation creation;
        if (creation.Refused()) return EINTR;  // the run is ending by a signal
        for (int attempt = 0; fd < 0; ++attempt) {
            if (attempt == NameAttempts) return EEXIST;
            FillSuffix(temporary + length, attempt);
            fd = openat(directory_, temporary + leaf_offset_,
                        O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
            if (fd < 0 && errno != EEXIST) return errno;
        }
        slot_ = RegisterTemporary(directory_, temporary + leaf_offset_);
        temporary_exists_ = true;
    }
    struct stat created {};
    fstat(fd, &created);
    temporary_device_ = created.st_dev;
    temporary_inode_ = created.st_ino;
    if (existing != nullptr) KeepOwnerAndMode(fd, *existing);
    return OpenStream(fd);
}

int Replacement::OpenInPlace() {
    const int fd = open(Target(), InPlaceFlags, NewFileMode);
    return fd < 0 ? errno : OpenStream(fd);
}

// Hands fd to the writer's stream and keeps a descriptor of its own.
int Replacement::OpenStream(int fd) {
    file_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    const int error = file_ < 0 ? errno : stream_.Open(fd, true);
    if (error == 0) return 0;
    close(fd);
    if (file_ >= 0) close(file_);
    file_ = -1;
    return error;
}

Result Replacement::Seal() {
    if (sealed_) return {};
    if (file_ < 0) return {Failure::Write, EBADF};
    Result result;
    if (const int error = CloseStream(); error != 0)
        result = {Failure::Write, error};
    else if (const int sync_error = SyncData(file_); sync_error != 0)
        result = {Failure::Write, sync_error};
    if (!result.ok()) {
        RemoveTemporary(result);
        Close();
        return result;
    }
    close(file_);
    file_ = -1;
    sealed_ = true;
    return result;
}

Result Replacement::Commit() {
    const Result result = CommitBeforeSync();
    SyncDirectory();
    return result;
}

bool SyncedDirectories::Seen(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return false;
    for (std::size_t i = 0; i < Count; ++i) {
        if (Known[i].Device == status.st_dev && Known[i].Inode == status.st_ino) return true;
    }
    if (Count < Known.size()) Known[Count++] = {status.st_dev, status.st_ino};
    return false;
}

void Replacement::SyncDirectory(SyncedDirectories* synced) {
    // A failed sync of the directory goes unreported: the new file is in
    // place either way, and nothing could be done better.
    if (directory_ >= 0 && (synced == nullptr || !synced->Seen(directory_))) fsync(directory_);
    Close();
}

Result Replacement::CommitBeforeSync() {
    if (const Result sealed = Seal(); !sealed.ok()) return sealed;
    sealed_ = false;
    Result result;
    if (temporary_exists_) {
        int error = 0;
        {
            const TerminationSignalsHeld held;
            if (renameat(directory_, Temporary() + leaf_offset_, directory_,
                         Target() + leaf_offset_) == 0) {
                UnregisterTemporary(slot_);
                slot_ = -1;
                temporary_exists_ = false;
            } else {
                error = errno;
            }
        }
        if (RenameRefused(error))
            result = CopyIntoPlace();
        else if (error != 0)
            result = {Failure::Replace, error};
    }
    RemoveTemporary(result);
    if (!result.ok()) Close();
    return result;
}

// Writes the synced temporary's data into the target, as a plain open
// would, after checking that the name still holds the temporary.
Result Replacement::CopyIntoPlace() {
    const heap::Bytes buffer = heap::MakeBytes(CopyChunk);
    if (buffer == nullptr) return {Failure::Write, ENOMEM};
    const int source =
        openat(directory_, Temporary() + leaf_offset_, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0) return {Failure::Write, errno};
    struct stat status {};
    fstat(source, &status);
    Result result;
    if (status.st_dev != temporary_device_ || status.st_ino != temporary_inode_) {
        result = {Failure::Write, ESTALE};
    } else if (const int target = open(Target(), InPlaceFlags, NewFileMode); target < 0) {
        result = {Failure::Create, errno};
    } else {
        int error = CopyData(source, target, buffer.get());
        if (error == 0) error = SyncData(target);
        if (close(target) != 0 && error == 0 && errno != EINTR) error = errno;
        if (error != 0) result = {Failure::Write, error};
    }
    close(source);
    return result;
}

Result Replacement::Abandon() {
    Result result;
    sealed_ = false;
    CloseStream();
    RemoveTemporary(result);
    Close();
    return result;
}

void Replacement::RemoveTemporary(Result& result) {
    if (!temporary_exists_) return;
    int error = 0;
    {
        const TerminationSignalsHeld held;
        if (unlinkat(directory_, Temporary() + leaf_offset_, 0) != 0) error = errno;
        UnregisterTemporary(slot_);
        slot_ = -1;
    }
    temporary_exists_ = false;
    if (error != 0) {
        result.leftover = Temporary();
        result.leftover_error = error;
    }
}

// The errno of a failed close of the stream, else 0; the stream is gone either way.
int Replacement::CloseStream() { return stream_.Close(); }

void Replacement::Close() {
    if (file_ >= 0) close(file_);
    if (directory_ >= 0) close(directory_);
    file_ = -1;
    directory_ = -1;
}

}  // namespace output_file
