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

SetUpError DrawPicture(const Planet& planet, ViewChoice View, Picture& picture) {
    OutputGeometry& Output = picture.Output;
    const WorldMap& World = planet.World;
    ComputeScrollDistance(Output, View, World.XRange);
    FormatImageInfo(Output, planet.Asked.Seed, planet.Asked.WaterPercentage,
                    planet.Asked.IceCapPercentage);
    const RasterSize raster = SizeRaster(Output, View.ProjectionType, {World.XRange, World.YRange},
                                         planet.Asked.MapHeight);
    if (!projection::AllocateRaster(picture.Image, raster.Width, raster.Height))
        return SetUpError::MapMemory;
    projection::DrawRaster({.World = World, .View = View, .Output = Output}, picture.Image);
    return SetUpError::None;
}

gif::WriteResult WritePicture(std::FILE* fp, const Picture& picture) {
    constexpr std::int32_t Interlaced = 1;
    projection::RasterSource source{};
    projection::SetUpSource(source, picture.Image, Interlaced);
    const gif::PixelSource pixels{projection::GIFNextPixel, &source};
    return gif::GIFEncode(fp, picture.Image.Width, picture.Image.Height, Interlaced, 0, 8,
                          Red.data(), Green.data(), Blue.data(), 1, 0,
                          picture.Output.ImageInfo.data(), pixels);
}

}  // namespace pipeline
