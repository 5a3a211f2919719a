// A buffered stream over a descriptor that keeps the errno of the first write
// that failed, where a stream's error flag says only that one did.
#pragma once

#include <cstddef>
#include <cstdio>

namespace output_file {

// Writes all of count bytes to fd; returns 0 or the errno of the failed write.
int WriteAll(int fd, const char* data, std::size_t count);

class WatchedStream {
public:
    WatchedStream() = default;
    ~WatchedStream() { Close(); }
    WatchedStream(const WatchedStream&) = delete;
    WatchedStream& operator=(const WatchedStream&) = delete;

    // Opens the stream over fd, which closing the stream closes too when it
    // owns it. Returns 0 or an errno; fd is left as it is on failure.
    int Open(int fd, bool owns);

    // The stream, from Open until Close; else null.
    std::FILE* stream() const { return stream_; }

    // Flushes and closes the stream: 0, or the errno of the failed flush or
    // close.
    int Close();

    // The errno of the first write that failed since Open, else 0.
    int error() const { return error_; }

private:
    static ssize_t Write(void* self, const char* data, std::size_t size);
    static int CloseDescriptor(void* self);

    int fd_ = -1;
    bool owns_ = false;
    int error_ = 0;
    std::FILE* stream_ = nullptr;
};

}  // namespace output_file
