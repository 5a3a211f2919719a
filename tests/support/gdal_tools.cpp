// The GDAL readers run as programs in a scratch directory: what they print is
// parsed line by line, the samples they write are read back.
#include "support/gdal_tools.hpp"

#include <cstring>
#include <sstream>
#include <stdexcept>

#include "support/run_program.hpp"

#if !defined(BRENMOOR_TEST_PYTHON) || !defined(BRENMOOR_GDAL_SCRIPT) || \
    !defined(BRENMOOR_GDALINFO) || !defined(BRENMOOR_GDALDEM) || !defined(BRENMOOR_LISTGEO)
#error "the GDAL tools' paths must come from the build"
#endif

namespace testsupport {

namespace {

// Runs one program to its end and hands back its output. A signal or a non-zero exit status
// becomes an exception that carries the error text, so callers never parse the output of a failed
// run.
std::string Run(const std::string& program, std::vector<std::string> args, const TempDir& dir) {
    RunOptions options;
    options.args = std::move(args);
    const ProgramResult r = RunProgram(program, "", dir.path(), options);
    if (r.signal != 0 || r.exit_status != 0)
        throw std::runtime_error(program + " failed (status " + std::to_string(r.exit_status) +
                                 ", signal " + std::to_string(r.signal) + "): " + r.err);
    return r.out;
}

}  // namespace

// The script answers in two ways: text lines for the description, and a file of raw samples in the
// scratch directory. The directory object stays in scope until that file has been read back.
GdalRaster ReadWithGdal(const std::string& path) {
    const TempDir dir;
    std::istringstream lines(
        Run(BRENMOOR_TEST_PYTHON, {BRENMOOR_GDAL_SCRIPT, "read", path, dir / "values"}, dir));
    GdalRaster raster;
    std::string line;
    // The first word of a line selects the field and the remaining words fill it. A line with
    // another first word is skipped.
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        if (what == "size") {
            words >> raster.width >> raster.height;
        } else if (what == "bands") {
            words >> raster.bands;
        } else if (what == "type") {
            words >> raster.type;
        } else if (what == "epsg") {
            words >> raster.epsg;
        } else if (what == "transform") {
            for (double& v : raster.transform) words >> v;
        } else if (what == "metadata") {
            std::string key, value;
            words >> key;
            // The value is the rest of the line after the white space, so blanks inside it are
            // kept. A key with nothing after it gets an empty value.
            std::getline(words >> std::ws, value);
            raster.metadata.emplace_back(key, value);
        }
    }
    const std::vector<unsigned char> bytes = ReadFileBytes(dir / "values");
    // Each sample takes four bytes; one to three bytes left over at the end would be dropped.
    raster.values.resize(bytes.size() / 4);
    for (std::size_t i = 0; i < raster.values.size(); ++i) {
        // The bytes are put together lowest first by shifting, so the result doesn't depend on the
        // byte order of the host. The bytes 00 00 80 3F give 0x3F800000, which is 1.0 as a float.
        const std::uint32_t bits = static_cast<std::uint32_t>(bytes[4 * i]) |
                                   static_cast<std::uint32_t>(bytes[4 * i + 1]) << 8 |
                                   static_cast<std::uint32_t>(bytes[4 * i + 2]) << 16 |
                                   static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24;
        // Copying the bits reinterprets them as a float without breaking the aliasing rules.
        std::memcpy(&raster.values[i], &bits, sizeof bits);
    }
    return raster;
}

std::string GdalInfo(const std::string& path) {
    const TempDir dir;
    return Run(BRENMOOR_GDALINFO, {path}, dir);
}

std::string ListGeo(const std::string& path) {
    const TempDir dir;
    return Run(BRENMOOR_LISTGEO, {path}, dir);
}

std::vector<std::uint8_t> GdaldemHillshade(const std::vector<std::int32_t>& heights,
                                           std::int32_t width, std::int32_t height,
                                           const std::string& z_factor) {
    const TempDir dir;
    std::string bytes;
    for (const std::int32_t h : heights) {
        // The conversion to unsigned works modulo 2^32, so a negative height keeps its two's
        // complement bits. The loop writes them lowest byte first: -2 becomes FE FF FF FF.
        const auto bits = static_cast<std::uint32_t>(h);
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((bits >> shift) & 0xFF);
    }
    WriteFileBytes(dir / "heights", bytes);
    // Run is called here for its failure check alone. The result arrives in the shades file, which
    // is read only after the script has succeeded.
    Run(BRENMOOR_TEST_PYTHON,
        {BRENMOOR_GDAL_SCRIPT, "hillshade", dir / "heights", std::to_string(width),
         std::to_string(height), z_factor, BRENMOOR_GDALDEM, dir / "shades"},
        dir);
    const std::vector<unsigned char> shades = ReadFileBytes(dir / "shades");
    return {shades.begin(), shades.end()};
}

}  // namespace testsupport
