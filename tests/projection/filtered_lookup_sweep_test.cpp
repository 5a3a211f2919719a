// The long agreement sweeps of the disc projections: every pixel of every
// map height up to 512 drawn and looked up against the literal evaluation,
// rows of the larger discs, then random pixels and random arguments of each
// term. Each reports how many evaluations the estimates left to the literal
// path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <random>
#include <vector>

#include "disc_terms.hpp"
#include "projection/lookups.hpp"
#include "projection/drawing.hpp"
#include "support/test_cases.hpp"

namespace {

using testsupport::CaseName;
using testsupport::Sanitized;

using namespace projectiontests;
using projection::MapCell;

// Every map height up to the dialogue's largest, or a spread of them under
// the sanitizers.
std::vector<std::int32_t> MapHeights() {
    if (Sanitized)
        return {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 33, 64, 100, 101, 128, 255, 256, 300, 511, 512};
    std::vector<std::int32_t> heights(DialogueMapHeight);
    std::iota(heights.begin(), heights.end(), 1);
    return heights;
}

// A cell told apart from its neighbours by its column and by its row modulo
// 255: the drawn raster holds one byte per pixel, never 0 for a cell.
std::int32_t ColumnCode(std::int32_t column, std::int32_t) { return column % 255 + 1; }
std::int32_t RowCode(std::int32_t, std::int32_t row) { return row % 255 + 1; }
using CellCode = std::int32_t (*)(std::int32_t, std::int32_t);

void FillMap(world::WorldMap& world, CellCode code) {
    for (std::int32_t x = 0; x < world.XRange; ++x)
        for (std::int32_t y = 0; y < world.YRange; ++y) world.Cell(x, y) = code(x, y);
}

// Draws the whole disc of map_height twice, the map coded by column and by
// row, and checks the pixels of the rows first_row, first_row + row_step, ...
// against the literal cells: the drawing (with its row memo) and CellOf.
// False at the first pixel that differs.
bool DrawnRowsAreLiteral(const DiscView& disc, std::int32_t map_height, std::int32_t first_row,
                         std::int32_t row_step, Tally& tally) {
    View view(disc.projection, map_height, 0, true);
    const projection::Scene scene = view.Scene();
    const Geometry g = view.Sizes();
    projection::Raster by_column, by_row;
    EXPECT_TRUE(projection::AllocateRaster(by_column, view.Size.Width, view.Size.Height));
    EXPECT_TRUE(projection::AllocateRaster(by_row, view.Size.Width, view.Size.Height));
    FillMap(view.World, ColumnCode);
    projection::DrawRaster(scene, by_column);
    FillMap(view.World, RowCode);
    projection::DrawRaster(scene, by_row);
    for (std::int32_t y = first_row; y < g.Diameter; y += row_step)
        for (std::int32_t x = 0; x < g.Diameter; ++x) {
            const std::size_t at =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(g.Diameter) +
                static_cast<std::size_t>(x);
            const std::optional<MapCell> literal = projection::LiteralCellOf(scene, x, y);
            const std::optional<MapCell> cell = projection::CellOf(scene, x, y);
            const std::int32_t column_code =
                literal ? ColumnCode(literal->Column, literal->Row) : 0;
            const std::int32_t row_code = literal ? RowCode(literal->Column, literal->Row) : 0;
            const bool agree =
                cell.has_value() == literal.has_value() &&
                (!cell || (cell->Column == literal->Column && cell->Row == literal->Row)) &&
                by_column.Pixels[at] == column_code && by_row.Pixels[at] == row_code;
            if (!agree) {
                ADD_FAILURE() << "map height " << map_height << ", pixel (" << x << ", " << y
                              << ") differs from the literal cell";
                return false;
            }
            if (!literal) continue;
            const Pixel p = DiscPixel(x, y, disc.north, g);
            tally.Count(Decided(disc.column, p, g).has_value());
            tally.Count(Decided(disc.row, p, g).has_value());
        }
    return true;
}

class EveryDiscPixel : public testing::TestWithParam<DiscView> {};

// The lookups give the same cell for every rotation but a shifted column, so
// the unrotated views cover them all.
TEST_P(EveryDiscPixel, DrawnAndLookedUpCellIsTheLiteralCell) {
    Tally tally;
    for (const std::int32_t map_height : MapHeights())
        if (!DrawnRowsAreLiteral(GetParam(), map_height, 0, 1, tally)) return;
    tally.Report();
}

INSTANTIATE_TEST_SUITE_P(DiscProjections, EveryDiscPixel, testing::ValuesIn(DiscViews),
                         CaseName<DiscView>);

class LargeDiscRows : public testing::TestWithParam<DiscView> {};

// Discs of the option runs: every pixel of the smallest of them, and one row
// in 13 (from a row that moves with the height) of the others, up to the
// largest, Radius 2048 on 12867 x 6433 cells.
TEST_P(LargeDiscRows, DrawnAndLookedUpCellIsTheLiteralCell) {
    const std::vector<std::int32_t> heights =
        Sanitized ? std::vector<std::int32_t>{513, 1024}
                  : std::vector<std::int32_t>{513, 1024, 1537, 2047, 2048, 3001, 4095, 4096};
    Tally tally;
    for (const std::int32_t map_height : heights) {
        const std::int32_t step = map_height == 513 ? 1 : 13;
        if (!DrawnRowsAreLiteral(GetParam(), map_height, map_height % step, step, tally)) return;
    }
    tally.Report();
}

INSTANTIATE_TEST_SUITE_P(DiscProjections, LargeDiscRows, testing::ValuesIn(DiscViews),
                         CaseName<DiscView>);

std::int64_t RandomCount() { return Sanitized ? 1'000'000 : 10'000'000; }

std::int32_t RandomInt(std::mt19937_64& random, std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
}

// Half the map heights up to the dialogue's largest, half above it.
std::int32_t RandomMapHeight(std::mt19937_64& random) {
    if (RandomInt(random, 0, 1) == 0) return RandomInt(random, 1, DialogueMapHeight);
    return RandomInt(random, DialogueMapHeight + 1, LargestMapHeight);
}

double RandomDouble(std::mt19937_64& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

struct RandomPixelCase {
    const char* name;
    std::int32_t projection;
    bool row;  // the row term, else the column term
};

constexpr std::array<RandomPixelCase, 6> RandomPixelCases{{
    {"SphericalColumn", 2, false},
    {"SphericalRow", 2, true},
    {"PolarColumn", 3, false},
    {"OrthographicRow", 4, true},
    {"StereographicRow", 5, true},
    {"GnomicRow", 8, true},
}};

class RandomPixels : public testing::TestWithParam<RandomPixelCase> {};

// Random pixels of the discs of random map heights.
TEST_P(RandomPixels, DecidedTruncationIsTheLiteralOne) {
    const RandomPixelCase& c = GetParam();
    const DiscView& disc = DiscViewOf(c.projection);
    const Rule& rule = c.row ? disc.row : disc.column;
    std::mt19937_64 random(20240611);
    Tally tally;
    for (std::int64_t i = 0; i < RandomCount(); ++i) {
        const Geometry g = GeometryOf(c.projection, RandomMapHeight(random));
        Pixel p;
        do {
            p = DiscPixel(RandomInt(random, 0, g.Diameter - 1),
                          RandomInt(random, 0, g.Diameter - 1), disc.north, g);
        } while (p.d2 > g.RSquared);
        const std::optional<std::int32_t> decided = Decided(rule, p, g);
        tally.Count(decided.has_value());
        if (decided && *decided != LiteralTruncation(rule, p, g)) {
            ADD_FAILURE() << "Radius " << g.Radius << ", dx " << p.dx << ", dy " << p.dy
                          << ": decided " << *decided;
            return;
        }
    }
    tally.Report();
}

INSTANTIATE_TEST_SUITE_P(Terms, RandomPixels, testing::ValuesIn(RandomPixelCases),
                         CaseName<RandomPixelCase>);

// Half the arguments uniform in the range, half spread over its magnitudes
// from 2^-24 on (the smallest |dy / dx| is 1 / 2048 = 2^-11 of the largest).
double RandomArgument(std::mt19937_64& random, const ArgumentTerm& term) {
    if (RandomInt(random, 0, 1) == 0) return RandomDouble(random, term.low, term.high);
    const double largest = std::fmax(std::fabs(term.low), std::fabs(term.high));
    const double magnitude = largest * std::exp2(RandomDouble(random, -24.0, 0.0));
    const bool negative = term.low < 0.0 && (term.high <= 0.0 || RandomInt(random, 0, 1) == 0);
    return negative ? -magnitude : magnitude;
}

class RandomArguments : public testing::TestWithParam<ArgumentTerm> {};

TEST_P(RandomArguments, DecidedTruncationIsTheLiteralOne) {
    const ArgumentTerm& term = GetParam();
    std::mt19937_64 random(20240611);
    Tally tally;
    Geometry g;
    for (std::int64_t i = 0; i < RandomCount(); ++i) {
        if (i % 1024 == 0) g = GeometryOf(term.projection, RandomMapHeight(random));
        const double q = RandomArgument(random, term);
        const std::optional<std::int32_t> decided = world::Decide(term.estimate(q, g));
        tally.Count(decided.has_value());
        if (decided && *decided != projection::TruncTerm(term.literal(q, g))) {
            ADD_FAILURE() << "XRange " << g.XRange << ", YRange " << g.YRange << ", q " << q
                          << ": decided " << *decided;
            return;
        }
    }
    tally.Report();
}

INSTANTIATE_TEST_SUITE_P(Terms, RandomArguments, testing::ValuesIn(ArgumentTerms),
                         CaseName<ArgumentTerm>);

}  // namespace
