// Helpers shared by the GIF writer's tests and fuzz target: a fixed pixel
// vector fed to the compressor through its pixel source, a memory stream to
// write into, a palette, the stored row order of a raster, and a way to make
// the writer's allocation fail.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gif/lzw.hpp"

namespace giftest {

// Delivers its pixels in order, in runs of up to run_length, then the end.
struct PixelFeed {
    std::vector<std::int32_t> pixels;
    std::size_t next = 0;
    std::size_t run_length = 7;  // runs that start and end anywhere in the raster
    std::vector<std::uint8_t> bytes{};

    static gif::PixelRun Next(void* Context) {
        auto& feed = *static_cast<PixelFeed*>(Context);
        if (feed.bytes.size() != feed.pixels.size())
            feed.bytes.assign(feed.pixels.begin(), feed.pixels.end());
        const std::size_t count = std::min(feed.run_length, feed.pixels.size() - feed.next);
        const gif::PixelRun run{{feed.bytes.data() + feed.next, count}};
        feed.next += count;
        return run;
    }
    gif::PixelSource Source() { return {Next, this}; }
};

// A stream whose bytes can be read while it is open.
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
    std::vector<unsigned char> Bytes() {
        std::fflush(stream_);
        return {data_, data_ + size_};
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* stream_;
};

using Bytes = std::vector<unsigned char>;

struct Palette {
    std::array<std::int32_t, 256> red, green, blue;
};

// A palette whose entries all differ: red i, green 255 - i, blue 37 i (low bytes).
inline Palette TestPalette() {
    Palette p{};
    for (std::int32_t i = 0; i < 256; ++i) {
        p.red[static_cast<std::size_t>(i)] = i;
        p.green[static_cast<std::size_t>(i)] = 255 - i;
        p.blue[static_cast<std::size_t>(i)] = (37 * i) & 0xFF;
    }
    return p;
}

// Set to make the next over-aligned allocation (aligned_alloc) fail: the
// compressor's, the one allocation of the writer (failing_allocation.cpp).
extern std::atomic<bool> FailNextAlignedAllocation;

// Rows in the order the file stores them: top to bottom or, interlaced,
// every 8th from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
inline std::vector<std::int32_t> StoredRows(std::int32_t height, bool interlaced) {
    std::vector<std::int32_t> rows;
    if (!interlaced) {
        for (std::int32_t y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    constexpr std::array<std::array<std::int32_t, 2>, 4> passes = {
        {{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
    for (const auto& [first, step] : passes)
        for (std::int32_t y = first; y < height; y += step) rows.push_back(y);
    return rows;
}

// A row-major raster, top row first, rearranged in stored row order.
template <class Pixel>
std::vector<Pixel> InStoredOrder(const std::vector<Pixel>& raster, std::int32_t width,
                                 std::int32_t height, bool interlaced) {
    std::vector<Pixel> pixels;
    pixels.reserve(raster.size());
    for (const std::int32_t y : StoredRows(height, interlaced)) {
        const auto row = raster.begin() + static_cast<std::ptrdiff_t>(y) * width;
        pixels.insert(pixels.end(), row, row + width);
    }
    return pixels;
}

}  // namespace giftest
