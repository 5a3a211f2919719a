// The program's own random source: a 64-bit linear congruential generator
// whose sequence decides every fault, so it never defers to the C library's.
#pragma once

#include <cstdint>

namespace terrain {

struct RandomSource {
    std::uint64_t next = 1;  // generator state; srand sets its low half
};

// Sets the state to the seed's 32-bit pattern, high half 0.
void srand(RandomSource& Random, std::int32_t seed);

// Advances the state and returns its bits 21 to 51: a value in 0..2147483647.
std::int32_t rand(RandomSource& Random);

}  // namespace terrain
