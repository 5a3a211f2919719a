// The stream is a cookie stream whose writes go to the descriptor in full.
#include "output_file/watched_stream.hpp"

#include <unistd.h>

#include <cerrno>

namespace output_file {

int WriteAll(int fd, const char* data, std::size_t count) {
    while (count > 0) {
        const ssize_t n = write(fd, data, count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // A write may take fewer bytes than asked: if 10 of 25 go out, the next call starts at
        // byte 10 with 15 left.
        data += n;
        count -= static_cast<std::size_t>(n);
    }
    return 0;
}

int WatchedStream::Open(int fd, bool owns) {
    if (stream_ != nullptr) return EBUSY;
    fd_ = fd;
    owns_ = owns;
    error_ = 0;
    cookie_io_functions_t io{};
    io.write = Write;
    io.close = CloseDescriptor;
    // The stream keeps this as its cookie, so the object must stay at its address until Close.
    stream_ = fopencookie(this, "wb", io);
    return stream_ != nullptr ? 0 : errno != 0 ? errno : ENOMEM;
}

int WatchedStream::Close() {
    if (stream_ == nullptr) return 0;
    errno = 0;
    const bool closed = std::fclose(stream_) == 0;
    // Cleared even when fclose failed, as the stream is gone either way; a later Close, or the
    // destructor's, then does nothing.
    stream_ = nullptr;
    if (closed) return 0;
    // The first failed write's errno wins, since closing the descriptor may have changed errno
    // after it.
    return error_ != 0 ? error_ : errno != 0 ? errno : EIO;
}

// A failed write is 0 bytes taken, which sets the stream's error flag.
ssize_t WatchedStream::Write(void* self, const char* data, std::size_t size) {
    auto& watched = *static_cast<WatchedStream*>(self);
    const int error = WriteAll(watched.fd_, data, size);
    if (error == 0) return static_cast<ssize_t>(size);
    if (watched.error_ == 0) watched.error_ = error;
    errno = error;
    return 0;
}

int WatchedStream::CloseDescriptor(void* self) {
    auto& watched = *static_cast<WatchedStream*>(self);
    // Linux has released the descriptor even when close reports EINTR, so that counts as closed.
    if (!watched.owns_ || close(watched.fd_) == 0 || errno == EINTR) return 0;
    return -1;
}

}  // namespace output_file
