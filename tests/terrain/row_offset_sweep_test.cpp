// The row offsets decided in double precision against the literal extended
// evaluation: every column of real faults, random arguments over the whole
// range, and arguments next to every row boundary. Whenever the filter
// decides, its value must be the literal one. These sweeps take a while.
#include "terrain/row_offset.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "world/numeric.hpp"
#include "world/world_map.hpp"
#include "terrain/fault.hpp"
#include "terrain/random.hpp"
#include "support/test_cases.hpp"

namespace {

using testsupport::CaseName;
using testsupport::Sanitized;

using world::Extended;

// The instrumented build runs the same checks on fewer arguments.
constexpr std::int64_t Scaled(std::int64_t count) { return Sanitized ? count / 50 : count; }

// The decided and the literal row offsets of square or Mercator rows at one scale.
class Rows {
public:
    Rows(bool mercator, float scale)
        : table_(mercator ? terrain::RowShape::Mercator : terrain::RowShape::Square, scale) {}
    std::optional<std::int32_t> Decide(double x) const { return table_.Decide(x); }
    std::int32_t Literal(double x) const {
        return terrain::LiteralRowOffset(table_.Shape(), x, table_.Scale());
    }
    float Scale() const { return table_.Scale(); }

private:
    terrain::RowTable table_;
};

// Outcome of the evaluations of one test.
struct Tally {
    std::int64_t agreed = 0;
    std::int64_t fallbacks = 0;     // undecided: the literal value is taken
    std::int64_t disagreed = 0;     // decided, but not the literal value
    double first_bad_x = 0.0;
    float first_bad_scale = 0.0f;
    std::int32_t first_bad_k = 0, first_bad_literal = 0;

    void Check(const Rows& rows, double x) {
        const std::int32_t literal = rows.Literal(x);
        const std::optional<std::int32_t> k = rows.Decide(x);
        if (!k) {
            ++fallbacks;
        } else if (*k == literal) {
            ++agreed;
        } else if (disagreed++ == 0) {
            first_bad_x = x;
            first_bad_scale = rows.Scale();
            first_bad_k = *k;
            first_bad_literal = literal;
        }
    }

    void ExpectAgreement() const {
        EXPECT_EQ(disagreed, 0) << "first at x = " << std::hexfloat << first_bad_x
                                << ", scale = " << first_bad_scale << std::defaultfloat
                                << ": decided " << first_bad_k << ", literal " << first_bad_literal;
        const std::int64_t total = agreed + fallbacks + disagreed;
        testing::Test::RecordProperty("evaluations", std::to_string(total));
        testing::Test::RecordProperty("fallbacks", std::to_string(fallbacks));
        std::cout << "evaluations " << total << ", fallbacks " << fallbacks << "\n";
    }
};

world::WorldMap MakeMap(std::int32_t height, std::int32_t projection) {
    world::WorldMap world;
    EXPECT_EQ(world::SetUpWorldMap(world, world::SizeMap(height, world::ProjectionType{projection})),
              world::Result::Done);
    return world;
}

bool IsMercator(std::int32_t projection) { return projection == 1; }

// The scale of the rows of a map of the given projection.
float ScaleOf(const world::WorldMap& world, std::int32_t projection) {
    return IsMercator(projection) ? world.YRangeDiv2 : world.YRangeDivPI;
}

// The same from the map's size alone, without setting up a map of up to
// 12867 x 6433 cells: YRange / 2, or YRange / pi rounded to a float.
float ScaleOf(std::int32_t height, std::int32_t projection) {
    const std::int32_t rows = world::SizeMap(height, world::ProjectionType{projection}).YRange;
    if (IsMercator(projection)) return static_cast<float>(rows / 2);
    return world::RoundToFloat(static_cast<Extended>(rows) /
                                  static_cast<Extended>(world::PI));
}

TEST(ScaleOf, IsTheScaleThatTheMapSetsUp) {
    for (const std::int32_t height : {1, 2, 3, 100, 511, 512, 1000, 2087, 4095, 4096})
        for (const std::int32_t projection : {0, 1, 2, 5})
            EXPECT_EQ(ScaleOf(height, projection), ScaleOf(MakeMap(height, projection), projection))
                << "height " << height << ", projection " << projection;
}

// Heights first, first + step, ... and last.
std::vector<std::int32_t> Heights(std::int32_t first, std::int32_t last, std::int32_t step) {
    std::vector<std::int32_t> heights;
    for (std::int32_t height = first; height < last; height += step) heights.push_back(height);
    heights.push_back(last);
    return heights;
}

// Every column of every fault.

struct MapRange {
    const char* name;
    std::int32_t projection;  // 0 and 2: square rows in 2:1 and disc maps; 1: Mercator
    std::int32_t first_height, last_height;
    std::int32_t step;  // every height up to 512; a sample of the larger ones
};

constexpr std::array<MapRange, 18> MapRanges{{
    {"SquareHeights1To128", 0, 1, 128, 1},
    {"SquareHeights129To256", 0, 129, 256, 1},
    {"SquareHeights257To384", 0, 257, 384, 1},
    {"SquareHeights385To512", 0, 385, 512, 1},
    {"SquareHeights513To2048", 0, 513, 2048, 95},
    {"SquareHeights2049To4096", 0, 2049, 4096, 127},
    {"DiscHeights1To128", 2, 1, 128, 1},
    {"DiscHeights129To256", 2, 129, 256, 1},
    {"DiscHeights257To384", 2, 257, 384, 1},
    {"DiscHeights385To512", 2, 385, 512, 1},
    {"DiscHeights513To2048", 2, 513, 2048, 95},
    {"DiscHeights2049To4096", 2, 2049, 4096, 127},
    {"MercatorHeights1To128", 1, 1, 128, 1},
    {"MercatorHeights129To256", 1, 129, 256, 1},
    {"MercatorHeights257To384", 1, 257, 384, 1},
    {"MercatorHeights385To512", 1, 385, 512, 1},
    {"MercatorHeights513To2048", 1, 513, 2048, 95},
    {"MercatorHeights2049To4096", 1, 2049, 4096, 127},
}};

constexpr std::int32_t FaultsPerMap = Sanitized ? 8 : 256;

// A draw within 4096 of either end: angles within 6e-6 of +-pi/2, whose
// circles have the largest tilt factors.
std::int32_t NearAnEnd(std::int32_t draw) {
    const std::int32_t offset = draw % 4096;
    return (draw & 4096) != 0 ? offset : 2147483647 - offset;
}

// Makes the given number of faults on maps of the given heights, seeded with
// the height, and checks the row of every column. Steep runs make every other
// circle steep: one or both angles next to +-pi/2.
Tally CheckFaults(std::int32_t projection, const std::vector<std::int32_t>& heights,
                  std::int32_t faults, bool steep) {
    Tally tally;
    for (const std::int32_t height : heights) {
        const world::WorldMap world = MakeMap(height, projection);
        const Rows rows(IsMercator(projection), ScaleOf(world, projection));
        terrain::RandomSource random;
        terrain::srand(random, height);
        for (std::int32_t n = 0; n < faults; ++n) {
            terrain::FaultDraws draws = terrain::DrawFault(random);
            if (steep && n % 2 == 1) {
                draws.r2 = (n % 4 == 1) ? NearAnEnd(draws.r2) : draws.r2;
                draws.r3 = NearAnEnd(draws.r3);
            }
            const terrain::FaultCircle circle = terrain::MakeFaultCircle(draws, world.XRange);
            for (std::int32_t i = 0; i < world.XRange / 2; ++i)
                tally.Check(rows, terrain::ColumnArgument(world, circle, i));
        }
    }
    return tally;
}

class EveryColumn : public testing::TestWithParam<MapRange> {};

TEST_P(EveryColumn, DecidedRowsAreTheLiteralRows) {
    const MapRange& range = GetParam();
    CheckFaults(range.projection, Heights(range.first_height, range.last_height, range.step),
                FaultsPerMap, true)
        .ExpectAgreement();
}

INSTANTIATE_TEST_SUITE_P(Maps, EveryColumn, testing::ValuesIn(MapRanges), CaseName<MapRange>);

// A filter that gave up on many columns would be right but slow: in the
// largest runs, with the program's own draws, hardly a column falls back.
// the largest runs of the dialogue and of the options.
TEST(LargestRuns, AlmostEveryRowIsDecided) {
    for (const std::int32_t height : {512, world::MaxMapHeight})
        for (const std::int32_t projection : {0, 1, 2}) {
            const Tally tally = CheckFaults(projection, {height}, Sanitized ? 20 : 1000, false);
            tally.ExpectAgreement();
            EXPECT_LE(tally.fallbacks, (tally.agreed + tally.fallbacks) / 100000)
                << "height " << height << ", projection " << projection;
        }
}

// The tilt factors decided in double precision against the literal ones, for
// draws uniform and near the ends of the range, as the row sweeps make them.
TEST(TiltFactors, DecidedAreTheLiteralOnes) {
    std::mt19937_64 engine(25);
    std::int64_t decided = 0, fallbacks = 0;
    for (std::int64_t n = 0; n < Scaled(10'000'000); ++n) {
        terrain::FaultDraws draws{0, static_cast<std::int32_t>(engine() >> 33),
                                  static_cast<std::int32_t>(engine() >> 33)};
        if (n % 2 == 1) {
            draws.r2 = (n % 4 == 1) ? NearAnEnd(draws.r2) : draws.r2;
            draws.r3 = NearAnEnd(draws.r3);
        }
        const terrain::FaultCircle circle = terrain::MakeFaultCircle(draws, 16);
        const std::optional<float> tilt = terrain::DecideTiltFactor(circle.A, circle.B);
        if (!tilt) {
            ++fallbacks;
            continue;
        }
        ++decided;
        ASSERT_EQ(*tilt, terrain::LiteralTiltFactor(circle.A, circle.B))
            << draws.r2 << " " << draws.r3;
    }
    std::cout << "decided " << decided << ", fallbacks " << fallbacks << "\n";
}

// Random arguments.

// The scales of the maps of the given heights, and for the Mercator rows also
// 3216, half the rows of the largest disc map.
std::vector<float> MapScales(std::int32_t projection, const std::vector<std::int32_t>& heights) {
    std::vector<float> scales;
    for (const std::int32_t height : heights) scales.push_back(ScaleOf(height, projection));
    if (IsMercator(projection)) scales.push_back(3216.0f);
    return scales;
}

// Square rows of 2:1 and disc maps, or Mercator rows, of the given heights.
std::vector<float> VariantScales(bool mercator, const std::vector<std::int32_t>& heights) {
    if (mercator) return MapScales(1, heights);
    std::vector<float> scales = MapScales(0, heights);
    const std::vector<float> disc = MapScales(2, heights);
    scales.insert(scales.end(), disc.begin(), disc.end());
    return scales;
}

enum class Spread { LogUniform, SineTimesTilt };

struct RandomCase {
    const char* name;
    bool mercator;
    Spread spread;
    std::uint64_t seed;
};

// 8 cases of 2.5e7 arguments: 1e8 for each variant, half of them each way.
constexpr std::int64_t ArgumentsPerCase = Scaled(25'000'000);
constexpr std::array<RandomCase, 8> RandomCases{{
    {"SquareLogUniformA", false, Spread::LogUniform, 1},
    {"SquareLogUniformB", false, Spread::LogUniform, 2},
    {"SquareSineTimesTiltA", false, Spread::SineTimesTilt, 3},
    {"SquareSineTimesTiltB", false, Spread::SineTimesTilt, 4},
    {"MercatorLogUniformA", true, Spread::LogUniform, 5},
    {"MercatorLogUniformB", true, Spread::LogUniform, 6},
    {"MercatorSineTimesTiltA", true, Spread::SineTimesTilt, 7},
    {"MercatorSineTimesTiltB", true, Spread::SineTimesTilt, 8},
}};

// Arguments whose magnitude is uniform in its logarithm from 1e-12 to 6e14,
// either sign.
class LogUniformArguments {
public:
    explicit LogUniformArguments(std::uint64_t seed) : engine_(seed) {}
    double Next() {
        const double magnitude = std::exp(log_magnitude_(engine_));
        return (engine_() & 1) != 0 ? -magnitude : magnitude;
    }

private:
    std::mt19937_64 engine_;
    std::uniform_real_distribution<double> log_magnitude_{std::log(1e-12), std::log(6e14)};
};

// Float sines of random angles times the tilt factors of random circles, as
// the generator multiplies them; half the circles are steep.
class SineTimesTiltArguments {
public:
    explicit SineTimesTiltArguments(std::uint64_t seed) : engine_(seed) {}
    double Next() {
        if (used_++ % SinesPerTilt == 0) tilt_ = NextTilt();
        const auto sine = static_cast<float>(std::sin(angle_(engine_)));
        return static_cast<double>(sine) * static_cast<double>(tilt_);
    }

private:
    static constexpr std::int64_t SinesPerTilt = 64;
    std::int32_t Draw() { return static_cast<std::int32_t>(engine_() >> 33); }
    float NextTilt() {
        terrain::FaultDraws draws{0, Draw(), Draw()};
        if ((engine_() & 1) != 0) draws.r3 = NearAnEnd(draws.r3);
        if ((engine_() & 3) == 0) draws.r2 = NearAnEnd(draws.r2);
        return terrain::MakeFaultCircle(draws, 16).G;
    }

    std::mt19937_64 engine_;
    std::uniform_real_distribution<double> angle_{-4.0, 4.0};
    std::int64_t used_ = 0;
    float tilt_ = 0.0f;
};

template <class Arguments>
void CheckRandomArguments(bool mercator, const std::vector<float>& scales, Arguments arguments,
                          Tally& tally) {
    const auto per_scale = ArgumentsPerCase / static_cast<std::int64_t>(scales.size()) + 1;
    for (const float scale : scales) {
        const Rows rows(mercator, scale);
        for (std::int64_t n = 0; n < per_scale; ++n) tally.Check(rows, arguments.Next());
    }
}

class RandomArguments : public testing::TestWithParam<RandomCase> {};

TEST_P(RandomArguments, DecidedRowsAreTheLiteralRows) {
    const RandomCase& c = GetParam();
    const std::vector<float> scales =
        VariantScales(c.mercator, Heights(1, world::MaxMapHeight, 37));
    Tally tally;
    if (c.spread == Spread::LogUniform)
        CheckRandomArguments(c.mercator, scales, LogUniformArguments(c.seed), tally);
    else
        CheckRandomArguments(c.mercator, scales, SineTimesTiltArguments(c.seed), tally);
    tally.ExpectAgreement();
}

INSTANTIATE_TEST_SUITE_P(Spreads, RandomArguments, testing::ValuesIn(RandomCases),
                         CaseName<RandomCase>);

// Arguments next to the row boundaries.

struct BoundaryCase {
    const char* name;
    std::int32_t projection;
    std::int32_t first_height, last_height, step;
};

// Maps of every fourth height up to 512, and a sample of the larger ones.
constexpr std::array<BoundaryCase, 6> BoundaryCases{{
    {"Square", 0, 1, 512, 4},
    {"Disc", 2, 1, 512, 4},
    {"Mercator", 1, 1, 512, 4},
    {"LargeSquare", 0, 513, 4096, 449},
    {"LargeDisc", 2, 513, 4096, 449},
    {"LargeMercator", 1, 513, 4096, 449},
}};

constexpr Extended HalfPi = 1.57079632679489661923132169163975144L;

// The argument at which the exact scaled value reaches j, computed in extended
// precision, or nothing when no finite argument reaches it.
std::optional<double> Boundary(bool mercator, std::int32_t j, float scale) {
    const Extended ratio = static_cast<Extended>(j) / static_cast<Extended>(scale);
    if (mercator) {
        // tan(atan(x) / 2) = ratio for x = tan(2 atan(ratio)) = 2 ratio / (1 - ratio^2).
        if (ratio >= 1.0L) return std::nullopt;
        return world::RoundToDouble(2.0L * ratio / (1.0L - ratio * ratio));
    }
    const Extended x = std::tan(ratio);  // negative once ratio passes pi/2
    if (!(x > 0.0L) || x > 1e300L) return std::nullopt;
    return world::RoundToDouble(x);
}

// The argument whose exact scaled value is k + 1/2, or nothing past the last row.
std::optional<double> Middle(bool mercator, std::int32_t k, float scale) {
    const Extended ratio = (static_cast<Extended>(k) + 0.5L) / static_cast<Extended>(scale);
    if (mercator) {
        if (ratio >= 1.0L) return std::nullopt;
        return world::RoundToDouble(2.0L * ratio / (1.0L - ratio * ratio));
    }
    if (ratio >= HalfPi) return std::nullopt;
    return world::RoundToDouble(std::tan(ratio));
}

constexpr std::int32_t WalkedUlps = 300;

// Every double within WalkedUlps ulps of x0 on the side of target, then
// arguments 2^9 to 2^44 ulps away, far past the tolerance band.
template <class Visit>
void VisitNear(double x0, double target, Visit visit) {
    double x = x0;
    for (std::int32_t m = 0; m <= WalkedUlps; ++m, x = std::nextafter(x, target)) visit(x);
    for (std::int32_t e = 9; e <= 44; ++e) {
        const double ratio = std::ldexp(1.0, e - 52);
        visit(target == 0.0 ? x0 * (1.0 - ratio) : x0 * (1.0 + ratio));
    }
}

class NextToBoundaries : public testing::TestWithParam<BoundaryCase> {};

TEST_P(NextToBoundaries, DecidedRowsAreTheLiteralRows) {
    const BoundaryCase& c = GetParam();
    const bool mercator = IsMercator(c.projection);
    const std::vector<float> scales = MapScales(
        c.projection, Heights(c.first_height, c.last_height, Sanitized ? 16 * c.step : c.step));
    Tally tally;
    for (const float scale : scales) {
        const Rows rows(mercator, scale);
        for (std::int32_t j = 1; j <= 2 * static_cast<std::int32_t>(scale) + 1; ++j) {
            const std::optional<double> x0 = Boundary(mercator, j, scale);
            if (!x0) continue;
            for (const double target : {0.0, std::numeric_limits<double>::infinity()}) {
                VisitNear(*x0, target, [&](double x) {
                    tally.Check(rows, x);
                    tally.Check(rows, -x);
                });
            }
        }
    }
    tally.ExpectAgreement();
}

// The middle of row k, where the scaled value is k + 1/2, is decided as k on
// every map (a map whose boundaries did not fit would decide nothing).
TEST_P(NextToBoundaries, TheMiddleOfEveryRowOfEveryMapIsDecided) {
    const BoundaryCase& c = GetParam();
    const std::int32_t projection = c.projection;
    for (std::int32_t height = c.first_height; height <= c.last_height; ++height) {
        const float scale = ScaleOf(height, projection);
        const Rows rows(IsMercator(projection), scale);
        for (std::int32_t k = 0;; ++k) {
            const std::optional<double> x = Middle(IsMercator(projection), k, scale);
            if (!x) break;
            EXPECT_EQ(rows.Decide(*x), k) << "height " << height << ", row " << k;
            EXPECT_EQ(rows.Decide(-*x), -k) << "height " << height << ", row " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, NextToBoundaries, testing::ValuesIn(BoundaryCases),
                         CaseName<BoundaryCase>);

}  // namespace
