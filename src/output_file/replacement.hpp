// Replacing an output file so that its name holds either the old file or the
// whole new one: the data goes to a temporary beside it, which is synced and
// renamed over the name. Where the directory refuses that, the file itself
// is written in place, as a plain open would. Nothing here throws: every
// allocation failure comes back as ENOMEM.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>

#include "output_file/watched_stream.hpp"
#include "world/heap.hpp"

namespace output_file {

// The step that failed.
enum class Failure {
    None,
    Create,     // neither a temporary nor the file itself could be opened
    Protected,  // the name holds a regular file that this process may not write
    Write,      // the data could not be written, synced or copied into the file
    Replace,    // the rename failed for a reason that writing in place would not avoid
};

struct Result {
    Failure failure = Failure::None;
    int error = 0;                   // errno of the failed call
    // a temporary that could not be removed; the text lives in the
    // Replacement until its next Begin
    const char* leftover = nullptr;
    int leftover_error = 0;          // errno of that removal

    bool ok() const { return failure == Failure::None; }
};

// The directories synced after one round of renames, a few of them, so that
// files sharing a directory need one sync of it.
class SyncedDirectories {
public:
    // Whether the directory open as fd is among them; if not, it is added
    // (while there is room) and false returned.
    bool Seen(int fd);

private:
    struct Identity {
        dev_t Device = 0;
        ino_t Inode = 0;
    };
    std::array<Identity, 8> Known{};
    std::size_t Count = 0;
};

// One output file of a run, from Begin to Commit or Abandon; the object can
// then begin the next one. A run may replace several files at once, each
// through its own object. A symbolic link at the name is followed: the file
// it points to is replaced and the link stays. An existing file is replaced
// only where a plain open could write it: a file whose permission bits (or
// ACL, or attributes) refuse this process's effective user is left alone, as
// an open would leave it, while root replaces any. Its owner and permission
// bits are kept where the file system allows; other hard links to it keep the
// old data.
class Replacement {
public:
    Replacement() = default;
    ~Replacement();  // abandons a file that was neither committed nor abandoned
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Opens the stream that will take the place of name, once the previous
    // file is committed or abandoned (else EBUSY). On failure nothing has
    // changed and the failure is Create, or Protected with the errno of the
    // refused access (EACCES, EPERM, EROFS).
    Result Begin(const char* name);

    // Where the writer writes, from Begin until Commit or Abandon, which
    // close it.
    std::FILE* stream() const { return stream_.stream(); }

    // The errno of the first write to stream() that failed, until the next
    // Begin; else 0.
    int write_error() const { return stream_.error(); }

    // True when the file itself is being written, without a temporary: a
    // failed write then leaves a partial file.
    bool in_place() const { return file_ >= 0 && !temporary_exists_; }

    // Closes the stream, syncs the written data and puts it under the name,
    // then syncs the directory. Where the directory refuses the rename
    // (EPERM, EACCES, EBUSY), the data is copied into the file in place
    // instead. A failed close is a failed write, and abandons the file.
    Result Commit();
    // Commit short of the sync of the directory, which SyncDirectory then
    // makes (one sync after the renames of several files covers them all):
    // until then the object keeps the directory open and begins no file.
    Result CommitBeforeSync();
    // With synced, a directory that synced holds already is not synced again
    // (the renames into it came before that sync), and one synced here is
    // added to it.
    void SyncDirectory(SyncedDirectories* synced = nullptr);

    // The first half of Commit: closes the stream and syncs the written data
    // (a failure abandons the file), so that Commit, later and from any
    // thread, has only to put it under the name. The file keeps only its
    // directory open meanwhile.
    Result Seal();

    // Closes the stream and drops the written data: the temporary is removed
    // and an existing file stays as it was. In place there is nothing left
    // to undo.
    Result Abandon();

private:
    int WriteRefused(const struct stat* existing) const;
    int OpenTemporary(const struct stat* existing);
    int OpenInPlace();
    int OpenStream(int fd);
    Result CopyIntoPlace();
    void RemoveTemporary(Result& result);
    int CloseStream();
    void Close();
    char* Target() const;
    char* Scratch() const;
    char* Temporary() const;

    // The target (symbolic links followed), room for reading a link, and the
    // temporary's path: one block, so that a long name costs no more than
    // one allocation, made once per object.
    heap::Bytes names_;
    std::size_t leaf_offset_ = 0;  // where the last component starts, in both paths
    int directory_ = -1;           // the target's directory
    int file_ = -1;                // a second descriptor of what stream_ writes, for the sync
    int slot_ = -1;                // signal cleanup slot of the temporary
    bool temporary_exists_ = false;
    bool sealed_ = false;  // closed and synced, not yet under the name
    dev_t temporary_device_ = 0;  // the temporary's identity, checked before it is copied
    ino_t temporary_inode_ = 0;
    WatchedStream stream_;
};

}  // namespace output_file
