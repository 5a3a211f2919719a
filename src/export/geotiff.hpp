// A GeoTIFF of one band of 32-bit floats, little-endian on every machine,
// through libtiff: the map on geographic longitude and latitude (EPSG:4326),
// its columns a whole turn eastward from longitude -180, its rows from
// latitude 90 down to -90 in equal steps.
#pragma once

#include <cstdint>
#include <cstdio>

#include "export/png_writer.hpp"
#include "world/execution.hpp"
#include "world/result.hpp"

namespace exports {

// Where the samples come from: Fill(Context, y, row) puts the width samples
// of row y into row.
struct FloatRows {
    void (*Fill)(const void* Context, std::int32_t y, float* row);
    const void* Context;
};

// Writes the image to fp, with each of metadata as a GDAL metadata item of
// the file; the stream stays open. The file is put together in memory (libtiff
// goes back to what it wrote first, and fp need not seek): OutOfMemory when
// that memory is short, and nothing is written.
// Rows are reported as they are put together, in the stage Writing.
world::Result WriteGeoTiff(std::FILE* fp, std::int32_t width, std::int32_t height, FloatRows rows,
                           const TextChunks& metadata, const world::Progress& reports = {});

}  // namespace exports
