// How long a run takes and the progress line.
#include "cli/execution.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <span>

#include "world/world_map.hpp"

namespace cli {

namespace {

// Nanoseconds per unit of work on one core, rounded up from the whole runs
// of the largest maps: a fault in one visited column, a map cell (heights
// and colours, then the ice in one thread), a pixel drawn; and, each in one
// thread, a pixel of a GIF and of a PNG picture written, a cell of a PNG and
// of a PGM heightmap written, of a texture and of a normal map (bench_map_files).
constexpr double FaultColumnNs = 6.0;
constexpr double SharedCellNs = 4.0;
constexpr double SequentialCellNs = 3.0;
constexpr double SharedPixelNs = 30.0;
constexpr double GifPixelNs = 10.0;
constexpr double PngPixelNs = 20.0;
constexpr double PngCellNs = 25.0;
constexpr double PgmCellNs = 2.0;
constexpr double TextureCellNs = 20.0;
constexpr double NormalMapCellNs = 45.0;
// The mesh's sphere at the default detail, about 100000 vertices of 260 ns
// (bench_mesh), besides its texture.
constexpr double MeshSphereNs = 26e6;
constexpr double NsPerSecond = 1e9;
constexpr double LongRun = 1.0;  // seconds

constexpr std::array<const char*, 5> StageNames = {"faults", "heights", "colours and ice",
                                                   "drawing", "writing"};
constexpr int NameWidth = 15;
constexpr const char* Program = "brenmoor: ";
constexpr int LineWidth = 10 + NameWidth + 5;  // the program, the stage, " 100%"

// Nanoseconds that one thread takes to write product: a picture of pixels,
// or a map of cells.
double WritingNs(const driver::Product& product, double pixels, double cells) {
    switch (product.Kind) {
        case driver::ProductKind::Picture:
            return pixels * (product.Format == driver::FileFormat::Png ? PngPixelNs : GifPixelNs);
        case driver::ProductKind::Heightmap:
            return cells * (product.Format == driver::FileFormat::Pgm ? PgmCellNs : PngCellNs);
        case driver::ProductKind::Texture:
            return cells * TextureCellNs;
        case driver::ProductKind::NormalMap:
            return cells * NormalMapCellNs;
        case driver::ProductKind::Mesh:
            return MeshSphereNs + cells * TextureCellNs;
    }
    return 0.0;
}

}  // namespace

double ExpectedSeconds(const world::Answers& answers, world::ProjectionType Projection,
                       std::int32_t Threads, std::int32_t Frames,
                       std::span<const driver::Product> products) {
    const world::MapSize map = world::SizeMap(answers.MapHeight, Projection);
    const auto threads = static_cast<double>(std::max(Threads, 1));
    const double faults = static_cast<double>(map.XRange / 2) * answers.Iterations;
    const double cells = static_cast<double>(map.XRange) * map.YRange;
    const double side = answers.MapHeight;
    const double picture = world::IsDiscProjection(Projection) ? side * side : cells;
    double shared = faults * FaultColumnNs + cells * SharedCellNs;
    double sequential = cells * SequentialCellNs;
    bool drawn = false;  // a still picture is drawn once for all its files
    for (const driver::Product& product : products) {
        const bool animation = product.Format == driver::FileFormat::Gif && Frames != 0;
        const double pixels = picture * (animation ? Frames : 1);
        if (product.Kind == driver::ProductKind::Picture && (animation || !drawn)) {
            shared += pixels * SharedPixelNs;
            drawn = drawn || !animation;
        }
        sequential += WritingNs(product, pixels, cells);
    }
    return (shared / threads + sequential) / NsPerSecond;
}

bool ShowsProgress(std::FILE* stream, double seconds) {
    return seconds > LongRun && isatty(fileno(stream)) != 0;
}

world::Progress ProgressLine::Reports() {
    if (!Shown) return {};
    return {.Report = Draw, .Context = this};
}

bool ProgressLine::Draw(void* context, world::Stage stage, std::int64_t done,
                        std::int64_t total) {
    ProgressLine& line = *static_cast<ProgressLine*>(context);
    const std::int64_t percent = total > 0 ? done * 100 / total : 100;
    if (line.Drawn && stage == line.Showing && percent == line.Percent) return true;
    line.Showing = stage;
    line.Percent = percent;
    line.Drawn = true;
    std::fprintf(line.Stream, "\r%s%-*s %3d%%", Program, NameWidth,
                 StageNames[static_cast<std::size_t>(stage)], static_cast<int>(percent));
    std::fflush(line.Stream);
    return true;
}

void ProgressLine::Erase() {
    if (!Drawn) return;
    Drawn = false;
    std::fprintf(Stream, "\r%*s\r", LineWidth, "");
    std::fflush(Stream);
}

}  // namespace cli
