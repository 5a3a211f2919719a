// Writes the map through the output file's replacement, which puts it under
// its name only once every byte and the close have succeeded.
#include "pipeline/output_stage.hpp"

#include <cstdio>
#include <string>

#include "gif/gif_encode.hpp"
#include "output_file/replacement.hpp"
#include "pipeline/output_geometry.hpp"
#include "pipeline/palette.hpp"
#include "pipeline/world_map.hpp"

namespace pipeline {

namespace {

void ReleaseWorldMap() {
    World.WorldMapArray.clear();
    World.WorldMapArray.shrink_to_fit();
}

}  // namespace

int WriteOutputFile(const Answers& answers) {
    ComputeScrollDistance();
    FormatImageInfo(answers.Seed, answers.WaterPercentage, answers.IceCapPercentage);
    const std::string OutputName = std::string(answers.BaseName.data()) + ".gif";

    output_file::Replacement file;
    const output_file::Result begun = file.Begin(OutputName.c_str());
    if (!begun.ok()) {
        output_file::WriteMessages(stderr, begun, OutputName.c_str());
        return 1;
    }

    const RasterSize raster = SizeRaster(answers.MapHeight);
    const bool written = gif::GIFEncode(file.stream(), raster.Width, raster.Height, 1, 0, 8,
                                        Red.data(), Green.data(), Blue.data(), 1, 0);
    if (!written) {
        // the encoder has reported the failed write, without a line end
        const output_file::Result dropped = file.Abandon();
        if (dropped.leftover != nullptr) std::fputs("\n", stderr);
        output_file::WriteMessages(stderr, dropped, OutputName.c_str());
        return 1;
    }
    const output_file::Result committed = file.Commit();
    output_file::WriteMessages(stderr, committed, OutputName.c_str());
    if (!committed.ok()) return 1;
    // flushed by main, which reports a failed write to standard output
    std::printf("\n%s file saved.", OutputName.c_str());
    ReleaseWorldMap();
    return 0;
}

}  // namespace pipeline
