// A stream for benchmarks of the writers: it takes every byte and keeps only
// their count, so that the time is the writer's, not a disk's.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>

inline std::FILE* OpenCountingStream(std::size_t& count) {
    cookie_io_functions_t io{};
    io.write = [](void* cookie, const char*, std::size_t size) -> ssize_t {
        *static_cast<std::size_t*>(cookie) += size;
        return static_cast<ssize_t>(size);
    };
    return fopencookie(&count, "wb", io);
}
