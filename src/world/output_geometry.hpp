// The values fixed before an image is drawn: the column shift of the
// rotation, the parameter text and the raster size with the disc geometry.
#pragma once

#include <cstdint>

#include "world/world_map.hpp"

namespace world {

// Sets Output.ScrollDistance from View.ScrollDegrees and the map's XRange.
void ComputeScrollDistance(OutputGeometry& Output, ViewChoice View, std::int32_t XRange);

// Writes the four-line parameter text (always 115 characters) into
// Output.ImageInfo, with the current Output.ScrollDistance.
void FormatImageInfo(OutputGeometry& Output, std::int32_t Seed, std::int32_t WaterPercentage,
                     std::int32_t IceCapPercentage);

struct RasterSize {
    std::int32_t Width, Height;
};

// The output raster for Projection. The disc projections get a square
// of the even diameter MapHeight or MapHeight + 1, which also sets
// Output.Diameter, Radius and RSquared; the map projections show one pixel per
// map cell.
RasterSize SizeRaster(OutputGeometry& Output, ProjectionType Projection, MapSize map,
                      std::int32_t MapHeight);

}  // namespace world
