// Bytes written into a memory stream (open_memstream) instead of a file.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "world/result.hpp"

namespace testsupport {

// Whether a writer's report, a flag or a result, says it wrote everything.
inline bool Wrote(bool written) { return written; }
inline bool Wrote(world::Result result) { return result == world::Result::Done; }

// What write(stream) put into a fresh memory stream, which is closed before
// the bytes are read. Empty when the stream cannot be opened, write reports
// a failure or the close fails.
template <class Write>
std::vector<unsigned char> WrittenBytes(Write write) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&data, &size);
    if (stream == nullptr) return {};
    const bool written = Wrote(write(stream));
    const bool closed = std::fclose(stream) == 0;
    std::vector<unsigned char> bytes;
    if (written && closed) bytes.assign(data, data + size);
    std::free(data);
    return bytes;
}

}  // namespace testsupport
