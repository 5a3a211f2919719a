// The option parser: answers, lists and ranges, patterns and usage errors.
#include "cli/options.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/file_names.hpp"
#include "support/test_cases.hpp"
#include "world/palette.hpp"

namespace {

// The projections numbered so in the dialogue's menu.
std::vector<world::ProjectionType> Types(std::initializer_list<std::int32_t> numbers) {
    std::vector<world::ProjectionType> types;
    for (const std::int32_t p : numbers) types.push_back(world::ProjectionType{p});
    return types;
}

using testsupport::CaseName;

// Runs the parser on the words as main would get them: program name first, then the given words,
// then a null pointer that argc does not count. The strings and argv are gone when this returns,
// so what a test reads from the result must not point into them.
cli::Parsed Parse(const std::vector<std::string>& given) {
    std::vector<std::string> words{"brenmoor"};
    words.insert(words.end(), given.begin(), given.end());
    std::vector<char*> argv;
    // Pointers are taken only once words is complete; a later insertion could move the strings and
    // leave argv dangling. Each points at writable storage, as argv is an array of char*, not
    // const char*.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return cli::ParseCommandLine(static_cast<int>(words.size()), argv.data());
}

TEST(ParseCommandLine, AnswersNotGivenTakeTheDefaults) {
    const cli::Parsed parsed = Parse({"--seed", "5"});
    ASSERT_EQ(parsed.Do, cli::Action::Run) << parsed.Error;
    const cli::Options& o = parsed.Given;
    EXPECT_EQ(o.Planet.MapHeight, 256);
    EXPECT_EQ(o.Planet.Iterations, 2000);
    EXPECT_EQ(o.Planet.WaterPercentage, 65);
    EXPECT_EQ(o.Planet.IceCapPercentage, 8);
    EXPECT_EQ(o.Planet.ColorMode, 0);
    EXPECT_EQ(o.Rotation, 0);
    EXPECT_EQ(o.Projections, Types({0}));
    EXPECT_EQ(o.Output, "planet.gif");
    ASSERT_EQ(o.Seeds.size(), 1u);
    // A single number is stored as a range that begins and ends with it, so 5 becomes 5 to 5.
    EXPECT_EQ(o.Seeds[0].First, 5);
    EXPECT_EQ(o.Seeds[0].Last, 5);
}

TEST(ParseCommandLine, EveryAnswerHasItsOption) {
    // A value may follow an equals sign, as in --height=100, or be the next word. The projection
    // is given by name here and must come out as number 8.
    const cli::Parsed parsed =
        Parse({"--height=100", "--iterations", "300", "--water", "40", "--ice", "0",
               "--rotation", "360", "--color-mode", "1", "--projection", "gnomic-sp", "-o", "x.gif"});
    ASSERT_EQ(parsed.Do, cli::Action::Run) << parsed.Error;
    const cli::Options& o = parsed.Given;
    EXPECT_EQ(o.Planet.MapHeight, 100);
    EXPECT_EQ(o.Planet.Iterations, 300);
    EXPECT_EQ(o.Planet.WaterPercentage, 40);
    EXPECT_EQ(o.Planet.IceCapPercentage, 0);
    EXPECT_EQ(o.Rotation, 360);
    EXPECT_EQ(o.Planet.ColorMode, 1);
    EXPECT_EQ(o.Projections, Types({8}));
    EXPECT_EQ(o.Output, "x.gif");
    EXPECT_TRUE(o.Seeds.empty());  // from the clock
}

// The options take planets beyond the dialogue's 512 rows and 5000 cuts.
TEST(ParseCommandLine, TakesTheLargestPlanets) {
    // Both values are the very top of their ranges; 4097 and 32768 are refused among the usage
    // cases below. A changed limit has to be changed in both places.
    const cli::Parsed parsed = Parse({"--height", "4096", "--iterations", "32767"});
    ASSERT_EQ(parsed.Do, cli::Action::Run) << parsed.Error;
    EXPECT_EQ(parsed.Given.Planet.MapHeight, 4096);
    EXPECT_EQ(parsed.Given.Planet.Iterations, 32767);
}

TEST(ParseCommandLine, SeedListsAndRangesAndProjectionListsMakeBatches) {
    const cli::Parsed parsed = Parse({"--seed", "1-100,7,2147483647", "--projection",
                                      "0,spherical,8", "-o", "p-%s-%p.gif"});
    ASSERT_EQ(parsed.Do, cli::Action::Run) << parsed.Error;
    // 1-100 gives 100 seeds, then 7 and 2147483647 add two. 7 counts again although the range
    // holds it, since repeated seeds are not merged: 102 seeds times 3 projections is 306 runs.
    EXPECT_EQ(cli::RunCount(parsed.Given), 102 * 3);
    EXPECT_EQ(parsed.Given.Projections, Types({0, 2, 8}));
    const cli::Parsed all = Parse({"--seed", "4", "--projection", "all", "-o", "%p.gif"});
    ASSERT_EQ(all.Do, cli::Action::Run) << all.Error;
    EXPECT_EQ(all.Given.Projections.size(), 9u);
}

TEST(ParseCommandLine, ThreadsAndQuietAreTakenAndDefaultToEveryCoreAndTheLine) {
    const cli::Parsed defaults = Parse({"--seed", "1"});
    // Zero can only come from the default: --threads 0 is refused, the range being 1 to 256.
    EXPECT_EQ(defaults.Given.Threads, 0);  // one per core, found when the run starts
    EXPECT_FALSE(defaults.Given.Quiet);
    const cli::Parsed given = Parse({"--threads", "3", "-q"});
    ASSERT_EQ(given.Do, cli::Action::Run) << given.Error;
    EXPECT_EQ(given.Given.Threads, 3);
    EXPECT_TRUE(given.Given.Quiet);
    EXPECT_EQ(Parse({"--threads=256", "--quiet"}).Given.Threads, 256);
}

TEST(ParseCommandLine, FramesDelayAndHeightmapInAnyOrder) {
    // --delay comes before the --frames it depends on, so the parser can only judge the pair once
    // it has read further. 360 is also the most frames allowed, and 2 the shortest delay.
    const cli::Parsed parsed =
        Parse({"--delay", "2", "--heightmap", "h.pgm", "--frames", "360", "-o", "globe.gif"});
    ASSERT_EQ(parsed.Do, cli::Action::Run) << parsed.Error;
    EXPECT_EQ(parsed.Given.Frames, 360);
    EXPECT_EQ(parsed.Given.Delay, 2);
    EXPECT_EQ(parsed.Given.Heightmap, "h.pgm");
    // -o asks for the picture as well as the heightmap. Without it the same command line would be
    // refused, as frames need a picture.
    EXPECT_TRUE(cli::WantsPictures(parsed.Given));
    const cli::Parsed animation = Parse({"--frames", "2"});
    ASSERT_EQ(animation.Do, cli::Action::Run) << animation.Error;
    EXPECT_EQ(animation.Given.Delay, 8);
}

TEST(ParseCommandLine, HeightmapAloneAsksForNoPicture) {
    // The default picture is written only when nothing else is asked for: a heightmap without -o
    // leaves WantsPictures false.
    const cli::Parsed parsed = Parse({"--heightmap", "h.png"});
    ASSERT_EQ(parsed.Do, cli::Action::Run) << parsed.Error;
    EXPECT_FALSE(cli::WantsPictures(parsed.Given));
    // projections of one map share its heightmap, which needs no %p
    const cli::Parsed shared = Parse({"--seed", "1-3", "--projection", "spherical,gnomic-np",
                                      "--heightmap", "h-%s.png"});
    // Three seeds make three maps, hence the %s. Spherical and gnomic-np read the same map, so one
    // heightmap per seed serves both; square and spherical differ in shape, and the usage cases
    // demand %p for them.
    ASSERT_EQ(shared.Do, cli::Action::Run) << shared.Error;
    EXPECT_FALSE(cli::WantsPictures(shared.Given));
}

TEST(ParseCommandLine, FilesOfTheMapTakeTheirOptionsAndDefaults) {
    const cli::Parsed defaults = Parse({"--seed", "1"});
    EXPECT_EQ(defaults.Given.Scale, world::HeightmapScale::Full);
    EXPECT_EQ(defaults.Given.Relief, 1.0);
    EXPECT_FALSE(defaults.Given.Shade);
    EXPECT_EQ(world::PackedOf(defaults.Given.Colours), world::PackedRgb);
    const cli::Parsed parsed =
        Parse({"--heightmap", "h.r16", "--heightmap-scale", "steps", "--texture", "t.png",
               "--normal-map=n.png", "--relief", "0.25", "--shade"});
    ASSERT_EQ(parsed.Do, cli::Action::Run) << parsed.Error;
    const cli::Options& o = parsed.Given;
    EXPECT_EQ(o.Heightmap, "h.r16");
    EXPECT_EQ(o.Scale, world::HeightmapScale::Steps);
    EXPECT_EQ(o.Texture, "t.png");
    EXPECT_EQ(o.NormalMap, "n.png");
    EXPECT_EQ(o.Relief, 0.25);
    // Shading is taken here although the default picture name is a GIF, because no picture is
    // wanted. With -o planet.gif written out it is refused, so the parser has to tell a name given
    // from the same name left as the default.
    EXPECT_TRUE(o.Shade);
    // the files of the map alone, shaded without a picture
    EXPECT_FALSE(cli::WantsPictures(o));
    // the ends of the relief's range; a GeoTIFF of a map in steps of latitude
    EXPECT_EQ(Parse({"--relief", "1000"}).Given.Relief, 1000.0);
    // The range is open at zero: 1e-300 is accepted, 0 is not. The exact comparison expects the
    // parser to turn the text into the same double as the compiler does.
    EXPECT_EQ(Parse({"--relief", "1e-300"}).Given.Relief, 1e-300);
    // Projections 0, 2 and 5 leave out 1, mercator, which has no GeoTIFF. Their maps differ in
    // shape, so the name carries %p.
    EXPECT_EQ(Parse({"--projection", "0,2,5", "--heightmap", "h-%p.tif"}).Do, cli::Action::Run);
}

TEST(ParseCommandLine, TheMeshTakesItsNameDetailAndTheRelief) {
    const cli::Parsed defaults = Parse({"--mesh", "m.glb"});
    ASSERT_EQ(defaults.Do, cli::Action::Run) << defaults.Error;
    EXPECT_EQ(defaults.Given.Mesh, "m.glb");
    EXPECT_EQ(defaults.Given.MeshDetail, 128);
    EXPECT_FALSE(cli::WantsPictures(defaults.Given));
    // the ends of the detail's range, the ending in any case, every map kind but Mercator's
    EXPECT_EQ(Parse({"--mesh", "m.glb", "--mesh-detail", "2"}).Given.MeshDetail, 2);
    EXPECT_EQ(Parse({"--mesh", "M.GLB", "--mesh-detail", "1024", "--relief", "7.5"}).Given.MeshDetail,
              1024);
    EXPECT_EQ(Parse({"--projection", "0,2,5", "--mesh", "m-%p.glb"}).Do, cli::Action::Run);
}

// A palette file of the entries given, each line as written.
class PaletteFile {
public:
    // A name of the test's own: ctest runs the cases side by side.
    explicit PaletteFile(const std::string& text)
        : path_(testing::TempDir() + "palette-" + std::to_string(getpid()) + ".gpl") {
        // Binary mode keeps the line ends as given, so a \r\n in the text reaches the parser
        // unchanged. The name depends on the process alone, so a second PaletteFile in the same
        // process would overwrite the first: keep one alive at a time.
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    // The file goes with the object, which therefore has to outlive the Parse call that reads it.
    ~PaletteFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(ParseCommandLine, PaletteReplacesTheFirstColoursAndKeepsTheRest) {
    // The text mixes what a palette may hold: a \r\n line end, header fields, a comment, an empty
    // line, leading spaces, a tab between values and a colour name after them. Only the last two
    // lines are entries, so they become colours 0 and 1.
    const PaletteFile file(
        "GIMP Palette\r\nName: two\nColumns: 4\n# a comment\n\n  1 2 3 first\n255\t0 254\n");
    const cli::Parsed parsed = Parse({"--palette", file.path()});
    ASSERT_EQ(parsed.Do, cli::Action::Run) << parsed.Error;
    const world::Palette& colours = parsed.Given.Colours;
    EXPECT_EQ(colours.Red[0], 1);
    EXPECT_EQ(colours.Green[0], 2);
    EXPECT_EQ(colours.Blue[0], 3);
    EXPECT_EQ(colours.Red[1], 255);
    EXPECT_EQ(colours.Green[1], 0);
    EXPECT_EQ(colours.Blue[1], 254);
    for (std::size_t i = 2; i < world::PaletteSize; ++i) {
        EXPECT_EQ(colours.Red[i], world::Red[i]) << i;
        EXPECT_EQ(colours.Green[i], world::Green[i]) << i;
        EXPECT_EQ(colours.Blue[i], world::Blue[i]) << i;
    }
}

struct PaletteCase {
    const char* name;
    std::string text;
    const char* error;  // after "--palette: FILE:"
};

// 256 entries of grey, each value its index.
std::string Greys(int count) {
    std::string text = "GIMP Palette\n";
    for (int i = 0; i < count; ++i) {
        const std::string v = std::to_string(i % 256);
        text += v + " " + v + " " + v + "\n";
    }
    return text;
}

const PaletteCase PaletteCases[] = {
    {"Empty", "", "1: the first line is not 'GIMP Palette'"},
    {"WrongHeader", "GIMP palette\n0 0 0\n", "1: the first line is not 'GIMP Palette'"},
    {"ValueAbove255", "GIMP Palette\n0 0 0\n10 256 0 too bright\n",
     "3: 256 is out of range (0 to 255)"},
    {"NegativeValue", "GIMP Palette\n#\n-1 0 0\n", "3: -1 is out of range (0 to 255)"},
    {"TwoValues", "GIMP Palette\n1 2\n",
     "2: expected red, green and blue, three whole numbers, not ''"},
    {"NotANumber", "GIMP Palette\nName: x\nred 0 0\n",
     "3: expected red, green and blue, three whole numbers, not 'red'"},
    {"DecimalValue", "GIMP Palette\n1.5 0 0\n",
     "2: expected red, green and blue, three whole numbers, not '1.5'"},
    {"NameAfterTheColours", "GIMP Palette\n1 2 3\nName: late\n",
     "3: expected red, green and blue, three whole numbers, not 'Name:'"},
    {"MoreThan256", Greys(257), "258: more than 256 colours"},
};

class BadPalette : public testing::TestWithParam<PaletteCase> {};

TEST_P(BadPalette, IsAUsageErrorNamingTheFileAndLine) {
    const PaletteFile file(GetParam().text);
    const cli::Parsed parsed = Parse({"--palette", file.path()});
    EXPECT_EQ(parsed.Do, cli::Action::UsageError);
    EXPECT_EQ(parsed.Error, "--palette: " + file.path() + ":" + GetParam().error);
}

// The names become part of the test names, so gtest needs them unique within the suite and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, BadPalette, testing::ValuesIn(PaletteCases), CaseName<PaletteCase>);

TEST(ParseCommandLine, PalettesOfEveryLengthUpTo256AreTaken) {
    for (const int count : {0, 1, 255, 256}) {
        const PaletteFile file(Greys(count));
        const cli::Parsed parsed = Parse({"--palette", file.path()});
        ASSERT_EQ(parsed.Do, cli::Action::Run) << count << ": " << parsed.Error;
        // Entry count - 1 holds the grey of its own index, so 256 entries end with blue 255. With
        // count 0 the index would be -1, turned into a huge std::size_t, so the check is left out.
        if (count > 0) {
            EXPECT_EQ(parsed.Given.Colours.Blue[static_cast<std::size_t>(count - 1)], count - 1);
        }
    }
    const cli::Parsed missing = Parse({"--palette", "/nonexistent/p.gpl"});
    EXPECT_EQ(missing.Error,
              "--palette: cannot read /nonexistent/p.gpl: No such file or directory");
}

TEST(ParseCommandLine, HelpAndVersionWinOverTheRest) {
    // Help wins even over the unknown option that follows it, which alone would be a usage error.
    EXPECT_EQ(Parse({"--seed", "1", "-h", "--bogus"}).Do, cli::Action::Help);
    EXPECT_EQ(Parse({"--help"}).Do, cli::Action::Help);
    EXPECT_EQ(Parse({"--version"}).Do, cli::Action::Version);
}

TEST(ParseCommandLine, ParsesAfreshOnEveryCall) {
    // A refused call comes first: anything left over from it, such as a position in argv or the
    // error, would spoil the second. Tests that call Parse several times in one process rely on
    // this.
    EXPECT_EQ(Parse({"--bogus"}).Do, cli::Action::UsageError);
    const cli::Parsed parsed = Parse({"--water", "10"});
    ASSERT_EQ(parsed.Do, cli::Action::Run) << parsed.Error;
    EXPECT_EQ(parsed.Given.Planet.WaterPercentage, 10);
}

// One faulty command line and the whole message it must give. UsageCases spells out its size, so a
// case added or removed changes the number too: too small does not compile, and too large leaves
// empty cases at the end whose name is null.
struct UsageCase {
    const char* name;
    std::vector<std::string> words;
    const char* error;  // the reason printed after "brenmoor: "
};

// Each names the option at fault.
const std::array<UsageCase, 54> UsageCases{{
    {"UnknownOption", {"--bogus"}, "unknown option '--bogus'"},
    {"UnknownShortOption", {"-x"}, "unknown option '-x'"},
    {"MissingValue", {"--seed"}, "option '--seed' needs a value"},
    {"MissingOutputName", {"-o"}, "option '-o' needs a value"},
    {"NotANumber", {"--height", "ten"}, "--height: not a whole number: 'ten'"},
    {"TrailingCharacters", {"--water", "50%"}, "--water: not a whole number: '50%'"},
    {"HeightTooLarge", {"--height", "4097"}, "--height: 4097 is out of range (1 to 4096)"},
    {"IterationsTooMany", {"--iterations", "32768"},
     "--iterations: 32768 is out of range (1 to 32767)"},
    {"NoThreads", {"--threads", "0"}, "--threads: 0 is out of range (1 to 256)"},
    {"ThreadsNotANumber", {"--threads", "all"}, "--threads: not a whole number: 'all'"},
    {"HugeNumber", {"--iterations", "99999999999999999999"},
     "--iterations: 99999999999999999999 is out of range (1 to 32767)"},
    {"NegativeSeed", {"--seed", "-1"}, "--seed: -1 is out of range (0 to 2147483647)"},
    {"BackwardRange", {"--seed", "9-3"}, "--seed: the range 9-3 runs backwards"},
    {"EmptyListItem", {"--seed", "1,,2"}, "--seed: not a whole number: ''"},
    {"UnknownProjectionName", {"--projection", "globe"}, "--projection: unknown projection 'globe'"},
    {"ProjectionNumberTooLarge", {"--projection", "9"}, "--projection: 9 is out of range (0 to 8)"},
    {"OperandLeftOver", {"--seed", "1", "planet"}, "unexpected argument 'planet'"},
    {"BatchWithoutPattern", {"--seed", "1-2", "-o", "same.gif"},
     "--output: several seeds need %s in the file name pattern"},
    {"ProjectionsToStandardOutput", {"--projection", "0,1", "-o", "-"},
     "--output: several projections need a file name pattern with %p"},
    {"SeedsToStandardOutput", {"--seed", "1-2", "-o", "-"},
     "--output: several seeds need a file name pattern with %s"},
    {"BatchToStandardOutput", {"--seed", "1-2", "--projection", "0,1", "-o", "-"},
     "--output: more than one run needs a file name pattern with %s and %p"},
    {"SeedRangeWithoutItsEnd", {"--seed", "5-"}, "--seed: '5-' is not a seed or a range of seeds"},
    {"SeedRangeOfAWord", {"--seed", "3,1-x"}, "--seed: '1-x' is not a seed or a range of seeds"},
    {"AmbiguousAbbreviation", {"--hei", "5"},
     "option '--hei' is ambiguous; possibilities: --height --heightmap --heightmap-scale"},
    {"AmbiguousAbbreviationWithItsValue", {"--i=5"},
     "option '--i' is ambiguous; possibilities: --iterations --ice"},
    {"FramesWithoutAPicture", {"--frames", "3", "--heightmap", "h.png"},
     "--frames: only a picture (-o) has frames, not the files of the map alone"},
    {"OneFrame", {"--frames", "1"}, "--frames: 1 is out of range (2 to 360)"},
    {"MoreFramesThanDegrees", {"--frames", "361"}, "--frames: 361 is out of range (2 to 360)"},
    {"DelayOfOneHundredth", {"--frames", "3", "--delay", "1"},
     "--delay: 1 is out of range (2 to 65535)"},
    {"DelayWithoutFrames", {"--delay", "10"}, "--delay: only an animation (--frames) has a delay"},
    {"AnimationAsPng", {"--frames", "3", "-o", "globe.png"},
     "--frames: an animation is written as a GIF, not as 'globe.png'"},
    {"UnknownHeightmapEnding", {"--heightmap", "h.jpg"},
     "--heightmap: 'h.jpg' ends in none of .png, .pgm, .r16, .raw, .tif"},
    {"HeightmapsOfSeveralSeeds", {"--seed", "1-2", "--heightmap", "h.png", "-o", "%s.gif"},
     "--heightmap: several seeds need %s in the file name pattern"},
    {"HeightmapsOfSeveralMapKinds", {"--projection", "0,2", "--heightmap", "h.pgm", "-o", "%p.gif"},
     "--heightmap: projections with maps of different shapes need %p in the file name pattern"},
    {"UnknownScale", {"--heightmap-scale", "linear"},
     "--heightmap-scale: 'linear' is neither full nor steps"},
    {"ReliefZero", {"--relief", "0"}, "--relief: 0 is out of range (above 0, at most 1000)"},
    {"ReliefBelowZero", {"--relief", "-1"}, "--relief: -1 is out of range (above 0, at most 1000)"},
    {"ReliefPastTheTop", {"--relief", "1000.001"},
     "--relief: 1000.001 is out of range (above 0, at most 1000)"},
    {"ReliefNotANumber", {"--relief", "abc"}, "--relief: not a decimal number: 'abc'"},
    {"ReliefTrailingCharacters", {"--relief", "2x"}, "--relief: not a decimal number: '2x'"},
    {"ReliefNotFinite", {"--relief", "inf"}, "--relief: not a decimal number: 'inf'"},
    {"ShadedGif", {"--shade", "-o", "p.gif"},
     "--shade: a GIF is not shaded: name a PNG picture with -o NAME.png"},
    {"ShadedDefaultGif", {"--shade", "--texture", "t.png", "-o", "planet.gif"},
     "--shade: a GIF is not shaded: name a PNG picture with -o NAME.png"},
    {"GeoTiffOfMercator", {"--projection", "mercator", "--heightmap", "h.tif"},
     "--heightmap: the mercator map's rows are not equal steps of latitude, so it has no GeoTIFF; "
     "these have: square, spherical, orthographic-np, orthographic-sp, stereographic-np, "
     "stereographic-sp, gnomic-np, gnomic-sp"},
    {"TextureAsGif", {"--texture", "t.gif"}, "--texture: 't.gif' does not end in .png"},
    {"NormalMapAsJpeg", {"--normal-map", "n.jpg"}, "--normal-map: 'n.jpg' does not end in .png"},
    {"TexturesOfSeveralSeeds", {"--seed", "1-2", "--texture", "t.png"},
     "--texture: several seeds need %s in the file name pattern"},
    {"NormalMapsOfSeveralMapKinds", {"--projection", "0,1", "--normal-map", "n.png"},
     "--normal-map: projections with maps of different shapes need %p in the file name pattern"},
    {"MeshDetailOne", {"--mesh", "m.glb", "--mesh-detail", "1"},
     "--mesh-detail: 1 is out of range (2 to 1024)"},
    {"MeshDetailPastTheTop", {"--mesh", "m.glb", "--mesh-detail", "1025"},
     "--mesh-detail: 1025 is out of range (2 to 1024)"},
    {"MeshDetailNotANumber", {"--mesh-detail", "fine"}, "--mesh-detail: not a whole number: 'fine'"},
    {"MeshAsGltfText", {"--mesh", "m.gltf"}, "--mesh: 'm.gltf' does not end in .glb"},
    {"MeshOfMercator", {"--projection", "square,mercator", "--mesh", "m-%p.glb"},
     "--mesh: the mercator map's rows are not equal steps of latitude, so it has no mesh; "
     "these have: square, spherical, orthographic-np, orthographic-sp, stereographic-np, "
     "stereographic-sp, gnomic-np, gnomic-sp"},
    {"MeshesOfSeveralSeeds", {"--seed", "1-2", "--mesh", "m.glb"},
     "--mesh: several seeds need %s in the file name pattern"},
}};

class UsageError : public testing::TestWithParam<UsageCase> {};

// The message is compared in full, with numbers quoted as typed: 99999999999999999999 fits no
// 64-bit integer and still appears digit for digit. In NegativeSeed, -1 is taken as the value of
// --seed and refused by range, not read as an option.
TEST_P(UsageError, NamesTheOption) {
    const cli::Parsed parsed = Parse(GetParam().words);
    EXPECT_EQ(parsed.Do, cli::Action::UsageError);
    // TexturesOfSeveralSeeds expects no complaint about --output although planet.gif lacks %s: no
    // picture is wanted, so its name does not matter. MeshDetailNotANumber shows that a detail is
    // checked even without --mesh.
    EXPECT_EQ(parsed.Error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, UsageError, testing::ValuesIn(UsageCases), CaseName<UsageCase>);

// One name for -o and the picture format it must select; where no format is set, the name must be
// refused.
struct FormatCase {
    const char* name;
    // A name without an ending, an unfamiliar one such as .dat, and even - fall back to GIF.
    // Endings of picture formats that are not written, such as .jpg or .webp, are refused instead
    // of being given GIF data.
    const char* output;
    std::optional<driver::FileFormat> format;  // none: a usage error
};

// The picture's format from the ending of -o, in any case.
const FormatCase FormatCases[] = {
    {"Gif", "x.gif", driver::FileFormat::Gif},
    {"NoEnding", "planet", driver::FileFormat::Gif},
    {"AnyOtherEnding", "x.dat", driver::FileFormat::Gif},
    {"StandardOutput", "-", driver::FileFormat::Gif},
    {"Png", "x.png", driver::FileFormat::Png},
    {"PngInCapitals", "x.PNG", driver::FileFormat::Png},
    {"PngMixedCase", "dir.d/x.Png", driver::FileFormat::Png},
    {"Jpeg", "x.jpg", std::nullopt},
    {"JpegLong", "x.jpeg", std::nullopt},
    {"JpegInCapitals", "x.JPG", std::nullopt},
    {"Bitmap", "x.bmp", std::nullopt},
    {"Tiff", "x.tif", std::nullopt},
    {"WebP", "p-%s.webp", std::nullopt},
};

class PictureFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(PictureFormat, FollowsTheEndingOrRefusesAFormatNotWritten) {
    const FormatCase& c = GetParam();
    // The name is judged before its pattern is expanded: p-%s.webp is refused and quoted with its
    // %s intact.
    const cli::Parsed parsed = Parse({"-o", c.output});
    if (!c.format) {
        EXPECT_EQ(parsed.Do, cli::Action::UsageError);
        EXPECT_EQ(parsed.Error, std::string("--output: '") + c.output +
                                    "' is not a format brenmoor writes: a picture is a GIF, or "
                                    "a PNG for a name ending in .png");
        return;
    }
    ASSERT_EQ(parsed.Do, cli::Action::Run) << parsed.Error;
    // The parser only has to let the name through; the format comes from host::PictureFormatOf,
    // asked here directly. c.format holds a value, as the cases without one have returned above.
    EXPECT_EQ(host::PictureFormatOf(c.output), c.format);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureFormat, testing::ValuesIn(FormatCases),
                         CaseName<FormatCase>);

TEST(ParseCommandLine, HeightmapEndingsInAnyCase) {
    for (const char* name : {"h.PNG", "h.Pgm"}) {
        const cli::Parsed parsed = Parse({"--heightmap", name});
        EXPECT_EQ(parsed.Do, cli::Action::Run) << name << ": " << parsed.Error;
    }
}

TEST(ExpandPattern, ReplacesSeedProjectionAndPercent) {
    // %p becomes the projection's name in lower case with a hyphen, not its number.
    EXPECT_EQ(cli::ExpandPattern("p-%s-%p.gif", 42, world::ProjectionType::StereographicNP), "p-42-stereographic-np.gif");
    // %% gives a single percent sign. An unknown %x and a lone % at the end are copied as they
    // stand, without an error.
    EXPECT_EQ(cli::ExpandPattern("100%%-%x-%", 1, world::ProjectionType::Square), "100%-%x-%");
    EXPECT_EQ(cli::ExpandPattern("plain.gif", 1, world::ProjectionType::Square), "plain.gif");
}

}  // namespace
