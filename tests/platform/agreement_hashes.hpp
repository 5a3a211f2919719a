// Hashes of whole families of decisions, compared in agreement_test.cpp with
// the values of the x86-64 build in native_values.hpp (printed once through
// these same functions).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/core_adapter.hpp"
#include "platform/fnv1a.hpp"

namespace platform {

inline constexpr std::int32_t LargestMapHeight = 512;
inline constexpr std::int32_t LargestXRange = 1608;  // the disc maps of height 512
inline constexpr std::int32_t CircleRuns = 64;
inline constexpr std::int32_t CirclesPerRun = 5000;  // the largest run

// The cells of every pixel of the unrotated views 2 to 8 of one map height,
// in raster order; -1 for a pixel outside the disc.
inline std::uint64_t DiscCellsHash(std::int32_t map_height) {
    Fnv1a hash;
    for (std::int32_t projection = 2; projection <= 8; ++projection) {
        const DiscView view(projection, map_height);
        for (std::int32_t y = 0; y < view.Diameter(); ++y)
            for (std::int32_t x = 0; x < view.Diameter(); ++x) {
                const std::optional<Cell> cell = view.CellAt(x, y);
                if (!cell) {
                    hash.Add(-1);
                    continue;
                }
                hash.Add(cell->Column);
                hash.Add(cell->Row);
            }
    }
    return hash.Value();
}

inline std::uint64_t SineTableHash(std::int32_t columns) {
    Fnv1a hash;
    for (const float sine : SineTable(columns)) hash.Add(sine);
    return hash.Value();
}

// Run n is seeded with n * 2^25 + n (up to 2113929279) and drawn on a map of
// 1 + n * 797 mod 1608 columns.
inline std::int32_t CircleRunSeed(std::int32_t run) { return run * 33554432 + run; }
inline std::int32_t CircleRunColumns(std::int32_t run) { return 1 + run * 797 % LargestXRange; }

inline std::uint64_t CircleRunHash(std::int32_t run) {
    Fnv1a hash;
    for (const Circle& c : FaultCircles(CircleRunSeed(run), CirclesPerRun, CircleRunColumns(run))) {
        hash.Add(c.Side);
        hash.Add(c.A);
        hash.Add(c.B);
        hash.Add(c.G);
        hash.Add(c.P);
    }
    return hash.Value();
}

}  // namespace platform
