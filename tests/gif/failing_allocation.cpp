// The nothrow allocation of over-aligned objects, which the writer uses for
// its compressor, with a switch that makes the next one fail.
#include <new>
#include <utility>

#include "gif_test_util.hpp"

thread_local bool giftest::FailNextAlignedAllocation = false;

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    if (std::exchange(giftest::FailNextAlignedAllocation, false)) return nullptr;
    try {
        return ::operator new(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
