// Writes the map through a temporary file in the target's directory, renamed
// into place only once every byte and the close have succeeded.
#include "pipeline/output_stage.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "gif/gif_encode.hpp"
#include "pipeline/output_geometry.hpp"
#include "pipeline/palette.hpp"
#include "pipeline/world_map.hpp"

namespace pipeline {

namespace {

void ReportCannotCreate(const std::string& name, int error) {
    std::fprintf(stderr, "brenmoor: cannot create %s: %s\n", name.c_str(), std::strerror(error));
}

// Permissions a plain fopen(name, "wb") would give a new file.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// Creates a unique temporary file next to name; returns its stream or null.
std::FILE* CreateTemporary(const std::string& name, std::string& temporary) {
    temporary = name + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return nullptr;
    if (fchmod(fd, NewFileMode()) != 0) {
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        errno = error;
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        errno = error;
    }
    return stream;
}

void ReleaseWorldMap() {
    World.WorldMapArray.clear();
    World.WorldMapArray.shrink_to_fit();
}

}  // namespace

int WriteOutputFile(const Answers& answers) {
    ComputeScrollDistance();
    FormatImageInfo(answers.Seed, answers.WaterPercentage, answers.IceCapPercentage);
    const std::string OutputName = std::string(answers.BaseName.data()) + ".gif";

    std::string temporary;
    std::FILE* stream = CreateTemporary(OutputName, temporary);
    if (stream == nullptr) {
        ReportCannotCreate(OutputName, errno);
        return 1;
    }

    const RasterSize raster = SizeRaster(answers.MapHeight);
    const bool written = gif::GIFEncode(stream, raster.Width, raster.Height, 1, 0, 8, Red.data(),
                                        Green.data(), Blue.data(), 1, 0);
    if (!written) {
        unlink(temporary.c_str());
        return 1;
    }
    if (std::rename(temporary.c_str(), OutputName.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        ReportCannotCreate(OutputName, error);
        return 1;
    }
    std::printf("\n%s file saved.", OutputName.c_str());
    std::fflush(stdout);
    ReleaseWorldMap();
    return 0;
}

}  // namespace pipeline
