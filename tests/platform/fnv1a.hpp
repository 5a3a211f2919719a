// A 64-bit FNV-1a hash of 32-bit values, fed byte by byte from the least
// significant, so that it is the same on every platform.
#pragma once

#include <cstdint>
#include <cstring>

namespace platform {

class Fnv1a {
public:
    void Add(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash_ ^= (value >> shift) & 0xFFu;
            hash_ *= Prime;
        }
    }
    void Add(std::int32_t value) { Add(static_cast<std::uint32_t>(value)); }
    void Add(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Add(bits);
    }
    std::uint64_t Value() const { return hash_; }

private:
    static constexpr std::uint64_t Prime = 0x100000001b3ULL;
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace platform
