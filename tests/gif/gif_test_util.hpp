// Helpers shared by the GIF writer's tests: a fixed pixel vector fed to the
// compressor in place of the projection, and a memory stream to write into.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "gif/lzw.hpp"

namespace giftest {

struct PixelFeed {
    std::vector<std::int32_t> pixels;
    std::size_t next = 0;
};
inline PixelFeed Feed;

inline std::int32_t NextFixedPixel() {
    return Feed.next < Feed.pixels.size() ? Feed.pixels[Feed.next++] : -1;
}

// Fresh compressor state that reads pixels, in this order, from the vector.
inline void FeedPixels(std::vector<std::int32_t> pixels) {
    Feed = {std::move(pixels), 0};
    gif::Lzw = {};
    gif::Lzw.NextPixel = NextFixedPixel;
}

// A stream whose bytes stay readable after whoever writes to it closes it.
class MemorySink {
public:
    MemorySink() : stream_(open_memstream(&data_, &size_)) {}
    ~MemorySink() {
        if (stream_ != nullptr) std::fclose(stream_);
        std::free(data_);
    }
    MemorySink(const MemorySink&) = delete;
    MemorySink& operator=(const MemorySink&) = delete;

    std::FILE* stream() const { return stream_; }
    // Gives the stream to a writer that closes it.
    std::FILE* Handover() { return std::exchange(stream_, nullptr); }
    std::vector<unsigned char> Bytes() {
        if (stream_ != nullptr) std::fflush(stream_);
        return {data_, data_ + size_};
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* stream_;
};

using Bytes = std::vector<unsigned char>;

// Names a parameterised test after the name field of its case.
struct NameOf {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace giftest
