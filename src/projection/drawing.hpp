// The drawing of a map in one of the nine projections into a raster, and the
// cell behind each pixel.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

#include "projection/raster.hpp"
#include "world/execution.hpp"
#include "world/result.hpp"
#include "world/world_map.hpp"

namespace projection {

// What a drawing looks at.
struct Scene {
    const world::WorldMap& World;         // the finished map, colour indices 1 to 48
    world::ViewChoice View;               // the projection
    const world::OutputGeometry& Output;  // the scroll and the disc geometry
};

// Draws every row of image, which has the size that world::SizeRaster gave
// for the scene: each pixel shows its map cell, or the background (0)
// outside the disc. The rows go a few at a time to run's threads as they
// come free. Reports Stage::Drawing; Cancelled, with the raster incomplete,
// when the run is to stop; MapMemory when memory for the order of its rows is
// short.
world::Result DrawRaster(const Scene& scene, Raster& image, const world::Execution& run = {});

// What draws one row: a reference to a callable that outlives the call.
class RowDrawer {
public:
    template <class Draw>
    RowDrawer(const Draw& draw)  // NOLINT(google-explicit-constructor): a lambda in its place
        : Call([](const void* callable, std::int32_t y) {
              (*static_cast<const Draw*>(callable))(y);
          }),
          Callable(&draw) {}

    void operator()(std::int32_t y) const { Call(Callable, y); }

private:
    void (*Call)(const void*, std::int32_t);
    const void* Callable;
};

class DrawnRows;

// Work that runs in the calling thread beside a drawing: Use(Context, rows)
// reads the rows as they are done; false stops the drawing.
struct Beside {
    bool (*Use)(void* Context, DrawnRows& rows) = nullptr;
    void* Context = nullptr;
};

// The rows of a drawing in progress, handed out in the order of a raster
// cursor; the threads draw them in that order too, a few at a time.
class DrawnRows {
public:
    DrawnRows(const Raster& image, std::int32_t Interlace, const world::Execution& run,
              Beside beside);
    DrawnRows(const DrawnRows&) = delete;
    DrawnRows& operator=(const DrawnRows&) = delete;

    // Draws every row with draw(y), in run's threads, beside running in the
    // calling thread: Done, Cancelled when the run is to stop, MapMemory when
    // memory for the order was short.
    world::Result Draw(RowDrawer draw);
    // The next row in the cursor's order once it is drawn, drawing rows
    // itself while it waits; empty once the raster is done or the drawing is
    // to stop (Stopped). From the calling thread.
    std::span<const std::uint8_t> Next();
    bool Stopped() const { return Stopping.load(std::memory_order_relaxed); }

private:
    // Draws the next job of rows, if one is left; false otherwise.
    bool TakeJob();
    void Stop();
    std::int32_t Taken() const;

    const Raster& Image;
    world::Execution Run;
    Beside Besides;
    world::StageProgress Progress;
    world::HeapBlock<std::int32_t> Order;  // the rows in the cursor's order
    world::HeapBlock<std::uint8_t> Done;   // 1 where the row at that place is drawn
    std::int32_t Jobs = 0;
    std::int32_t Given = 0;  // rows handed out by Next
    std::atomic<std::int32_t> NextJob{0};
    std::atomic<bool> Stopping{false};
    const RowDrawer* Drawing = nullptr;
};

// Draws image as DrawRaster does, its rows in the order of a cursor with
// Interlace (the threads draw them in that order), while beside runs in the
// calling thread with the rows as they are done.
world::Result DrawRaster(const Scene& scene, Raster& image, std::int32_t Interlace,
                         const world::Execution& run, Beside beside);

// A cell of the map.
struct MapCell {
    std::int32_t Column;
    std::int32_t Row;
};

// The cell that pixel (x, y) of the scene's raster shows, inside the map, or
// none for a pixel outside the disc: what DrawRaster puts there.
std::optional<MapCell> CellOf(const Scene& scene, std::int32_t x, std::int32_t y);

// The same cell from the literal extended-precision evaluation alone, whatever
// the build: the reference that the filtered evaluation is checked and timed
// against.
std::optional<MapCell> LiteralCellOf(const Scene& scene, std::int32_t x, std::int32_t y);

}  // namespace projection
