// Scroll distance, parameter text and raster size.
#include "world/output_geometry.hpp"

#include <cstdio>

#include "world/numeric.hpp"

namespace world {

namespace {

constexpr std::int32_t DegreesPerTurn = 360;

// The polar views never scroll by 0: an unrotated view is shifted by one column.
bool ShiftsUnrotatedView(ProjectionType Projection) {
    return IsDiscProjection(Projection) && Projection != ProjectionType::Spherical;
}

}  // namespace

void ComputeScrollDistance(OutputGeometry& Output, ViewChoice View, std::int32_t XRange) {
    const std::int32_t t = View.ScrollDegrees % DegreesPerTurn;
    // t * XRange / 360 is a multiple of 1/360, never near enough to an
    // integer for the precision of the quotient to matter.
    const Extended columns =
        static_cast<Extended>(std::int64_t{t} * XRange) / static_cast<Extended>(DegreesPerTurn);
    Output.ScrollDistance = -Trunc32(columns);
    if (Output.ScrollDistance == 0 && ShiftsUnrotatedView(View.ProjectionType))
        Output.ScrollDistance = 1;
}

void FormatImageInfo(OutputGeometry& Output, std::int32_t Seed, std::int32_t WaterPercentage,
                     std::int32_t IceCapPercentage) {
    std::snprintf(Output.ImageInfo.data(), Output.ImageInfo.size(),
                  "     Random Seed: %10u\nWater/Land ratio: %10d\n Size of ice-cap: %10d\n"
                  " Scroll distance: %10d",
                  static_cast<unsigned>(Seed), WaterPercentage, IceCapPercentage,
                  Output.ScrollDistance);
}

RasterSize SizeRaster(OutputGeometry& Output, ProjectionType Projection, MapSize map,
                      std::int32_t MapHeight) {
    if (!IsDiscProjection(Projection)) return {map.XRange, map.YRange};
    Output.Diameter = MapHeight % 2 == 0 ? MapHeight : MapHeight + 1;
    Output.Radius = Output.Diameter / 2;
    Output.RSquared = Output.Radius * Output.Radius;
    return {Output.Diameter, Output.Diameter};
}

}  // namespace world
