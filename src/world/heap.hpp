// Heap memory whose shortage is returned, never thrown. With memory that
// short, libstdc++'s nothrow new is no help: it catches the bad_alloc of the
// throwing new, and the exception itself cannot be allocated. So everything
// here comes from malloc.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace heap {

template <class T>
struct Deleter {
    void operator()(T* object) const {
        object->~T();
        std::free(const_cast<std::remove_const_t<T>*>(object));
    }
};

// One object on the heap, or null when memory is short.
template <class T>
using Unique = std::unique_ptr<T, Deleter<T>>;

// Memory for one T, aligned as it needs.
template <class T>
void* AllocateFor() {
    if constexpr (alignof(T) > alignof(std::max_align_t))
        return std::aligned_alloc(alignof(T), sizeof(T));  // sizeof is a multiple of alignof
    else
        return std::malloc(sizeof(T));
}

template <class T, class... Args>
Unique<T> Make(Args&&... args) {
    void* memory = AllocateFor<T>();
    if (memory == nullptr) return nullptr;
    return Unique<T>(::new (memory) T(std::forward<Args>(args)...));
}

struct FreeDeleter {
    void operator()(void* memory) const { std::free(memory); }
};

// count bytes, or null when memory is short.
using Bytes = std::unique_ptr<char[], FreeDeleter>;
inline Bytes MakeBytes(std::size_t count) { return Bytes(static_cast<char*>(std::malloc(count))); }

// An array of fixed size of a trivial type, its contents unspecified.
template <class T>
class Block {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    // Replaces the block by count elements; false, leaving it empty, when
    // memory is short.
    bool Allocate(std::size_t count) {
        Release();
        if (count == 0) return true;
        if (count > SIZE_MAX / sizeof(T)) return false;
        data_.reset(static_cast<T*>(std::malloc(count * sizeof(T))));
        if (!data_) return false;
        size_ = count;
        return true;
    }
    void Release() {
        data_.reset();
        size_ = 0;
    }

    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    T& operator[](std::size_t i) { return data_.get()[i]; }
    const T& operator[](std::size_t i) const { return data_.get()[i]; }

private:
    std::unique_ptr<T, FreeDeleter> data_;
    std::size_t size_ = 0;
};

}  // namespace heap
