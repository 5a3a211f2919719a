// The C library's aligned_alloc, which the writer uses for its over-aligned
// compressor, with a switch that makes the next call fail.
#include <dlfcn.h>

#include <cstdlib>

#include "gif_test_util.hpp"

std::atomic<bool> giftest::FailNextAlignedAllocation = false;

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    if (giftest::FailNextAlignedAllocation.exchange(false)) return nullptr;
    using AlignedAlloc = void* (*)(std::size_t, std::size_t);
    static const auto next = reinterpret_cast<AlignedAlloc>(dlsym(RTLD_NEXT, "aligned_alloc"));
    return next(alignment, size);
}
