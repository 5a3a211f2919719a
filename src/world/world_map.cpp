// Map sizes, the two heap blocks and the map's initial content.
#include "world/world_map.hpp"

#include "world/numeric.hpp"

namespace world {

namespace {

// Work a thread is started for at the least.
constexpr std::int64_t SinesPerThread = 4096;
constexpr std::int64_t CellsPerThread = 65536;

template <class T>
bool AllocateBlock(HeapBlock<T>& block, std::size_t count) {
    return block.Allocate(count);
}

// trunc(h * factor) with the product in floating point. For every h up to
// MaxMapHeight, h * pi and h * pi / 2 lie at least 3.01e-5 from an integer
// (the nearest: 113 pi = 354.99997), and a double product is within 2e-12 of
// them, so the precision does not matter.
std::int32_t TruncProduct(std::int32_t h, Extended factor) {
    return Trunc32(static_cast<Extended>(h) * factor);
}

void FillSineTable(WorldMap& world, const Execution& run) {
    const auto x_range = static_cast<std::size_t>(world.XRange);
    const std::int32_t threads = ThreadsFor(run.Threads, world.XRange, SinesPerThread);
    ForEachChunk(run.Pool, threads, world.XRange, [&](std::int32_t, Chunk chunk) {
        for (std::int32_t i = chunk.First; i < chunk.End; ++i) {
            const Extended turn = static_cast<Extended>(2 * i) * static_cast<Extended>(PI);
            const double argument = RoundToDouble(turn / static_cast<Extended>(world.XRange));
            const float sine = RoundToFloat(std::sin(static_cast<Extended>(argument)));
            world.SinIterPhi[static_cast<std::size_t>(i) + x_range] = sine;
            world.SinIterPhi[static_cast<std::size_t>(i)] = sine;
        }
    });
}

// The first write of each page of the map also maps it in: shared, it costs
// each thread a share.
void InitialiseCells(WorldMap& world, const Execution& run) {
    const std::int64_t cells = std::int64_t{world.XRange} * world.YRange;
    const std::int32_t threads = ThreadsFor(run.Threads, cells, CellsPerThread);
    ForEachChunk(run.Pool, threads, world.XRange, [&](std::int32_t, Chunk chunk) {
        for (std::int32_t x = chunk.First; x < chunk.End; ++x) {
            world.Cell(x, 0) = 0;
            for (std::int32_t y = 1; y < world.YRange; ++y) world.Cell(x, y) = NoStep;
        }
    });
}

}  // namespace

const Allocator DefaultAllocator{AllocateBlock<std::int32_t>, AllocateBlock<float>};

MapKind MapKindOf(ProjectionType Projection) {
    switch (Projection) {
        case ProjectionType::Square:
            return MapKind::Square;
        case ProjectionType::Mercator:
            return MapKind::Mercator;
        case ProjectionType::StereographicNP:
        case ProjectionType::StereographicSP:
            return MapKind::Stereographic;
        default:
            return MapKind::Disc;
    }
}

MapSize SizeMap(std::int32_t MapHeight, ProjectionType Projection) {
    const Extended pi = static_cast<Extended>(PI);
    const Extended half_pi = pi / 2.0L;
    switch (MapKindOf(Projection)) {
        case MapKind::Square:
            return {2 * MapHeight, MapHeight};
        case MapKind::Mercator: {
            std::int32_t columns = TruncProduct(MapHeight, half_pi);
            if (columns % 2 != 0) ++columns;
            return {columns, MapHeight};
        }
        case MapKind::Stereographic:
            return {TruncProduct(MapHeight, pi), MapHeight};
        case MapKind::Disc:
            break;
    }
    return {TruncProduct(MapHeight, pi), TruncProduct(MapHeight, half_pi)};
}

std::int32_t PercentOfCells(std::int32_t percentage, std::int32_t XRange, std::int32_t YRange) {
    const std::int64_t cells = std::int64_t{XRange} * std::int64_t{YRange};
    return static_cast<std::int32_t>(std::int64_t{percentage} * cells / 100);
}

Result SetUpWorldMap(WorldMap& world, MapSize size, const Allocator& allocator,
                     const Execution& run) {
    world.XRange = size.XRange;
    world.YRange = size.YRange;
    const auto cells = static_cast<std::size_t>(size.XRange) * static_cast<std::size_t>(size.YRange);
    if (!allocator.Cells(world.WorldMapArray, cells)) return Result::MapMemory;
    if (!allocator.Sines(world.SinIterPhi, 2 * static_cast<std::size_t>(size.XRange))) {
        world.WorldMapArray.Release();
        return Result::SineMemory;
    }
    FillSineTable(world, run);
    InitialiseCells(world, run);
    world.YRangeDiv2 = static_cast<float>(world.YRange / 2);
    world.YRangeDivPI =
        RoundToFloat(static_cast<Extended>(world.YRange) / static_cast<Extended>(PI));
    return Result::Done;
}

}  // namespace world
