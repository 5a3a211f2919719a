// libtiff writes the file into a block of memory through its client
// procedures; the GeoTIFF tags are registered with the handle itself, so
// nothing of libtiff's global state is touched (its messages included).
#include "export/geotiff.hpp"

#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "world/heap.hpp"

namespace exports {

namespace {

// The GeoTIFF tags, and the GDAL tag for metadata.
constexpr ttag_t ModelPixelScaleTag = 33550;
constexpr ttag_t ModelTiepointTag = 33922;
constexpr ttag_t GeoKeyDirectoryTag = 34735;
constexpr ttag_t GdalMetadataTag = 42112;

char ModelPixelScaleName[] = "ModelPixelScaleTag";
char ModelTiepointName[] = "ModelTiepointTag";
char GeoKeyDirectoryName[] = "GeoKeyDirectoryTag";
char GdalMetadataName[] = "GDALMetadata";

// Read and write counts of TIFF_VARIABLE: the count is passed with the values.
const std::array<TIFFFieldInfo, 4> GeoFields = {{
    {ModelPixelScaleTag, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
     ModelPixelScaleName},
    {ModelTiepointTag, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
     ModelTiepointName},
    {GeoKeyDirectoryTag, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_SHORT, FIELD_CUSTOM, 1, 1,
     GeoKeyDirectoryName},
    {GdalMetadataTag, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0, GdalMetadataName},
}};

// The geographic keys: version 1.1.0 with four keys, each (key, location 0:
// the value itself, count 1, value), in the order of the keys.
constexpr std::array<std::uint16_t, 20> GeoKeys = {
    1,    1, 0, 4,     // KeyDirectoryVersion, KeyRevision, MinorRevision, NumberOfKeys
    1024, 0, 1, 2,     // GTModelTypeGeoKey: ModelTypeGeographic
    1025, 0, 1, 1,     // GTRasterTypeGeoKey: RasterPixelIsArea
    2048, 0, 1, 4326,  // GeographicTypeGeoKey: WGS 84
    2054, 0, 1, 9102,  // GeogAngularUnitsGeoKey: degrees
};

// A growing block of memory that libtiff writes, seeks in and reads back.
struct MemoryFile {
    unsigned char* Data = nullptr;
    std::size_t Size = 0;      // bytes written so far, up to the furthest
    std::size_t Capacity = 0;  // bytes allocated
    std::size_t At = 0;        // where the next write goes
    bool ShortOfMemory = false;
    bool Failed = false;  // libtiff reported an error

    MemoryFile() = default;
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile() { std::free(Data); }

    bool Reserve(std::size_t end) {
        if (end <= Capacity) return true;
        std::size_t grown = Capacity < 65536 ? 65536 : Capacity;
        while (grown < end) grown *= 2;
        void* moved = std::realloc(Data, grown);
        if (moved == nullptr) return false;
        Data = static_cast<unsigned char*>(moved);
        Capacity = grown;
        return true;
    }
};

MemoryFile& FileOf(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    MemoryFile& file = FileOf(handle);
    const std::size_t count =
        file.At >= file.Size ? 0 : std::min(static_cast<std::size_t>(size), file.Size - file.At);
    if (count > 0) std::memcpy(buffer, file.Data + file.At, count);
    file.At += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t size) {
    MemoryFile& file = FileOf(handle);
    const auto count = static_cast<std::size_t>(size);
    if (!file.Reserve(file.At + count)) {
        file.ShortOfMemory = true;
        return 0;
    }
    if (file.At > file.Size) std::memset(file.Data + file.Size, 0, file.At - file.Size);
    std::memcpy(file.Data + file.At, buffer, count);
    file.At += count;
    file.Size = std::max(file.Size, file.At);
    return size;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    MemoryFile& file = FileOf(handle);
    const std::size_t base = whence == SEEK_CUR ? file.At : whence == SEEK_END ? file.Size : 0;
    file.At = base + static_cast<std::size_t>(offset);
    return static_cast<toff_t>(file.At);
}

int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t handle) { return static_cast<toff_t>(FileOf(handle).Size); }

int MapProc(thandle_t, void**, toff_t*) { return 0; }

void UnmapProc(thandle_t, void*, toff_t) {}

// libtiff's messages are not printed: an error marks the file failed, and
// the caller reports it.
int OnError(TIFF*, void* file, const char*, const char*, va_list) {
    static_cast<MemoryFile*>(file)->Failed = true;
    return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The items as GDAL keeps a dataset's metadata.
std::string GdalMetadata(const TextChunks& metadata) {
    std::string xml = "<GDALMetadata>\n";
    for (const auto& [name, value] : metadata)
        xml += "  <Item name=\"" + name + "\">" + value + "</Item>\n";
    return xml + "</GDALMetadata>\n";
}

TIFF* Open(MemoryFile& file) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &file);
    // "wl": written little-endian whatever the machine's own order.
    TIFF* tiff = TIFFClientOpenExt("heightmap", "wl", &file, ReadProc, WriteProc, SeekProc,
                                   CloseProc, SizeProc, MapProc, UnmapProc, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

// The tags of the image: its layout, where it lies on the globe, and the
// metadata.
bool SetTags(TIFF* tiff, std::int32_t width, std::int32_t height, const std::string& metadata) {
    constexpr std::uint32_t StripBytes = 65536;
    const auto columns = static_cast<std::uint32_t>(width);
    const std::uint32_t rows_per_strip = std::max(1u, StripBytes / (4 * columns));
    const std::array<double, 3> pixel_scale = {360.0 / width, 180.0 / height, 0.0};
    // Pixel (0, 0)'s corner at longitude -180, latitude 90.
    const std::array<double, 6> tiepoint = {0.0, 0.0, 0.0, -180.0, 90.0, 0.0};
    return TIFFMergeFieldInfo(tiff, GeoFields.data(), GeoFields.size()) == 0 &&
           TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, columns) == 1 &&
           TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height)) == 1 &&
           TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 32) == 1 &&
           TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1) == 1 &&
           TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP) == 1 &&
           TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK) == 1 &&
           TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1 &&
           TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE) == 1 &&
           TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rows_per_strip) == 1 &&
           TIFFSetField(tiff, ModelPixelScaleTag, 3, pixel_scale.data()) == 1 &&
           TIFFSetField(tiff, ModelTiepointTag, 6, tiepoint.data()) == 1 &&
           TIFFSetField(tiff, GeoKeyDirectoryTag, static_cast<int>(GeoKeys.size()),
                        GeoKeys.data()) == 1 &&
           TIFFSetField(tiff, GdalMetadataTag, metadata.c_str()) == 1;
}

// The whole file into memory. libtiff turns the rows into the file's byte
// order itself, in the row buffer, which it may overwrite.
world::Result WriteFile(TIFF* tiff, std::int32_t width, std::int32_t height, FloatRows rows,
                        const std::string& metadata, heap::Block<float>& row,
                        const world::Progress& reports) {
    if (!SetTags(tiff, width, height, metadata)) return world::Result::WriteError;
    for (std::int32_t y = 0; y < height; ++y) {
        if (!reports(world::Stage::Writing, y, height)) return world::Result::Cancelled;
        rows.Fill(rows.Context, y, row.data());
        if (TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) != 1)
            return world::Result::WriteError;
    }
    return TIFFFlush(tiff) == 1 ? world::Result::Done : world::Result::WriteError;
}

}  // namespace

world::Result WriteGeoTiff(std::FILE* fp, std::int32_t width, std::int32_t height, FloatRows rows,
                           const TextChunks& metadata, const world::Progress& reports) {
    heap::Block<float> row;
    if (!row.Allocate(static_cast<std::size_t>(width))) return world::Result::OutOfMemory;
    MemoryFile file;
    TIFF* tiff = Open(file);
    if (tiff == nullptr) return world::Result::OutOfMemory;
    const world::Result made =
        WriteFile(tiff, width, height, rows, GdalMetadata(metadata), row, reports);
    TIFFClose(tiff);
    if (file.ShortOfMemory) return world::Result::OutOfMemory;
    if (made != world::Result::Done) return made;
    if (file.Failed) return world::Result::WriteError;
    std::fwrite(file.Data, 1, file.Size, fp);
    return Finished(fp, reports);
}

}  // namespace exports
