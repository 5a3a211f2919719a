// The linear congruential generator behind terrain::rand.
#include "terrain/random.hpp"

namespace terrain {

namespace {

constexpr std::uint64_t Multiplier = 6364136223846793005ULL;  // 0x5851F42D4C957F2D
constexpr std::uint64_t Increment = 1;
// The low 21 bits of the state are poor; bits 21 to 51 make the value.
constexpr unsigned ResultShift = 21;
constexpr std::uint64_t ResultMask = 0x7FFFFFFF;

}  // namespace

void srand(RandomSource& Random, std::int32_t seed) {
    Random.next = static_cast<std::uint32_t>(seed);
}

std::int32_t rand(RandomSource& Random) {
    Random.next = Random.next * Multiplier + Increment;  // wraps modulo 2^64
    return static_cast<std::int32_t>((Random.next >> ResultShift) & ResultMask);
}

}  // namespace terrain
