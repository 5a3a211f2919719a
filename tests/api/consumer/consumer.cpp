// Every call of the installed library, on the answers the install test gives
// the program too:
//   consumer SEED MAP_HEIGHT ITERATIONS WATER ICE STEPS.pgm PALETTE.gpl
// builds the Square planet and the Spherical one, checks the heights against
// the program's heightmap STEPS.pgm (each sample the height less the
// lowest), the colours against the unturned Square picture, the refusals and
// a cancelled build, and writes square.png, square-heights.png (.pgm, .r16,
// .tif), square-texture.png, square-normals.png, square-texture-shaded.png
// and square-shaded.png, globe.gif and globe-palette.gif (in PALETTE's
// colours) and turning.gif for the test to compare with the program's files;
// the library's version must be its header's. Exit 1, with the reason, on the
// first difference.
#include <brenmoor/brenmoor.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Calls std::exit, so control does not come back and a caller may go on as if its condition held.
// Locals of the callers are not destroyed, but exit still flushes and closes the open stdio
// streams.
int Fail(const std::string& reason) {
    std::fprintf(stderr, "consumer: %s\n", reason.c_str());
    std::exit(1);
}

void Check(bool holds, const std::string& what) {
    if (!holds) Fail(what);
}

// The message names the step, then the status got, then the one wanted, in that order, so a
// refusal with the wrong reason fails just as a success does.
void Expect(brenmoor::Status status, brenmoor::Status expected, const std::string& what) {
    if (status != expected)
        Fail(what + ": " + brenmoor::Describe(status) + ", not " + brenmoor::Describe(expected));
}

// The program's P5 heightmap: its size, recorded heights and samples.
struct Steps {
    // Both sizes and the three heights come from the file's header; samples then holds width *
    // height values in file order, each counted up from lowest.
    int width = 0, height = 0;
    int lowest = 0, sea_level = 0, highest = 0;
    std::vector<int> samples;
};

// Reads the text header with one fscanf, then the samples byte by byte. Any mismatch ends the
// program, so a returned Steps is complete.
Steps ReadSteps(const char* name) {
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) Fail(std::string("cannot read ") + name);
    Steps steps;
    int maxval = 0;
    // A space in the format matches any run of white space, line ends included, so one call
    // crosses the header's lines. The single line end after maxval is taken by fgetc instead: a
    // trailing space in the format would also swallow first sample bytes that happen to equal a
    // blank or a line end.
    if (std::fscanf(file, "P5 # MinHeight %d SeaLevel %d MaxHeight %d %d %d %d", &steps.lowest,
                    &steps.sea_level, &steps.highest, &steps.width, &steps.height, &maxval) != 6 ||
        std::fgetc(file) != '\n')
        Fail(std::string(name) + " is not the program's heightmap");
    // The product is taken in long, and the loop variable is long too, so that a large map is not
    // limited by int where long is wider.
    for (long i = 0; i < long{steps.width} * steps.height; ++i) {
        const int high = std::fgetc(file);
        // Samples are two bytes, high byte first: bytes 1 and 4 give 1 * 256 + 4 = 260. Testing
        // low alone is enough, since a file that ends before the high byte has no low byte either.
        const int low = std::fgetc(file);
        if (low == EOF) Fail(std::string(name) + " is short");
        steps.samples.push_back(high * 256 + low);
    }
    std::fclose(file);
    return steps;
}

// Writes name with write(stream), which must succeed.
template <class Write>
void WriteFile(const char* name, Write write) {
    // Binary mode keeps the bytes as written, which matters because the files are compared with
    // the program's.
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr) Fail(std::string("cannot write ") + name);
    Expect(write(file), brenmoor::Status::Ok, name);
    // Buffered bytes may reach the disk only at fclose, so a write that fails late, on a full disk
    // for example, shows here and not in write's status.
    Check(std::fclose(file) == 0, std::string("cannot close ") + name);
}

// Compares the header's values first, then every height. The sizes must agree before the loop,
// which uses one index for both sequences.
void CheckHeights(const brenmoor::Planet& planet, const Steps& steps) {
    Check(planet.MapWidth() == steps.width && planet.MapHeight() == steps.height, "map size");
    Check(planet.MinHeight() == steps.lowest && planet.SeaLevel() == steps.sea_level &&
              planet.MaxHeight() == steps.highest,
          "lowest height, sea level or highest height");
    const std::span<const std::int32_t> heights = planet.Heights();
    Check(heights.size() == steps.samples.size(), "number of heights");
    // Adding lowest undoes the file's offset: with lowest -3, a sample of 5 stands for height 2.
    for (std::size_t i = 0; i < heights.size(); ++i)
        Check(heights[i] == steps.samples[i] + steps.lowest, "height " + std::to_string(i));
}

// Each call is meant to have one thing wrong, so that the status names that thing: the null
// streams go to a drawn picture and a built planet, and the other calls get stdout, a valid
// stream.
void CheckRefusals(const brenmoor::Planet& square, const brenmoor::Picture& drawn) {
    using brenmoor::Status;
    brenmoor::Picture picture;
    Expect(picture.Draw(square, brenmoor::Projection::Spherical, 0), Status::WrongMapKind,
           "a disc of the Square map");
    Expect(brenmoor::WriteAnimation(stdout, square, brenmoor::Projection::Mercator, 0, 4, 8),
           Status::WrongMapKind, "a Mercator animation of the Square map");
    // Square matches the map's kind here, which leaves the frame count of 1 as the reason for the
    // refusal.
    Expect(brenmoor::WriteAnimation(stdout, square, brenmoor::Projection::Square, 0, 1, 8),
           Status::InvalidAnswer, "one frame");
    Expect(drawn.WriteGif(nullptr), Status::WriteError, "a GIF to no stream");
    Expect(drawn.WritePng(nullptr), Status::WriteError, "a PNG to no stream");
    Expect(square.WriteHeightmap(nullptr, brenmoor::HeightmapFormat::Pgm), Status::WriteError,
           "a heightmap to no stream");
    // This picture was passed to the refused Draw above, so the check also shows that a refused
    // drawing does not make it count as drawn.
    Expect(picture.WritePng(stdout), Status::NotBuilt, "a picture never drawn");
    const brenmoor::Planet none;
    Expect(none.WriteHeightmap(stdout, brenmoor::HeightmapFormat::Png), Status::NotBuilt,
           "a planet never built");
    Check(none.Heights().empty() && none.Colours().empty() && none.MapWidth() == 0,
          "the data of a planet never built");
}

// The palette file's colours, which the install test gives the program too.
brenmoor::Look PaletteLook(const char* name) {
    std::ifstream file(name);
    std::ostringstream text;
    // Takes the whole file into memory, since ReadPalette works on text and not on a stream.
    text << file.rdbuf();
    brenmoor::Look look;
    std::string problem;
    Expect(brenmoor::ReadPalette(text.str(), look.Colours, &problem), brenmoor::Status::Ok,
           std::string("the palette ") + name + " " + problem);
    return look;
}

void CheckPaletteRefusals() {
    // Starts from the default colours so that the comparison after the refusal can tell whether
    // ReadPalette changed any of them.
    brenmoor::PaletteColours colours = brenmoor::DefaultColours();
    std::string problem;
    Expect(brenmoor::ReadPalette("GIMP Palette\n1 2 300\n", colours, &problem),
           brenmoor::Status::InvalidAnswer, "a colour past 255");
    Check(problem == "line 2: 300 is out of range (0 to 255)", "the palette's problem: " + problem);
    Check(colours == brenmoor::DefaultColours(), "the colours of a refused palette");
    const std::span<const std::uint8_t, 768> built_in = brenmoor::Palette();
    // Relies on the check above: colours still equals DefaultColours(), so this compares Palette()
    // with those same defaults.
    Check(std::equal(built_in.begin(), built_in.end(), colours.begin()), "the built-in palette");
}

// The files of the map and the looks a picture takes, and their refusals.
void WriteMapFiles(const brenmoor::Planet& square, const brenmoor::Picture& flat,
                   const brenmoor::Look& palette) {
    using brenmoor::HeightmapFormat;
    WriteFile("square-heights.r16",
              [&](std::FILE* f) { return square.WriteHeightmap(f, HeightmapFormat::Raw); });
    WriteFile("square-heights.tif",
              [&](std::FILE* f) { return square.WriteHeightmap(f, HeightmapFormat::GeoTiff); });
    WriteFile("square-texture.png", [&](std::FILE* f) { return square.WriteTexture(f); });
    WriteFile("square-normals.png", [&](std::FILE* f) { return square.WriteNormalMap(f, 2.5, 3); });
    // A copy, because the caller's look is used again, unshaded, for globe-palette.gif.
    brenmoor::Look shaded_palette = palette;
    shaded_palette.Shade = true;
    WriteFile("square-texture-shaded.png",
              [&](std::FILE* f) { return square.WriteTexture(f, shaded_palette, 2); });
    brenmoor::Look shaded;
    shaded.Shade = true;
    shaded.Relief = 0.5;
    WriteFile("square-shaded.png",
              [&](std::FILE* f) { return flat.WritePng(f, square, shaded, 4); });
    // Must come before Relief is raised below: with 0.5, which the PNG above accepted, shading is
    // what the GIF is refused for.
    Expect(flat.WriteGif(stdout, shaded), brenmoor::Status::InvalidAnswer, "a shaded GIF");
    Expect(square.WriteNormalMap(stdout, 0.0), brenmoor::Status::InvalidAnswer, "relief 0");
    shaded.Relief = 1000.5;
    Expect(square.WriteTexture(stdout, shaded), brenmoor::Status::InvalidAnswer,
           "relief past 1000");
    // Only the kind of map matters for this refusal, so a map 20 high with 50 iterations will do.
    brenmoor::PlanetAnswers small;
    small.MapHeight = 20;
    small.Iterations = 50;
    brenmoor::Planet mercator;
    Expect(mercator.Build(small, brenmoor::Projection::Mercator), brenmoor::Status::Ok, "Mercator");
    Expect(mercator.WriteHeightmap(stdout, HeightmapFormat::GeoTiff),
           brenmoor::Status::WrongMapKind, "a GeoTIFF of the Mercator map");
}

// The library linked is the one this header came with.
void CheckVersion() {
    // Joins the three number macros into one string, so that they are checked against the header's
    // own version string as well as against the linked library.
    const std::string header = std::to_string(BRENMOOR_VERSION_MAJOR) + "." +
                               std::to_string(BRENMOOR_VERSION_MINOR) + "." +
                               std::to_string(BRENMOOR_VERSION_PATCH);
    Check(header == BRENMOOR_VERSION_STRING && header == brenmoor::Version(),
          std::string("the library's version ") + brenmoor::Version() + ", the header's " +
              BRENMOOR_VERSION_STRING + " (" + header + ")");
}

// A build stopped from its progress callback ends Cancelled, with no planet.
void CheckCancel(const brenmoor::PlanetAnswers& answers) {
    brenmoor::Planet planet;
    int reports = 0;
    // Returning true lets the build go on and false stops it, so the build is cancelled at the
    // first report from the Faults stage.
    const brenmoor::Progress stop_at_faults = [&](brenmoor::Stage stage, std::int64_t,
                                                  std::int64_t) {
        ++reports;
        return stage != brenmoor::Stage::Faults;
    };
    Expect(planet.Build(answers, brenmoor::Projection::Square, 2, stop_at_faults),
           brenmoor::Status::Cancelled, "a cancelled build");
    // The count shows that the callback really ran, so Cancelled cannot have come from elsewhere.
    Check(reports > 0 && planet.Heights().empty(), "the planet of a cancelled build");
    brenmoor::Picture picture;
    Expect(picture.Draw(planet, brenmoor::Projection::Square, 0), brenmoor::Status::NotBuilt,
           "a drawing of a cancelled planet");
}

}  // namespace

int main(int argc, char** argv) {
    // Seven arguments and the program's name make 8.
    if (argc != 8)
        Fail("usage: consumer SEED MAP_HEIGHT ITERATIONS WATER ICE STEPS.pgm PALETTE.gpl");
    CheckVersion();
    brenmoor::PlanetAnswers answers;
    // atoi reports no error: text without a leading number becomes 0 and is passed on as an
    // answer.
    answers.Seed = std::atoi(argv[1]);
    answers.MapHeight = std::atoi(argv[2]);
    answers.Iterations = std::atoi(argv[3]);
    answers.WaterPercentage = std::atoi(argv[4]);
    answers.IceCapPercentage = std::atoi(argv[5]);

    brenmoor::Planet square;
    Expect(square.Build(answers, brenmoor::Projection::Square, 3), brenmoor::Status::Ok, "build");
    CheckHeights(square, ReadSteps(argv[6]));
    brenmoor::Picture flat;
    Expect(flat.Draw(square, brenmoor::Projection::Square, 0, 2), brenmoor::Status::Ok, "draw");
    // Spans own nothing, so square and flat must outlive them and stay unchanged while they are
    // compared.
    const std::span<const std::uint8_t> colours = square.Colours();
    const std::span<const std::uint8_t> pixels = flat.Pixels();
    // The sizes are compared first because this form of std::equal takes its length from the first
    // range alone.
    Check(colours.size() == pixels.size() &&
              std::equal(colours.begin(), colours.end(), pixels.begin()),
          "the colours are the unturned Square picture");
    WriteFile("square.png", [&](std::FILE* f) { return flat.WritePng(f); });
    WriteFile("square-heights.png", [&](std::FILE* f) {
        return square.WriteHeightmap(f, brenmoor::HeightmapFormat::Png);
    });
    // The Steps scale is asked for by name; the PNG above leaves the scale at its default.
    WriteFile("square-heights.pgm", [&](std::FILE* f) {
        return square.WriteHeightmap(f, brenmoor::HeightmapFormat::Pgm,
                                     brenmoor::HeightmapScale::Steps);
    });
    const brenmoor::Look palette = PaletteLook(argv[7]);
    WriteMapFiles(square, flat, palette);
    CheckRefusals(square, flat);
    CheckPaletteRefusals();
    CheckCancel(answers);

    // A second planet is needed because the Square map cannot be drawn as a disc, as CheckRefusals
    // shows.
    brenmoor::Planet disc;
    Expect(disc.Build(answers, brenmoor::Projection::Spherical), brenmoor::Status::Ok, "disc");
    brenmoor::Picture globe;
    Expect(globe.Draw(disc, brenmoor::Projection::OrthographicNP, 30), brenmoor::Status::Ok,
           "globe");
    WriteFile("globe.gif", [&](std::FILE* f) { return globe.WriteGif(f); });
    // The same drawing is written twice: the look is given at writing, so new colours need no new
    // Draw.
    WriteFile("globe-palette.gif", [&](std::FILE* f) { return globe.WriteGif(f, palette); });
    WriteFile("turning.gif", [&](std::FILE* f) {
        return brenmoor::WriteAnimation(f, disc, brenmoor::Projection::Spherical, 10, 6, 12, 2);
    });
    return 0;
}
