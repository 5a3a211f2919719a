// The real executable writing heightmaps: every sample, read through libpng,
// from the PGM format, as raw bytes and by Pillow, against the heights of the
// same planet built in process, in either scale, with the recorded range; the
// GIF beside it unchanged; the heightmap alone; one heightmap per seed and
// map kind.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "support/answers.hpp"
#include "support/in_process_run.hpp"
#include "support/other_decoders.hpp"
#include "support/png_decode.hpp"
#include "support/run_program.hpp"
#include "support/test_cases.hpp"

namespace {

using testsupport::ProgramResult;
using testsupport::TempDir;
using Files = std::vector<std::string>;
using Text = std::vector<std::pair<std::string, std::string>>;

std::vector<std::string> Joined(std::vector<std::string> words,
                                const std::vector<std::string>& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// The heights of the planet the answers build, as a heightmap holds them.
struct Heights {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint16_t> samples;  // row by row, in the heightmap's scale
    Text recorded;                       // the lowest height, the sea level, the highest, the scale
};

// The sample of a height h between the lowest and the highest: in steps, h
// less the lowest; in the full scale, the lowest 0 and the highest 65535,
// rounded to the nearest (halves up), all 0 when every cell is as high.
std::uint16_t Sample(std::int32_t h, std::int32_t lowest, std::int32_t highest, bool full) {
    if (!full) return static_cast<std::uint16_t>(h - lowest);
    if (highest == lowest) return 0;
    const double exact = 65535.0 * (h - lowest) / (highest - lowest);
    return static_cast<std::uint16_t>(std::floor(exact + 0.5));
}

Heights HeightsInProcess(const testsupport::RunAnswers& a, bool full = false) {
    pipeline::Planet planet;
    if (pipeline::BuildHeights(planet, inprocess::PlanetAnswers(a),
                               inprocess::TypeOf(a.ProjectionType)) !=
        world::Result::Done)
        throw std::bad_alloc();
    const world::WorldMap& world = planet.World;
    std::int32_t lowest = world.Cell(0, 0), highest = lowest;
    for (std::int32_t x = 0; x < world.XRange; ++x) {
        for (std::int32_t y = 0; y < world.YRange; ++y) {
            lowest = std::min(lowest, world.Cell(x, y));
            highest = std::max(highest, world.Cell(x, y));
        }
    }
    Heights h{world.XRange, world.YRange, {}, {}};
    for (std::int32_t y = 0; y < world.YRange; ++y) {
        for (std::int32_t x = 0; x < world.XRange; ++x)
            h.samples.push_back(Sample(world.Cell(x, y), lowest, highest, full));
    }
    h.recorded = {{"MinHeight", std::to_string(lowest)},
                  {"SeaLevel", std::to_string(planet.Classify.SeaLevel)},
                  {"MaxHeight", std::to_string(highest)}};
    if (full) h.recorded.emplace_back("Scale", "full");
    return h;
}

struct HeightmapCase {
    const char* name;
    testsupport::RunAnswers answers;
    const char* file;
    const char* scale;  // --heightmap-scale, or none for the default, full
};

// Each map kind in both formats in steps: Square, Mercator, the
// stereographic pair, the other discs; odd and even heights, both colour
// modes. Then the full scale, the default, in every format, and raw steps.
constexpr HeightmapCase Heightmaps[] = {
    {"SquarePng", {21, 40, 500, 65, 8, 0, 0, 0}, "h.png", "steps"},
    {"SquarePgm", {22, 41, 500, 30, 8, 90, 1, 0}, "h.pgm", "steps"},
    {"MercatorPng", {23, 37, 800, 65, 8, 0, 0, 1}, "h.png", "steps"},
    {"MercatorPgm", {24, 48, 300, 80, 20, 0, 0, 1}, "h.pgm", "steps"},
    {"StereographicNPPng", {25, 40, 600, 65, 8, 0, 0, 5}, "h.png", "steps"},
    {"StereographicSPPgm", {26, 33, 600, 50, 8, 180, 1, 6}, "h.pgm", "steps"},
    {"SphericalPng", {27, 44, 700, 65, 8, 0, 0, 2}, "h.png", "steps"},
    {"OrthographicNPPgm", {28, 31, 400, 65, 30, 0, 0, 3}, "h.pgm", "steps"},
    {"OrthographicSPPng", {29, 40, 400, 20, 8, 270, 0, 4}, "h.png", "steps"},
    {"GnomicSPPgm", {30, 36, 900, 65, 8, 0, 1, 8}, "h.pgm", "steps"},
    {"FullScalePngOfTheSquareMap", {31, 40, 500, 65, 8, 0, 0, 0}, "h.png", nullptr},
    {"FullScalePgmOfMercator", {32, 37, 800, 65, 8, 0, 0, 1}, "h.pgm", "full"},
    {"FullScaleR16OfADisc", {33, 44, 700, 65, 8, 0, 0, 2}, "h.r16", nullptr},
    {"StepsRawOfTheStereographicMap", {34, 33, 600, 50, 8, 180, 1, 6}, "h.raw", "steps"},
    {"FullScaleOfOneIteration", {35, 20, 1, 65, 8, 0, 0, 7}, "h.png", nullptr},
};

bool EndsIn(const HeightmapCase& c, const char* ending) {
    return std::string(c.file).ends_with(ending);
}
bool IsPng(const HeightmapCase& c) { return EndsIn(c, ".png"); }
bool IsPgm(const HeightmapCase& c) { return EndsIn(c, ".pgm"); }
bool IsFull(const HeightmapCase& c) { return c.scale == nullptr || std::string(c.scale) == "full"; }

std::vector<std::string> ScaleWords(const HeightmapCase& c) {
    if (c.scale == nullptr) return {};
    return {"--heightmap-scale", c.scale};
}

// Raw samples, least significant byte first.
std::vector<std::uint16_t> RawSamples(const std::vector<unsigned char>& bytes) {
    std::vector<std::uint16_t> samples;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8));
    return samples;
}

// The heightmap and the picture of one run, and the heights in process.
class Heightmap : public testing::TestWithParam<HeightmapCase> {
protected:
    void SetUp() override {
        const HeightmapCase& c = GetParam();
        const ProgramResult r = testsupport::RunWithOptions(
            dir_, Joined(Joined(testsupport::OptionWords(c.answers),
                                {"--heightmap", c.file, "-o", "p.gif"}),
                         ScaleWords(c)));
        ASSERT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        ASSERT_EQ(dir_.Files(), (Files{c.file, "p.gif"}));
        expected_ = HeightsInProcess(c.answers, IsFull(c));
    }

    std::string path() const { return dir_ / GetParam().file; }

    TempDir dir_;
    Heights expected_;
};

TEST_P(Heightmap, HoldsEveryCellsHeightAboveTheLowestAndTheRange) {
    const std::vector<unsigned char> bytes = testsupport::ReadFileBytes(path());
    if (IsPng(GetParam())) {
        const testsupport::DecodedPng png = testsupport::DecodePng(bytes);
        EXPECT_EQ(png.width, expected_.width);
        EXPECT_EQ(png.height, expected_.height);
        EXPECT_EQ(png.bit_depth, 16);
        EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_GRAY);
        EXPECT_TRUE(png.samples == expected_.samples);
        Text text;
        for (const testsupport::PngText& chunk : png.text) text.emplace_back(chunk.key, chunk.text);
        EXPECT_EQ(text, expected_.recorded);
    } else if (IsPgm(GetParam())) {
        const testsupport::DecodedPgm pgm = testsupport::DecodePgm(bytes);
        EXPECT_EQ(pgm.width, expected_.width);
        EXPECT_EQ(pgm.height, expected_.height);
        EXPECT_EQ(pgm.maxval, 65535);
        EXPECT_TRUE(pgm.samples == expected_.samples);
        std::string comment;
        for (const auto& [key, value] : expected_.recorded) comment += " " + key + " " + value;
        EXPECT_EQ(pgm.comments, Files{comment});
    } else {
        EXPECT_EQ(bytes.size(), 2 * expected_.samples.size()) << "no header, nothing after";
        EXPECT_TRUE(RawSamples(bytes) == expected_.samples);
    }
    const auto [lowest, highest] =
        std::minmax_element(expected_.samples.begin(), expected_.samples.end());
    EXPECT_EQ(*lowest, 0);
    if (IsFull(GetParam()) && expected_.recorded[0].second != expected_.recorded[2].second) {
        EXPECT_EQ(*highest, 65535);
    }
}

// The cases of the image formats, which Pillow reads (raw samples have no
// format to read).
class ImageHeightmap : public Heightmap {};

std::vector<HeightmapCase> ImageCases() {
    std::vector<HeightmapCase> cases;
    for (const HeightmapCase& c : Heightmaps) {
        if (IsPng(c) || IsPgm(c)) cases.push_back(c);
    }
    return cases;
}

TEST_P(ImageHeightmap, PillowReadsTheSameSamples) {
    const testsupport::ReadImage read = testsupport::ReadWithPillow(path());
    EXPECT_EQ(read.width, expected_.width);
    EXPECT_EQ(read.height, expected_.height);
    EXPECT_TRUE(read.grey == expected_.samples);
    if (IsPng(GetParam())) {
        EXPECT_EQ(read.text, expected_.recorded);
    }
}

TEST_P(Heightmap, LeavesTheGifAsItIsWithoutOne) {
    EXPECT_TRUE(testsupport::ReadFileBytes(dir_ / "p.gif") ==
                inprocess::RunInProcess(GetParam().answers));
}

INSTANTIATE_TEST_SUITE_P(MapKinds, Heightmap, testing::ValuesIn(Heightmaps),
                         testsupport::CaseName<HeightmapCase>);
INSTANTIATE_TEST_SUITE_P(MapKinds, ImageHeightmap, testing::ValuesIn(ImageCases()),
                         testsupport::CaseName<HeightmapCase>);

constexpr testsupport::RunAnswers Small{3, 30, 100, 65, 8, 0, 0, 2};

TEST(HeightmapAlone, IsTheOnlyFileWritten) {
    // the disc map of height 30: trunc(30 pi) = 94 columns, trunc(30 pi / 2) = 47 rows
    const std::pair<const char*, const char*> saved[] = {
        {"h.png", "h.png file saved.\n"},
        {"h.pgm", "h.pgm file saved.\n"},
        {"h.tif", "h.tif file saved.\n"},
        {"h.r16", "h.r16 file saved (94 x 47 samples, 16-bit little-endian).\n"},
    };
    for (const auto& [file, line] : saved) {
        TempDir dir;
        const ProgramResult r = testsupport::RunWithOptions(
            dir, Joined(testsupport::OptionWords(Small), {"--heightmap", file, "--verbose"}));
        ASSERT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, line);
        EXPECT_EQ(dir.Files(), Files{file});
    }
}

TEST(HeightmapBeside, AnAnimationLeavesItsBytesAlone) {
    const std::vector<std::string> globe =
        Joined(testsupport::OptionWords(Small), {"--frames", "5", "-o", "globe.gif"});
    TempDir with, without;
    ASSERT_EQ(
        testsupport::RunWithOptions(with, Joined(globe, {"--heightmap", "h.pgm"})).exit_status, 0);
    ASSERT_EQ(testsupport::RunWithOptions(without, globe).exit_status, 0);
    EXPECT_EQ(with.Files(), (Files{"globe.gif", "h.pgm"}));
    EXPECT_TRUE(testsupport::ReadFileBytes(with / "globe.gif") ==
                testsupport::ReadFileBytes(without / "globe.gif"));
}

// Spherical and Gnomic NP share a map, Square has its own: a heightmap for
// each seed and map kind, named after the first projection of its kind.
TEST(HeightmapBatch, WritesOneForEachSeedAndMapKind) {
    TempDir dir;
    const ProgramResult r = testsupport::RunWithOptions(
        dir, {"--seed", "4,5", "--height", "24", "--iterations", "200", "--projection",
              "spherical,square,gnomic-np", "--heightmap", "h-%s-%p.pgm"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(dir.Files(), (Files{"h-4-spherical.pgm", "h-4-square.pgm", "h-5-spherical.pgm",
                                  "h-5-square.pgm"}));
    EXPECT_TRUE(
        testsupport::DecodePgm(testsupport::ReadFileBytes(dir / "h-5-spherical.pgm")).samples ==
        HeightsInProcess({5, 24, 200, 65, 8, 0, 0, 7}, true).samples);
    EXPECT_TRUE(
        testsupport::DecodePgm(testsupport::ReadFileBytes(dir / "h-4-square.pgm")).samples ==
        HeightsInProcess({4, 24, 200, 65, 8, 0, 0, 0}, true).samples);
}

}  // namespace
