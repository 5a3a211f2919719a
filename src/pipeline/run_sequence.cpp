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

SetUpError BuildHeights(Planet& planet, const Answers& answers, std::int32_t ProjectionType) {
    planet.Asked = answers;
    planet.ProjectionType = ProjectionType;
    WorldMap& World = planet.World;
    const SetUpError error = SetUpWorldMap(World, SizeMap(answers.MapHeight, ProjectionType));
    if (error != SetUpError::None) return error;

    terrain::RandomSource Random;
    terrain::srand(Random, answers.Seed);
    terrain::FaultGenerator faults(World, Random);
    const auto fault = ProjectionType == Mercator ? &terrain::FaultGenerator::GenerateMercatorWorldMap
                                                  : &terrain::FaultGenerator::GenerateSquareWorldMap;
    for (std::int32_t i = 0; i < answers.Iterations; ++i) (faults.*fault)();

    if (!FindSeaLevel(World, planet.Classify, answers.WaterPercentage)) return SetUpError::MapMemory;
    return SetUpError::None;
}

SetUpError ColourWorldMap(Planet& planet) {
    ColourCells(planet.World, planet.Classify, planet.Asked.ColorMode);
    if (planet.Asked.ColorMode == GradedColourMode &&
        !GrowIceCaps(planet.World, planet.Asked.IceCapPercentage))
        return SetUpError::MapMemory;
    return SetUpError::None;
}

SetUpError BuildWorldMap(Planet& planet, const Answers& answers, std::int32_t ProjectionType) {
    const SetUpError error = BuildHeights(planet, answers, ProjectionType);
    if (error != SetUpError::None) return error;
    return ColourWorldMap(planet);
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
void Redraw(const Planet& planet, ViewChoice View, Picture& picture) {
    FixGeometry(planet, View, picture.Output);
    projection::DrawRaster({.World = planet.World, .View = View, .Output = picture.Output},
                           picture.Image);
}

// The frames of an animation, drawn one at a time into one picture.
struct Frames {
    const Planet& planet;
    ViewChoice View;
    std::int32_t Count;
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
    ViewChoice view = frames.View;
    view.ScrollDegrees = FrameRotation(frames.View.ScrollDegrees, k, frames.Count);
    if (k != 0) Redraw(frames.planet, view, frames.picture);  // frame 0 is drawn already
    return PixelsOf(frames.source, frames.picture);
}

}  // namespace

SetUpError DrawPicture(const Planet& planet, ViewChoice View, Picture& picture) {
    const RasterSize raster = FixGeometry(planet, View, picture.Output);
    if (!projection::AllocateRaster(picture.Image, raster.Width, raster.Height))
        return SetUpError::MapMemory;
    Redraw(planet, View, picture);
    return SetUpError::None;
}

gif::WriteResult WritePicture(std::FILE* fp, const Picture& picture) {
    projection::RasterSource source{};
    return gif::GIFEncode(fp, picture.Image.Width, picture.Image.Height, Interlaced, Background,
                          BitsPerPixel, Red.data(), Green.data(), Blue.data(), Transparent,
                          TransparentIndex, picture.Output.ImageInfo.data(),
                          PixelsOf(source, picture));
}

std::int32_t FrameRotation(std::int32_t ScrollDegrees, std::int32_t k, std::int32_t Frames) {
    constexpr std::int32_t DegreesPerTurn = 360;
    return (ScrollDegrees + k * DegreesPerTurn / Frames) % DegreesPerTurn;
}

gif::WriteResult WriteAnimation(std::FILE* fp, const Planet& planet, ViewChoice View,
                                std::int32_t Count, std::int32_t Delay) {
    Frames frames{.planet = planet, .View = View, .Count = Count, .picture = {}};
    // The first frame sets the size of the raster and the comment.
    if (DrawPicture(planet, View, frames.picture) != SetUpError::None)
        return gif::WriteResult::OutOfMemory;
    const projection::Raster& image = frames.picture.Image;
    return gif::GIFEncodeFrames(fp, image.Width, image.Height, Interlaced, Background,
                                BitsPerPixel, Red.data(), Green.data(), Blue.data(), Transparent,
                                TransparentIndex, frames.picture.Output.ImageInfo.data(), Count,
                                Delay, {NextFrame, &frames});
}

}  // namespace pipeline
