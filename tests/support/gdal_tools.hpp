// GDAL and libgeotiff as the tests' readers of GeoTIFF files (GDAL's
// Python binding from Debian's python3-gdal, its programs gdalinfo and
// gdaldem, libgeotiff's listgeo), and gdaldem's hillshade of given heights.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct GdalRaster {
    int width = 0, height = 0;
    int bands = 0;
    std::string type;                   // GDAL's name of band 1's type, such as Float32
    std::string epsg;                   // the EPSG code of the coordinate system, or "none"
    std::array<double, 6> transform{};  // the geotransform
    std::vector<std::pair<std::string, std::string>> metadata;  // sorted by key
    std::vector<float> values;                                  // band 1, row by row from the top
};

// Each throws std::runtime_error with the program's messages when it fails.
GdalRaster ReadWithGdal(const std::string& path);
std::string GdalInfo(const std::string& path);  // what gdalinfo prints
std::string ListGeo(const std::string& path);   // what listgeo prints

// The hillshade that gdaldem gives heights (row by row, width x height) of
// cells 1 by 1 for the z-factor: one byte a cell, 0 on the first and last
// rows and columns, where it computes none.
std::vector<std::uint8_t> GdaldemHillshade(const std::vector<std::int32_t>& heights,
                                           std::int32_t width, std::int32_t height,
                                           const std::string& z_factor);

}  // namespace testsupport
