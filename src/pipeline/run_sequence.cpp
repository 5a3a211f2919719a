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
    world::ForEachChunk(run.Pool, world::ThreadsFor(run.Threads, bands, 4), bands,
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
        World, world::SizeMap(answers.MapHeight, Projection), world::DefaultAllocator, run);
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
    ColourCells(planet.World, planet.Classify, planet.Asked.ColorMode, run);
    planet.Coloured = true;
    if (planet.Asked.ColorMode == GradedColourMode &&
        !GrowIceCaps(planet.World, planet.Asked.IceCapPercentage, run))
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

// Draws View into picture, whose raster already has the size it needs,
// beside running in the calling thread as the rows come (in the order the
// file stores them).
world::Result Redraw(const Planet& planet, world::ViewChoice View, Picture& picture,
                     const world::Execution& run, projection::Beside beside = {});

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

gif::PixelRun NextRowOf(void* source) {
    return {projection::NextPixelRow(*static_cast<projection::RasterSource*>(source))};
}

gif::PixelSource PixelsOf(projection::RasterSource& source, const Picture& picture) {
    projection::SetUpSource(source, picture.Image, Interlaced);
    return {NextRowOf, &source};
}

// The pixels of a run that is to stop.
gif::PixelRun NoPixels(void*) { return gif::StopPixels; }
constexpr gif::PixelSource Stopped{NoPixels, nullptr};

gif::PixelSource NextFrame(void* context, std::int32_t k) {
    Frames& frames = *static_cast<Frames*>(context);
    if (!frames.Reports(world::Stage::Writing, k, frames.Count)) return Stopped;
    world::ViewChoice view = frames.View;
    view.ScrollDegrees = FrameRotation(frames.View.ScrollDegrees, k, frames.Count);
    // Frame 0 is drawn already.
    if (k != 0 && Redraw(frames.planet, view, frames.picture, frames.Drawing) != world::Result::Done)
        return Stopped;
    return PixelsOf(frames.source, frames.picture);
}

// The pixels of a picture, with the share delivered reported once a row.
struct ReportedPixels {
    projection::RasterSource Source;
    const world::Progress& Reports;
    std::int64_t Total;
    std::int64_t Delivered = 0;
};

gif::PixelRun NextReportedRow(void* context) {
    ReportedPixels& pixels = *static_cast<ReportedPixels*>(context);
    if (!pixels.Reports(world::Stage::Writing, pixels.Delivered, pixels.Total))
        return gif::StopPixels;
    const std::span<const std::uint8_t> row = projection::NextPixelRow(pixels.Source);
    pixels.Delivered += static_cast<std::int64_t>(row.size());
    return {row};
}

// The image data of a picture compressed beside its drawing, into a stream
// in memory.
struct Compression {
    std::FILE* Stream;
    world::Result Made = world::Result::OutOfMemory;
};

gif::PixelRun NextDrawnRow(void* rows) {
    projection::DrawnRows& drawn = *static_cast<projection::DrawnRows*>(rows);
    const std::span<const std::uint8_t> row = drawn.Next();
    if (row.empty() && drawn.Stopped()) return gif::StopPixels;
    return {row};
}

// Compresses the rows as they are drawn. Short of memory, the drawing goes
// on without: the writer compresses the raster later.
bool CompressBeside(void* context, projection::DrawnRows& rows) {
    Compression& compression = *static_cast<Compression*>(context);
    compression.Made =
        gif::CompressImageData(compression.Stream, BitsPerPixel, {NextDrawnRow, &rows});
    return compression.Made != world::Result::Cancelled;
}

// Fixes the geometry of View and allocates the raster it needs.
world::Result SetUpPicture(const Planet& planet, world::ViewChoice View, Picture& picture) {
    const world::RasterSize raster = FixGeometry(planet, View, picture.Output);
    return projection::AllocateRaster(picture.Image, raster.Width, raster.Height)
               ? world::Result::Done
               : world::Result::MapMemory;
}

world::Result Redraw(const Planet& planet, world::ViewChoice View, Picture& picture,
                     const world::Execution& run, projection::Beside beside) {
    picture.View = View;
    FixGeometry(planet, View, picture.Output);
    return projection::DrawRaster({.World = planet.World, .View = View, .Output = picture.Output},
                                  picture.Image, Interlaced, run, beside);
}

}  // namespace

world::Result DrawPicture(const Planet& planet, world::ViewChoice View, Picture& picture,
                          const world::Execution& run) {
    picture.ImageData.reset();
    picture.ImageDataSize = 0;
    if (const world::Result result = SetUpPicture(planet, View, picture); result != world::Result::Done)
        return result;
    char* data = nullptr;
    std::size_t size = 0;
    Compression compression{open_memstream(&data, &size)};
    if (compression.Stream == nullptr) return Redraw(planet, View, picture, run);
    const world::Result result = Redraw(planet, View, picture, run, {CompressBeside, &compression});
    const bool closed = std::fclose(compression.Stream) == 0;
    heap::Bytes kept(data);
    if (result == world::Result::Done && compression.Made == world::Result::Done && closed) {
        picture.ImageData = std::move(kept);
        picture.ImageDataSize = size;
    }
    return result;
}

world::Result WritePicture(std::FILE* fp, const Picture& picture, const world::Progress& Reports,
                           const world::Palette& Colours) {
    const projection::Raster& image = picture.Image;
    const char* info = picture.Output.ImageInfo.data();
    if (!Reports(world::Stage::Writing, 0, 1)) return world::Result::Cancelled;
    world::Result result = world::Result::Done;
    if (picture.ImageData != nullptr) {
        const std::span<const unsigned char> data(
            reinterpret_cast<const unsigned char*>(picture.ImageData.get()), picture.ImageDataSize);
        result = gif::GIFEncodeData(fp, image.Width, image.Height, Interlaced, Background,
                                    BitsPerPixel, Colours.Red.data(), Colours.Green.data(),
                                    Colours.Blue.data(), Transparent, TransparentIndex, info, data);
    } else {
        ReportedPixels reported{.Source = {}, .Reports = Reports,
                                .Total = std::int64_t{image.Width} * image.Height};
        PixelsOf(reported.Source, picture);
        result = gif::GIFEncode(fp, image.Width, image.Height, Interlaced, Background,
                                BitsPerPixel, Colours.Red.data(), Colours.Green.data(),
                                Colours.Blue.data(), Transparent, TransparentIndex, info,
                                {NextReportedRow, &reported});
    }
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
                  .Drawing = {.Threads = run.Threads, .Reports = {}, .Pool = run.Pool},
                  .Reports = run.Reports,
                  .picture = {}};
    // The first frame sets the size of the raster and the comment.
    if (SetUpPicture(planet, View, frames.picture) != world::Result::Done ||
        Redraw(planet, View, frames.picture, frames.Drawing) != world::Result::Done)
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
