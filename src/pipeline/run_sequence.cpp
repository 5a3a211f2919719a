// The run sequence: faults, heights, sea level, colours and ice, then the
// drawing and the file.
#include "pipeline/run_sequence.hpp"

#include "pipeline/ice_caps.hpp"
#include "pipeline/output_geometry.hpp"
#include "pipeline/palette.hpp"
#include "terrain/fault.hpp"
#include "terrain/random.hpp"

namespace pipeline {

namespace {

constexpr std::int32_t Mercator = 1;
constexpr std::int32_t GradedColourMode = 0;

// Projections sharing a map: 0; 1; 5 and 6; 2, 3, 4, 7 and 8.
std::int32_t MapKind(std::int32_t ProjectionType) {
    if (ProjectionType == 6) return 5;
    if (IsDiscProjection(ProjectionType) && ProjectionType != 5) return 2;
    return ProjectionType;
}

}  // namespace

bool SameMapKind(std::int32_t ProjectionType, std::int32_t OtherType) {
    return MapKind(ProjectionType) == MapKind(OtherType);
}

SetUpError BuildHeights(Planet& planet, const Answers& answers, std::int32_t ProjectionType,
                        const Execution& run) {
    planet.Asked = answers;
    planet.ProjectionType = ProjectionType;
    WorldMap& World = planet.World;
    const SetUpError error = SetUpWorldMap(World, SizeMap(answers.MapHeight, ProjectionType),
                                           DefaultAllocator, run.Threads);
    if (error != SetUpError::None) return error;

    terrain::RandomSource Random;
    terrain::srand(Random, answers.Seed);
    terrain::FaultGenerator faults(World, Random);
    const terrain::RowRule rule =
        ProjectionType == Mercator ? terrain::RowRule::Mercator : terrain::RowRule::Square;
    if (!faults.GenerateWorldMap(answers.Iterations, rule, run)) return SetUpError::MapMemory;

    if (!FindSeaLevel(World, planet.Classify, answers.WaterPercentage, run))
        return SetUpError::MapMemory;
    return SetUpError::None;
}

SetUpError ColourWorldMap(Planet& planet, const Execution& run) {
    run.Reports(Stage::Colours, 0, 1);
    ColourCells(planet.World, planet.Classify, planet.Asked.ColorMode, run.Threads);
    if (planet.Asked.ColorMode == GradedColourMode &&
        !GrowIceCaps(planet.World, planet.Asked.IceCapPercentage))
        return SetUpError::MapMemory;
    run.Reports(Stage::Colours, 1, 1);
    return SetUpError::None;
}

SetUpError BuildWorldMap(Planet& planet, const Answers& answers, std::int32_t ProjectionType,
                         const Execution& run) {
    const SetUpError error = BuildHeights(planet, answers, ProjectionType, run);
    if (error != SetUpError::None) return error;
    return ColourWorldMap(planet, run);
}

namespace {

// Fixes the output geometry and the parameter text of View and the size of
// the raster it needs.
RasterSize FixGeometry(const Planet& planet, ViewChoice View, OutputGeometry& Output) {
    const WorldMap& World = planet.World;
    ComputeScrollDistance(Output, View, World.XRange);
    FormatImageInfo(Output, planet.Asked.Seed, planet.Asked.WaterPercentage,
                    planet.Asked.IceCapPercentage);
    return SizeRaster(Output, View.ProjectionType, {World.XRange, World.YRange},
                      planet.Asked.MapHeight);
}

// Draws View into picture, whose raster already has the size it needs.
void Redraw(const Planet& planet, ViewChoice View, Picture& picture, const Execution& run) {
    FixGeometry(planet, View, picture.Output);
    projection::DrawRaster({.World = planet.World, .View = View, .Output = picture.Output},
                           picture.Image, run);
}

// The frames of an animation, drawn one at a time into one picture.
struct Frames {
    const Planet& planet;
    ViewChoice View;
    std::int32_t Count;
    Execution Drawing;  // the threads of each drawing, which reports nothing itself
    Progress Reports;   // the frames done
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

gif::PixelSource NextFrame(void* context, std::int32_t k) {
    Frames& frames = *static_cast<Frames*>(context);
    frames.Reports(Stage::Writing, k, frames.Count);
    ViewChoice view = frames.View;
    view.ScrollDegrees = FrameRotation(frames.View.ScrollDegrees, k, frames.Count);
    // Frame 0 is drawn already.
    if (k != 0) Redraw(frames.planet, view, frames.picture, frames.Drawing);
    return PixelsOf(frames.source, frames.picture);
}

// The pixels of a picture, with the share delivered reported once a row.
struct ReportedPixels {
    projection::RasterSource Source;
    const Progress& Reports;
    std::int64_t Total;
    std::int64_t Delivered = 0;
    std::int32_t RowLeft = 0;  // pixels until the next report
};

std::int32_t NextReportedPixel(void* context) {
    ReportedPixels& pixels = *static_cast<ReportedPixels*>(context);
    if (pixels.RowLeft == 0) {
        pixels.Reports(Stage::Writing, pixels.Delivered, pixels.Total);
        pixels.RowLeft = pixels.Source.Image->Width;
    }
    --pixels.RowLeft;
    ++pixels.Delivered;
    return projection::GIFNextPixel(pixels.Source);
}

}  // namespace

SetUpError DrawPicture(const Planet& planet, ViewChoice View, Picture& picture,
                       const Execution& run) {
    const RasterSize raster = FixGeometry(planet, View, picture.Output);
    if (!projection::AllocateRaster(picture.Image, raster.Width, raster.Height))
        return SetUpError::MapMemory;
    Redraw(planet, View, picture, run);
    return SetUpError::None;
}

gif::WriteResult WritePicture(std::FILE* fp, const Picture& picture, const Progress& Reports) {
    const projection::Raster& image = picture.Image;
    ReportedPixels reported{.Source = {}, .Reports = Reports,
                            .Total = std::int64_t{image.Width} * image.Height};
    gif::PixelSource pixels = PixelsOf(reported.Source, picture);
    // Reported, every pixel passes the count first.
    if (Reports.Report != nullptr) pixels = {NextReportedPixel, &reported};
    const gif::WriteResult result = gif::GIFEncode(
        fp, image.Width, image.Height, Interlaced, Background, BitsPerPixel, Red.data(),
        Green.data(), Blue.data(), Transparent, TransparentIndex, picture.Output.ImageInfo.data(),
        pixels);
    Reports(Stage::Writing, 1, 1);
    return result;
}

std::int32_t FrameRotation(std::int32_t ScrollDegrees, std::int32_t k, std::int32_t Frames) {
    constexpr std::int32_t DegreesPerTurn = 360;
    return (ScrollDegrees + k * DegreesPerTurn / Frames) % DegreesPerTurn;
}

gif::WriteResult WriteAnimation(std::FILE* fp, const Planet& planet, ViewChoice View,
                                std::int32_t Count, std::int32_t Delay, const Execution& run) {
    Frames frames{.planet = planet,
                  .View = View,
                  .Count = Count,
                  .Drawing = {.Threads = run.Threads, .Reports = {}},
                  .Reports = run.Reports,
                  .picture = {}};
    // The first frame sets the size of the raster and the comment.
    if (DrawPicture(planet, View, frames.picture, frames.Drawing) != SetUpError::None)
        return gif::WriteResult::OutOfMemory;
    const projection::Raster& image = frames.picture.Image;
    const gif::WriteResult result = gif::GIFEncodeFrames(
        fp, image.Width, image.Height, Interlaced, Background, BitsPerPixel, Red.data(),
        Green.data(), Blue.data(), Transparent, TransparentIndex,
        frames.picture.Output.ImageInfo.data(), Count, Delay, {NextFrame, &frames});
    run.Reports(Stage::Writing, 1, 1);
    return result;
}

}  // namespace pipeline
