// The random source: pinned sequences for a few seeds and the state a seed leaves.
#include "terrain/random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "support/test_cases.hpp"

namespace {

using testsupport::CaseName;

struct SeedCase {
    const char* name;
    std::int32_t seed;
    std::array<std::int32_t, 5> first;  // the first five values after srand(seed)
};

constexpr std::array<SeedCase, 4> SeedCases{{
    // The generator's reference sequence.
    {"One", 1, {262236772, 208042609, 800207362, 428428949, 47718728}},
    // The state becomes 1: value 0, then the sequence of seed 1 one step late.
    {"Zero", 0, {0, 262236772, 208042609, 800207362, 428428949}},
    // Largest seed of the dialogue; values from an independent Python model of the LCG.
    {"LargestSeed", 2147483647, {1180387739, 1368653400, 2109642464, 282286446, 463106019}},
    // A negative seed reads as 2^32 - 1, not sign-extended (Python model).
    {"MinusOne", -1, {475528603, 273392216, 308439776, 1540070766, 117072867}},
}};

class RandAfterSrand : public testing::TestWithParam<SeedCase> {};

TEST_P(RandAfterSrand, GivesThePinnedValues) {
    const SeedCase& c = GetParam();
    terrain::RandomSource random{.next = 12345};
    terrain::srand(random, c.seed);
    for (const std::int32_t expected : c.first) EXPECT_EQ(terrain::rand(random), expected);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandAfterSrand, testing::ValuesIn(SeedCases), CaseName<SeedCase>);

TEST(Rand, UnseededStartsAsIfSeededWithOne) {
    terrain::RandomSource random;
    EXPECT_EQ(terrain::rand(random), 262236772);
    EXPECT_EQ(terrain::rand(random), 208042609);
}

TEST(Srand, PutsTheSeedPatternInTheLowHalfOnly) {
    terrain::RandomSource random;
    terrain::srand(random, 2147483647);
    EXPECT_EQ(random.next, 0x7FFFFFFFu);
    terrain::srand(random, -1);
    EXPECT_EQ(random.next, 0xFFFFFFFFu);
    // Reseeding replaces the whole state, whatever the draws before did.
    terrain::rand(random);
    terrain::srand(random, 5);
    EXPECT_EQ(random.next, 5u);
}

TEST(Rand, SourcesAdvanceIndependently) {
    terrain::RandomSource first;
    terrain::RandomSource second;
    terrain::srand(second, 0);
    EXPECT_EQ(terrain::rand(second), 0);
    EXPECT_EQ(terrain::rand(first), 262236772);
    EXPECT_EQ(terrain::rand(second), 262236772);
    EXPECT_EQ(terrain::rand(first), 208042609);
}

}  // namespace
