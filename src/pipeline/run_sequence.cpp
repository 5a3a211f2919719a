// The run sequence: faults, heights, sea level, colours and ice, then the
// drawing and the file.
#include "pipeline/run_sequence.hpp"

#include <algorithm>

#include "gif/gif_encode.hpp"
#include "pipeline/classify.hpp"
#include "pipeline/ice_caps.hpp"
#include "projection/drawing.hpp"
#include "terrain/fault.hpp"
#include "terrain/random.hpp"
#include "world/output_geometry.hpp"

namespace pipeline {

namespace {

constexpr std::int32_t GradedColourMode = 0;

// Cells of a map copied row by row a tile of Tile x Tile at a time, so that
// both the column reads and the row writes stay in the cache.
constexpr std::int32_t Tile = 64;

// out[y * XRange + x] = convert(cell (x, y)) for every cell, the rows split
// among run's threads a tile high at a time.
template <class T, class Convert>
void CopyRowByRow(const world::WorldMap& World, world::HeapBlock<T>& out, const world::Execution& run,
                  Convert convert) {
    const std::int32_t bands = (World.YRange + Tile - 1) / Tile;
    const auto width = static_cast<std::size_t>(World.XRange);
    world::ForEachChunk(world::ThreadsFor(run.Threads, bands, 4), bands,
                        [&](std::int32_t, world::Chunk chunk) {
        const std::int32_t first_row = chunk.First * Tile;
        const std::int32_t end_row = std::min(chunk.End * Tile, World.YRange);
        for (std::int32_t x0 = 0; x0 < World.XRange; x0 += Tile) {
            const std::int32_t x_end = std::min(x0 + Tile, World.XRange);
            for (std::int32_t x = x0; x < x_end; ++x) {
                const std::span<const std::int32_t> column = World.Column(x);
                for (std::int32_t y = first_row; y < end_row; ++y)
                    out[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] =
                        convert(column[static_cast<std::size_t>(y)]);
            }
        }
    });
}

// The size of one row-by-row copy of the map's cells.
std::size_t CellCount(const world::WorldMap& World) {
    return static_cast<std::size_t>(World.XRange) * static_cast<std::size_t>(World.YRange);
}

}  // namespace

world::Result BuildHeights(Planet& planet, const world::Answers& answers,
                           world::ProjectionType Projection, const world::Execution& run) {
    planet.Asked = answers;
    planet.ProjectionType = Projection;
    planet.Coloured = false;
    world::WorldMap& World = planet.World;
    const world::Result error = world::SetUpWorldMap(
        World, world::SizeMap(answers.MapHeight, Projection), world::DefaultAllocator, run.Threads);
    if (error != world::Result::Done) return error;

    terrain::RandomSource Random;
    terrain::srand(Random, answers.Seed);
    terrain::FaultGenerator faults(World, Random);
    const terrain::RowRule rule = Projection == world::ProjectionType::Mercator
                                      ? terrain::RowRule::Mercator
                                      : terrain::RowRule::Square;
    if (const world::Result result = faults.GenerateWorldMap(answers.Iterations, rule, run);
        result != world::Result::Done)
        return result;
    return FindSeaLevel(World, planet.Classify, answers.WaterPercentage, run);
}

world::Result KeepHeights(Planet& planet, const world::Execution& run) {
    if (!planet.KeptHeights.Allocate(CellCount(planet.World))) return world::Result::MapMemory;
    CopyRowByRow(planet.World, planet.KeptHeights, run, [](std::int32_t v) { return v; });
    return world::Result::Done;
}

world::Result ColourWorldMap(Planet& planet, const world::Execution& run) {
    if (!run.Reports(world::Stage::Colours, 0, 1)) return world::Result::Cancelled;
    ColourCells(planet.World, planet.Classify, planet.Asked.ColorMode, run.Threads);
    planet.Coloured = true;
    if (planet.Asked.ColorMode == GradedColourMode &&
        !GrowIceCaps(planet.World, planet.Asked.IceCapPercentage))
        return world::Result::MapMemory;
    return run.Reports(world::Stage::Colours, 1, 1) ? world::Result::Done
                                                    : world::Result::Cancelled;
}

world::Result KeepColours(Planet& planet, const world::Execution& run) {
    if (!planet.KeptColours.Allocate(CellCount(planet.World))) return world::Result::MapMemory;
    CopyRowByRow(planet.World, planet.KeptColours, run,
                 [](std::int32_t v) { return static_cast<std::uint8_t>(v); });
    return world::Result::Done;
}

namespace {

// Fixes the output geometry and the parameter text of View and the size of
// the raster it needs.
world::RasterSize FixGeometry(const Planet& planet, world::ViewChoice View, world::OutputGeometry& Output) {
    const world::WorldMap& World = planet.World;
    world::ComputeScrollDistance(Output, View, World.XRange);
    world::FormatImageInfo(Output, planet.Asked.Seed, planet.Asked.WaterPercentage,
                    planet.Asked.IceCapPercentage);
    return world::SizeRaster(Output, View.ProjectionType, {World.XRange, World.YRange},
                      planet.Asked.MapHeight);
}

// Draws View into picture, whose raster already has the size it needs;
// false when the run is to stop.
bool Redraw(const Planet& planet, world::ViewChoice View, Picture& picture,
            const world::Execution& run) {
    picture.View = View;
    FixGeometry(planet, View, picture.Output);
    return projection::DrawRaster({.World = planet.World, .View = View, .Output = picture.Output},
                                  picture.Image, run);
}

// The frames of an animation, drawn one at a time into one picture.
struct Frames {
    const Planet& planet;
    world::ViewChoice View;
    std::int32_t Count;
    world::Execution Drawing;  // the threads of each drawing, which reports nothing itself
    world::Progress Reports;   // the frames done
    Picture picture;
    projection::RasterSource source{};
};

constexpr std::int32_t Interlaced = 1;
constexpr std::int32_t Background = 0;
constexpr std::int32_t BitsPerPixel = 8;
constexpr unsigned char Transparent = 1;
constexpr unsigned char TransparentIndex = 0;

gif::PixelSource PixelsOf(projection::RasterSource& source, const Picture& picture) {
    projection::SetUpSource(source, picture.Image, Interlaced);
    return {projection::GIFNextPixel, &source};
}

// The pixels of a run that is to stop.
std::int32_t NoPixels(void*) { return gif::StopPixels; }
constexpr gif::PixelSource Stopped{NoPixels, nullptr};

gif::PixelSource NextFrame(void* context, std::int32_t k) {
    Frames& frames = *static_cast<Frames*>(context);
    if (!frames.Reports(world::Stage::Writing, k, frames.Count)) return Stopped;
    world::ViewChoice view = frames.View;
    view.ScrollDegrees = FrameRotation(frames.View.ScrollDegrees, k, frames.Count);
    // Frame 0 is drawn already.
    if (k != 0 && !Redraw(frames.planet, view, frames.picture, frames.Drawing)) return Stopped;
    return PixelsOf(frames.source, frames.picture);
}

// The pixels of a picture, with the share delivered reported once a row.
struct ReportedPixels {
    projection::RasterSource Source;
    const world::Progress& Reports;
    std::int64_t Total;
    std::int64_t Delivered = 0;
    std::int32_t RowLeft = 0;  // pixels until the next report
};

std::int32_t NextReportedPixel(void* context) {
    ReportedPixels& pixels = *static_cast<ReportedPixels*>(context);
    if (pixels.RowLeft == 0) {
        if (!pixels.Reports(world::Stage::Writing, pixels.Delivered, pixels.Total))
            return gif::StopPixels;
        pixels.RowLeft = pixels.Source.Image->Width;
    }
    --pixels.RowLeft;
    ++pixels.Delivered;
    return projection::GIFNextPixel(pixels.Source);
}

}  // namespace

world::Result DrawPicture(const Planet& planet, world::ViewChoice View, Picture& picture,
                       const world::Execution& run) {
    const world::RasterSize raster = FixGeometry(planet, View, picture.Output);
    if (!projection::AllocateRaster(picture.Image, raster.Width, raster.Height))
        return world::Result::MapMemory;
    return Redraw(planet, View, picture, run) ? world::Result::Done : world::Result::Cancelled;
}

world::Result WritePicture(std::FILE* fp, const Picture& picture, const world::Progress& Reports,
                           const world::Palette& Colours) {
    const projection::Raster& image = picture.Image;
    ReportedPixels reported{.Source = {}, .Reports = Reports,
                            .Total = std::int64_t{image.Width} * image.Height};
    gif::PixelSource pixels = PixelsOf(reported.Source, picture);
    // Reported, every pixel passes the count first.
    if (Reports.Report != nullptr) pixels = {NextReportedPixel, &reported};
    const world::Result result = gif::GIFEncode(
        fp, image.Width, image.Height, Interlaced, Background, BitsPerPixel, Colours.Red.data(),
        Colours.Green.data(), Colours.Blue.data(), Transparent, TransparentIndex,
        picture.Output.ImageInfo.data(), pixels);
    Reports(world::Stage::Writing, 1, 1);
    return result;
}

std::int32_t FrameRotation(std::int32_t ScrollDegrees, std::int32_t k, std::int32_t Frames) {
    constexpr std::int32_t DegreesPerTurn = 360;
    return (ScrollDegrees + k * DegreesPerTurn / Frames) % DegreesPerTurn;
}

world::Result WriteAnimation(std::FILE* fp, const Planet& planet, world::ViewChoice View,
                             std::int32_t Count, std::int32_t Delay, const world::Execution& run,
                             const world::Palette& Colours) {
    Frames frames{.planet = planet,
                  .View = View,
                  .Count = Count,
                  .Drawing = {.Threads = run.Threads, .Reports = {}},
                  .Reports = run.Reports,
                  .picture = {}};
    // The first frame sets the size of the raster and the comment.
    if (DrawPicture(planet, View, frames.picture, frames.Drawing) != world::Result::Done)
        return world::Result::MapMemory;
    const projection::Raster& image = frames.picture.Image;
    const world::Result result = gif::GIFEncodeFrames(
        fp, image.Width, image.Height, Interlaced, Background, BitsPerPixel, Colours.Red.data(),
        Colours.Green.data(), Colours.Blue.data(), Transparent, TransparentIndex,
        frames.picture.Output.ImageInfo.data(), Count, Delay, {NextFrame, &frames});
    run.Reports(world::Stage::Writing, 1, 1);
    return result;
}

}  // namespace pipeline
