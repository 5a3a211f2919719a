// The real executable writing the files of the map and the shaded pictures:
// the GeoTIFF read by GDAL (its values, place and metadata) and listed by
// gdalinfo and libgeotiff's listgeo; the texture and the normal map read by
// libpng and Pillow, every sample against values worked out here from the
// heights and colours of the same planet built in process; the shading
// against gdaldem's hillshade of those heights; a palette of one's own in
// every file.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "support/answers.hpp"
#include "support/gdal_tools.hpp"
#include "support/gif_decode.hpp"
#include "support/in_process_run.hpp"
#include "support/other_decoders.hpp"
#include "support/png_decode.hpp"
#include "support/run_program.hpp"
#include "support/test_cases.hpp"
#include "world/palette.hpp"

namespace {

using testsupport::ProgramResult;
using testsupport::RunAnswers;
using testsupport::TempDir;
using Files = std::vector<std::string>;

// Takes words by value, so the caller's list stays as it was and the extended copy is returned.
// The order is kept, with the words of more after those already there.
std::vector<std::string> Joined(std::vector<std::string> words,
                                const std::vector<std::string>& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// The heights and colour indices of the planet the answers build, row by row
// from the North Pole.
struct Cells {
    std::int32_t width = 0, height = 0;
    std::vector<std::int32_t> heights;
    std::vector<std::int32_t> colours;
    std::int32_t lowest = 0, sea_level = 0, highest = 0;

    // Row-major lookup without a bounds check, so x must be in 0 to width - 1 and y in 0 to height
    // - 1; NormalOf wraps or clamps its neighbours before calling. The casts come before the
    // multiplication, so the index is worked out in std::size_t and not in 32 bits.
    std::int32_t Height(std::int32_t x, std::int32_t y) const {
        return heights[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)];
    }
};

// Runs the planet's own building steps in this process, so that the tests have expected values
// that never passed through a file. Any step that does not end in Done is thrown as
// std::bad_alloc, which fails the test instead of leaving half-filled cells to compare against.
Cells CellsInProcess(const RunAnswers& a) {
    pipeline::Planet planet;
    // The chain stops at the first failing step, and its order matters: the heights are kept
    // before ColourWorldMap runs, because World.Cell is read below as a colour index while the
    // heights come from KeptHeights.
    if (pipeline::BuildHeights(planet, inprocess::PlanetAnswers(a),
                               inprocess::TypeOf(a.ProjectionType)) != world::Result::Done ||
        pipeline::KeepHeights(planet) != world::Result::Done ||
        pipeline::ColourWorldMap(planet) != world::Result::Done)
        throw std::bad_alloc();
    Cells cells;
    cells.width = planet.World.XRange;
    cells.height = planet.World.YRange;
    cells.heights.assign(planet.KeptHeights.begin(), planet.KeptHeights.end());
    // The outer loop goes over the rows, so colours gets the same row-major order that Height
    // assumes and one index serves both vectors.
    for (std::int32_t y = 0; y < cells.height; ++y) {
        for (std::int32_t x = 0; x < cells.width; ++x)
            cells.colours.push_back(planet.World.Cell(x, y));
    }
    // minmax_element returns iterators into heights, and dereferencing them needs at least one
    // cell.
    const auto [lowest, highest] = std::minmax_element(cells.heights.begin(), cells.heights.end());
    cells.lowest = *lowest;
    cells.highest = *highest;
    cells.sea_level = planet.Classify.SeaLevel;
    return cells;
}

// Puts the options of the answers first and those of the test after them. A failing exit status is
// returned rather than checked here, so each caller has to assert it before reading files from
// dir.
ProgramResult RunWith(const TempDir& dir, const RunAnswers& a,
                      const std::vector<std::string>& more) {
    return testsupport::RunWithOptions(dir, Joined(testsupport::OptionWords(a), more));
}

// --- GeoTIFF ---

struct GeoTiffCase {
    const char* name;
    RunAnswers answers;
};

// Every map kind whose rows are equal steps of latitude, odd and even sizes.
constexpr GeoTiffCase GeoTiffs[] = {
    {"Square", {41, 40, 600, 65, 8, 0, 0, 0}},
    {"Stereographic", {42, 33, 500, 50, 8, 0, 0, 6}},
    {"Disc", {43, 31, 700, 65, 8, 0, 1, 3}},
};

// Each test of the suite gets its own directory, its own run of the program and its own cells. A
// failed ASSERT in SetUp keeps the test body from running, so the bodies can open h.tif without
// checking that it exists.
class GeoTiff : public testing::TestWithParam<GeoTiffCase> {
protected:
    void SetUp() override {
        const ProgramResult r = RunWith(dir_, GetParam().answers, {"--heightmap", "h.tif"});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        // Comparing the whole listing also shows that asking for a height map alone writes no
        // picture beside it.
        ASSERT_EQ(dir_.Files(), Files{"h.tif"});
        cells_ = CellsInProcess(GetParam().answers);
    }
    TempDir dir_;
    Cells cells_;
};

TEST_P(GeoTiff, GdalReadsEveryHeightOnLongitudeAndLatitude) {
    const testsupport::GdalRaster raster = testsupport::ReadWithGdal(dir_ / "h.tif");
    EXPECT_EQ(raster.width, cells_.width);
    EXPECT_EQ(raster.height, cells_.height);
    EXPECT_EQ(raster.bands, 1);
    EXPECT_EQ(raster.type, "Float32");
    EXPECT_EQ(raster.epsg, "4326");
    // the corner at (-180, 90), a cell 360 / width by 180 / height degrees
    const std::array<double, 6> transform = {-180.0, 360.0 / cells_.width,  0.0, 90.0,
                                             0.0,    -180.0 / cells_.height};
    // The six numbers are in GDAL's order: west edge, cell width, row rotation, north edge, column
    // rotation, cell height. The height is negative because rows run southwards; a map of 40 rows
    // steps by -180 / 40 = -4.5 degrees.
    for (std::size_t i = 0; i < transform.size(); ++i)
        EXPECT_DOUBLE_EQ(raster.transform[i], transform[i]) << i;
    // The list is compared as a whole, so an additional item, a missing one or another order fails
    // as much as a wrong value does. The numbers are expected as plain decimal text, as
    // std::to_string writes them.
    const std::vector<std::pair<std::string, std::string>> metadata = {
        {"AREA_OR_POINT", "Area"},
        {"MaxHeight", std::to_string(cells_.highest)},
        {"MinHeight", std::to_string(cells_.lowest)},
        {"SeaLevel", std::to_string(cells_.sea_level)}};
    EXPECT_EQ(raster.metadata, metadata);
    // The sizes have to agree before the loop, which indexes both vectors with the same i. The
    // heights are then compared without a tolerance: a float holds whole numbers up to 2^24
    // exactly.
    ASSERT_EQ(raster.values.size(), cells_.heights.size());
    for (std::size_t i = 0; i < raster.values.size(); ++i)
        ASSERT_EQ(raster.values[i], static_cast<float>(cells_.heights[i])) << "cell " << i;
}

// Looks for fixed lines in the text of two separate tools, so it depends on their wording and on
// the fifteen decimals of the origin. On a failure the tool's full output is printed, which shows
// whether the value or just its format differs.
TEST_P(GeoTiff, GdalinfoAndListgeoPlaceItOnWgs84) {
    const std::string info = testsupport::GdalInfo(dir_ / "h.tif");
    EXPECT_NE(info.find("ID[\"EPSG\",4326]"), std::string::npos) << info;
    EXPECT_NE(info.find("Origin = (-180.000000000000000,90.000000000000000)"), std::string::npos)
        << info;
    EXPECT_NE(info.find("Type=Float32"), std::string::npos) << info;
    const std::string keys = testsupport::ListGeo(dir_ / "h.tif");
    for (const char* line : {"GTModelTypeGeoKey (Short,1): ModelTypeGeographic",
                             "GTRasterTypeGeoKey (Short,1): RasterPixelIsArea",
                             "GeographicTypeGeoKey (Short,1): GCS_WGS_84",
                             "GeogAngularUnitsGeoKey (Short,1): Angular_Degree"})
        EXPECT_NE(keys.find(line), std::string::npos) << line << "\n" << keys;
}

INSTANTIATE_TEST_SUITE_P(MapKinds, GeoTiff, testing::ValuesIn(GeoTiffs),
                         testsupport::CaseName<GeoTiffCase>);

// --- texture and normal map ---

// A palette file whose colour i is (5i mod 256, 255 - i, 37i mod 256) for
// its first entries, and what it makes of the built-in palette.
struct OwnPalette {
    // Text and colours are filled by the same loop, so the file given to the program and the
    // palette the test expects agree line by line.
    std::string text = "GIMP Palette\nName: test\n";
    world::Palette colours = world::BuiltInPalette;

    // Entry 7 becomes 35, 248 and 259 mod 256 = 3, written as "35 248 3 colour". Entries from the
    // given count on keep their built-in colours and get no line in the file. The count must stay
    // within the palette, since the index is not checked.
    explicit OwnPalette(int entries) {
        for (int i = 0; i < entries; ++i) {
            const auto index = static_cast<std::size_t>(i);
            colours.Red[index] = 5 * i % 256;
            colours.Green[index] = 255 - i;
            colours.Blue[index] = 37 * i % 256;
            text += std::to_string(colours.Red[index]) + " " +
                    std::to_string(colours.Green[index]) + " " +
                    std::to_string(colours.Blue[index]) + " colour\n";
        }
    }
};

// The RGB of every cell in colours, row by row.
std::vector<std::uint16_t> TextureOf(const Cells& cells, const world::Palette& colours) {
    // Three samples are appended for a cell, so cell n has its red, green and blue at 3n, 3n + 1
    // and 3n + 2. They are 16 bits wide to compare directly with the samples of a DecodedPng,
    // though the values fit in 8.
    std::vector<std::uint16_t> samples;
    for (const std::int32_t index : cells.colours) {
        const auto i = static_cast<std::size_t>(index);
        samples.insert(samples.end(), {static_cast<std::uint16_t>(colours.Red[i]),
                                       static_cast<std::uint16_t>(colours.Green[i]),
                                       static_cast<std::uint16_t>(colours.Blue[i])});
    }
    return samples;
}

// These are EXPECTs, so a mismatch is recorded and the calling test goes on.
void ExpectRgbPng(const testsupport::DecodedPng& png, const Cells& cells) {
    EXPECT_EQ(png.width, cells.width);
    EXPECT_EQ(png.height, cells.height);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_RGB);
}

// Pillow's RGBA of an RGB file: the same samples, each pixel opaque.
void ExpectPillowReadsTheSame(const std::string& path, const std::vector<std::uint16_t>& rgb) {
    const testsupport::ReadImage read = testsupport::ReadWithPillow(path);
    EXPECT_EQ(read.mode, "RGB");
    ASSERT_EQ(read.frames.size(), 1u);
    const std::vector<std::uint8_t>& rgba = read.frames[0].rgba;
    // Three samples of a pixel become four bytes: 6 samples are 2 pixels and 8 bytes. The check
    // comes before the loop because both vectors are indexed by pixel there. A failed ASSERT
    // leaves this helper but not the test that called it.
    ASSERT_EQ(rgba.size(), rgb.size() / 3 * 4);
    for (std::size_t p = 0; p < rgb.size() / 3; ++p) {
        for (std::size_t c = 0; c < 3; ++c) ASSERT_EQ(rgba[4 * p + c], rgb[3 * p + c]) << p;
        ASSERT_EQ(rgba[4 * p + 3], 255) << p;
    }
}

// Projection 2 is a round view, yet the texture is expected to hold the whole world map cell by
// cell, whatever the view.
constexpr RunAnswers Textured{51, 48, 900, 60, 10, 0, 0, 2};

TEST(Texture, IsTheColourOfEveryCellInTheBuiltInPaletteOrOnesOwn) {
    const Cells cells = CellsInProcess(Textured);
    const OwnPalette own(40);  // ice past its end keeps the built-in colours
    TempDir dir;
    // The palette file must be in the directory before the second run, which names it relative to
    // that directory, as it does its output.
    testsupport::WriteFileBytes(dir / "own.gpl", own.text);
    ASSERT_EQ(RunWith(dir, Textured, {"--texture", "t.png"}).exit_status, 0);
    const ProgramResult r =
        RunWith(dir, Textured, {"--texture", "own.png", "--palette", "own.gpl"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    // Both pairs must have the same type for the list to be deduced, which is why the palettes are
    // held by value. The planet is the same in both rounds, so the expected samples differ through
    // the palette alone.
    for (const auto& [file, colours] :
         {std::pair{"t.png", world::BuiltInPalette}, std::pair{"own.png", own.colours}}) {
        const testsupport::DecodedPng png =
            testsupport::DecodePng(testsupport::ReadFileBytes(dir / file));
        ExpectRgbPng(png, cells);
        const std::vector<std::uint16_t> expected = TextureOf(cells, colours);
        // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of samples; the
        // file name tells which run differed.
        EXPECT_TRUE(png.samples == expected) << file;
        ExpectPillowReadsTheSame(dir / file, expected);
    }
}

// round((n + 1) x 127.5) of each component of the unit normal, worked out in
// extended precision from the differences east and north of the cell.
std::array<long double, 3> NormalOf(const Cells& cells, std::int32_t x, std::int32_t y,
                                    long double relief) {
    // Columns wrap round the globe: in a map 80 cells wide, x = 79 has its east neighbour at 0 and
    // x = 0 its west one at 79. The width is added before the remainder because -1 % 80 is -1 in
    // C++.
    const std::int32_t east = (x + 1) % cells.width, west = (x + cells.width - 1) % cells.width;
    // Rows do not wrap, so at the first and the last row the cell itself stands in for the
    // neighbour beyond the pole. The difference there covers one row but is still halved below.
    const std::int32_t north = std::max(y - 1, 0), south = std::min(y + 1, cells.height - 1);
    const long double e = cells.Height(east, y) - cells.Height(west, y);
    const long double n = cells.Height(x, north) - cells.Height(x, south);
    // The normal leans away from rising ground, hence the minus signs, and the halving is for
    // neighbours two cells apart. With relief 1, e = 2 and n = 0 the vector is (-1, 0, 1) and the
    // channels are 37, 128 and 218; flat ground gives 128, 128, 255. The third component is 1, so
    // the length is at least 1 and the division is always defined.
    const std::array<long double, 3> v = {-relief * e / 2, -relief * n / 2, 1};
    const long double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    std::array<long double, 3> channels{};
    for (std::size_t c = 0; c < 3; ++c)
        channels[c] = std::clamp(std::round((v[c] / length + 1) * 127.5L), 0.0L, 255.0L);
    return channels;
}

// The relief is given twice, as the text passed to the program and as the number NormalOf
// calculates with, and the two must be changed together. The fractions used, 0.125 and 12.5, are
// exact in binary, so the conversion of the text adds no error.
struct NormalCase {
    const char* name;
    RunAnswers answers;
    const char* relief;  // --relief, or null for the default, 1
    long double value;
};

constexpr NormalCase Normals[] = {
    {"SquareMapDefaultRelief", {61, 40, 700, 65, 8, 0, 0, 0}, nullptr, 1},
    {"MercatorFlattened", {62, 37, 900, 65, 8, 0, 0, 1}, "0.125", 0.125L},
    {"DiscSteep", {63, 33, 400, 65, 8, 0, 1, 7}, "12.5", 12.5L},
};

class NormalMap : public testing::TestWithParam<NormalCase> {};

TEST_P(NormalMap, HoldsEveryCellsNormalGreenNorthWithinOne) {
    const NormalCase& c = GetParam();
    const Cells cells = CellsInProcess(c.answers);
    TempDir dir;
    std::vector<std::string> more = {"--normal-map", "n.png"};
    // Without a relief the option is left out altogether, so that case tests the program's default
    // and not an explicit 1.
    if (c.relief != nullptr) more = Joined(more, {"--relief", c.relief});
    ASSERT_EQ(RunWith(dir, c.answers, more).exit_status, 0);
    ASSERT_EQ(dir.Files(), Files{"n.png"});
    const testsupport::DecodedPng png =
        testsupport::DecodePng(testsupport::ReadFileBytes(dir / "n.png"));
    ExpectRgbPng(png, cells);
    // Has to hold before the loops, which index the samples by cell and channel.
    ASSERT_EQ(png.samples.size(), 3 * cells.heights.size());
    for (std::int32_t y = 0; y < cells.height; ++y) {
        for (std::int32_t x = 0; x < cells.width; ++x) {
            const std::array<long double, 3> expected = NormalOf(cells, x, y, c.value);
            for (std::size_t k = 0; k < 3; ++k) {
                const std::size_t i =
                    3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(cells.width) +
                         static_cast<std::size_t>(x)) +
                    k;
                // The subtraction is done in long double, so a sample below the expected value
                // gives a negative difference and not a wrapped one. The tolerance of one covers a
                // component near a rounding boundary, such as 127.5, where less precise arithmetic
                // may give 127 instead of 128.
                ASSERT_LE(std::abs(png.samples[i] - expected[k]), 1.0L)
                    << "cell (" << x << ", " << y << ") channel " << k;
            }
        }
    }
    // Pillow is held to the samples libpng read and not to the calculated ones, because those may
    // differ by one while two decoders of the same file may not differ at all.
    ExpectPillowReadsTheSame(dir / "n.png", png.samples);
}

INSTANTIATE_TEST_SUITE_P(Reliefs, NormalMap, testing::ValuesIn(Normals),
                         testsupport::CaseName<NormalCase>);

// --- shading ---

struct ShadeCase {
    const char* name;
    RunAnswers answers;  // a Square map, unturned: its picture shows each cell in place
    // The same text goes to the program's --relief and to gdaldem, so both exaggerate the heights
    // equally.
    const char* relief;
};

constexpr ShadeCase Shades[] = {
    {"DefaultRelief", {71, 48, 1200, 65, 8, 0, 0, 0}, "1"},
    {"Exaggerated", {72, 40, 500, 50, 20, 0, 0, 0}, "7.5"},
    {"Gentle", {73, 41, 2000, 65, 8, 0, 1, 0}, "0.3"},
};

class Shading : public testing::TestWithParam<ShadeCase> {};

// The texture and the Square picture lit by the hillshade that gdaldem
// gives the same heights, within 2 a channel away from the map's edges.
TEST_P(Shading, LightsEachCellAsGdaldemsHillshade) {
    const ShadeCase& c = GetParam();
    const Cells cells = CellsInProcess(c.answers);
    TempDir dir;
    // One run writes both files, so the texture and the picture can be compared exactly with each
    // other before either is compared with gdaldem.
    const ProgramResult r = RunWith(
        dir, c.answers, {"--shade", "--relief", c.relief, "--texture", "t.png", "-o", "p.png"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::vector<std::uint8_t> shades =
        testsupport::GdaldemHillshade(cells.heights, cells.width, cells.height, c.relief);
    const testsupport::DecodedPng texture =
        testsupport::DecodePng(testsupport::ReadFileBytes(dir / "t.png"));
    const testsupport::DecodedPng picture =
        testsupport::DecodePng(testsupport::ReadFileBytes(dir / "p.png"));
    ExpectRgbPng(texture, cells);
    EXPECT_EQ(picture.colour_type, PNG_COLOR_TYPE_RGB_ALPHA);
    // The unshaded colours are worked out from the cells because the texture file of this run is
    // already shaded.
    const std::vector<std::uint16_t> flat = TextureOf(cells, world::BuiltInPalette);
    int compared = 0;
    for (std::int32_t y = 0; y < cells.height; ++y) {
        for (std::int32_t x = 0; x < cells.width; ++x) {
            const std::size_t cell =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(cells.width) +
                static_cast<std::size_t>(x);
            // The map is neither turned nor projected away from its grid, so a cell has the same
            // index in both files, with four samples a pixel in the picture and three in the
            // texture. This check comes before the edge cells are skipped and so covers them too.
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_EQ(picture.samples[4 * cell + k], texture.samples[3 * cell + k]);
            }
            EXPECT_EQ(picture.samples[4 * cell + 3], 255) << "the map has no background";
            // Cells on the border lack some of the eight neighbours in the plain grid that gdaldem
            // gets, so its shade is not used for them.
            if (x == 0 || y == 0 || x == cells.width - 1 || y == cells.height - 1) continue;
            // gdaldem's byte is 1 + 254 s, 1 in full shadow
            ASSERT_GE(shades[cell], 1);
            // A byte of 128 gives s = 127 / 254 = 0.5 and a factor of 0.25 + 0.375 = 0.625, which
            // turns a channel of 200 into 125; a byte of 1 leaves a quarter, 50. One step of the
            // byte moves a channel by about 0.75 at the most, which the tolerance of 2 has to
            // absorb along with rounding.
            const double s = (shades[cell] - 1) / 254.0;
            for (std::size_t k = 0; k < 3; ++k) {
                const double expected = flat[3 * cell + k] * (0.25 + 0.75 * s);
                ASSERT_LE(std::abs(texture.samples[3 * cell + k] - expected), 2.0)
                    << "cell (" << x << ", " << y << ") channel " << k << ", gdaldem "
                    << int{shades[cell]};
            }
            ++compared;
        }
    }
    // Shows that the inner cells were really compared, since a loop that skipped too much would
    // otherwise pass.
    EXPECT_EQ(compared, (cells.width - 2) * (cells.height - 2));
}

INSTANTIATE_TEST_SUITE_P(Reliefs, Shading, testing::ValuesIn(Shades),
                         testsupport::CaseName<ShadeCase>);

// A round view: the background stays transparent, and every pixel of the
// disc is its unshaded colour dimmed to between a quarter and all of it.
TEST(ShadedPicture, KeepsTheBackgroundTransparentAndDimsTheDisc) {
    constexpr RunAnswers globe{81, 64, 1500, 65, 8, 30, 0, 2};
    TempDir dir;
    // The two runs differ in --shade alone, so the flat picture supplies the unshaded colour for
    // each pixel of the shaded one.
    ASSERT_EQ(RunWith(dir, globe, {"--shade", "-o", "shaded.png"}).exit_status, 0);
    ASSERT_EQ(RunWith(dir, globe, {"-o", "flat.png"}).exit_status, 0);
    const testsupport::DecodedPng shaded =
        testsupport::DecodePng(testsupport::ReadFileBytes(dir / "shaded.png"));
    const testsupport::DecodedPng flat =
        testsupport::DecodePng(testsupport::ReadFileBytes(dir / "flat.png"));
    ASSERT_EQ(shaded.colour_type, PNG_COLOR_TYPE_RGB_ALPHA);
    ASSERT_EQ(flat.colour_type, PNG_COLOR_TYPE_PALETTE);
    // The flat picture has one palette index a pixel and the shaded one four channels, which is
    // what lets p and 4p address the same pixel below.
    ASSERT_EQ(shaded.samples.size(), 4 * flat.samples.size());
    int background = 0, dimmed = 0;
    for (std::size_t p = 0; p < flat.samples.size(); ++p) {
        const std::array<std::uint8_t, 3>& colour = flat.palette[flat.samples[p]];
        // Index 0 is the background. Its alpha alone is checked, as the colour under a fully
        // transparent pixel does not show.
        if (flat.samples[p] == 0) {
            EXPECT_EQ(shaded.samples[4 * p + 3], 0) << p;
            ++background;
            continue;
        }
        EXPECT_EQ(shaded.samples[4 * p + 3], 255) << p;
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_LE(shaded.samples[4 * p + k], colour[k]) << p;
            // The added 1 allows for rounding down: a quarter of 201 is 50.25, and a sample of 50
            // passes as 51. The count below is of channels, not pixels, and takes those more than
            // 2 darker than before, so rounding alone cannot raise it.
            EXPECT_GE(shaded.samples[4 * p + k] + 1, 0.25 * colour[k]) << p;
            if (shaded.samples[4 * p + k] + 2 < colour[k]) ++dimmed;
        }
    }
    // Both counts must be above zero, because an unshaded picture or one without background would
    // satisfy the limits in the loop.
    EXPECT_GT(background, 0);
    EXPECT_GT(dimmed, 0);
    const testsupport::ReadImage read = testsupport::ReadWithPillow(dir / "shaded.png");
    EXPECT_EQ(read.mode, "RGBA");
    ASSERT_EQ(read.frames.size(), 1u);
    // The form with four iterators compares the lengths as well, and it lets the 8-bit samples of
    // Pillow be compared with the 16-bit ones.
    EXPECT_TRUE(std::equal(read.frames[0].rgba.begin(), read.frames[0].rgba.end(),
                           shaded.samples.begin(), shaded.samples.end()));
}

// --- palettes in pictures ---

// The GIF, the animation and the PNG picture take the palette's colours;
// their pixels are the indices of the run without it.
TEST(Palette, ColoursEveryPictureAndLeavesItsPixels) {
    constexpr RunAnswers planet{91, 40, 600, 65, 8, 0, 0, 4};
    const OwnPalette own(49);
    TempDir dir;
    testsupport::WriteFileBytes(dir / "own.gpl", own.text);
    // The runs differ in the ending of the file name alone, and the two files are decoded below as
    // a GIF and a PNG.
    for (const char* file : {"own.gif", "own.png"})
        ASSERT_EQ(RunWith(dir, planet, {"--palette", "own.gpl", "-o", file}).exit_status, 0)
            << file;
    ASSERT_EQ(RunWith(dir, planet, {"--palette", "own.gpl", "--frames", "3", "-o", "turning.gif"})
                  .exit_status,
              0);
    ASSERT_EQ(RunWith(dir, planet, {"-o", "built-in.png"}).exit_status, 0);
    const testsupport::DecodedPng png =
        testsupport::DecodePng(testsupport::ReadFileBytes(dir / "own.png"));
    const testsupport::DecodedPng built_in =
        testsupport::DecodePng(testsupport::ReadFileBytes(dir / "built-in.png"));
    EXPECT_TRUE(png.samples == built_in.samples);
    // A single alpha value is enough, because PNG treats palette entries beyond the end of the
    // transparency list as opaque.
    ASSERT_EQ(png.alpha, std::vector<std::uint8_t>{0}) << "index 0 stays transparent";
    for (std::size_t i = 0; i < world::PaletteSize; ++i) {
        const std::array<std::uint8_t, 3> expected = {
            static_cast<std::uint8_t>(own.colours.Red[i]),
            static_cast<std::uint8_t>(own.colours.Green[i]),
            static_cast<std::uint8_t>(own.colours.Blue[i])};
        EXPECT_EQ(png.palette[i], expected) << i;
    }
    // The indices are narrowed to bytes, the form in which the GIF decoder's pixels are compared.
    // They come from the run with the built-in palette, so equal pixels show that the palette
    // option changed colours and nothing else.
    const std::vector<std::uint8_t> indices(built_in.samples.begin(), built_in.samples.end());
    const testsupport::DecodedGif gif = testsupport::DecodeGifFile(dir / "own.gif");
    const testsupport::DecodedAnimation turning =
        testsupport::DecodeGifFrames(testsupport::ReadFileBytes(dir / "turning.gif"));
    ASSERT_EQ(gif.colours.size(), world::PaletteSize);
    // The PNG's palette was checked entry by entry above, so it can serve as the reference for
    // both GIFs.
    EXPECT_EQ(gif.colours, png.palette);
    EXPECT_EQ(turning.colours, png.palette);
    EXPECT_TRUE(gif.pixels == indices);
    ASSERT_EQ(turning.frames.size(), 3u);
    // The first frame has to equal the still picture; for the later frames the test checks just
    // that they are there.
    EXPECT_TRUE(turning.frames[0].pixels == indices);
}

}  // namespace
