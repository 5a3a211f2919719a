// The public library against the program: a picture written through the
// library is the program's file for the same answers, its pixels and palette
// are what giflib reads from that file, and every refusal and a build or
// drawing short of memory comes back as its status.
#include "brenmoor/brenmoor.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/answers.hpp"
#include "support/child_process.hpp"
#include "support/gif_decode.hpp"
#include "support/memory_stream.hpp"
#include "support/run_program.hpp"
#include "support/test_cases.hpp"

namespace {

using brenmoor::Projection;
using brenmoor::Status;
using testsupport::CaseName;
using testsupport::RunAnswers;
using Bytes = std::vector<unsigned char>;

// Leaves out the rotation and the projection, which are no part of a planet's answers: tests hand
// the projection to Build and Draw, and the rotation to Draw alone.
brenmoor::PlanetAnswers PlanetAnswersOf(const RunAnswers& a) {
    return {.Seed = a.Seed,
            .MapHeight = a.MapHeight,
            .Iterations = a.Iterations,
            .WaterPercentage = a.WaterPercentage,
            .IceCapPercentage = a.IceCapPercentage,
            .ColorMode = a.ColorMode};
}

// A plain cast with no range check. The refusal cases rely on that: -1 and 9 pass through
// unchanged, so it is the library that has to turn them down.
Projection ProjectionOf(std::int32_t type) { return static_cast<Projection>(type); }

// The file the program writes for a, empty when the run fails.
Bytes ProgramFile(const RunAnswers& a) {
    // A fresh directory for each run, so a file left by an earlier run cannot be taken for this
    // one's. It has to outlive the read in the return statement below, which it does as a local of
    // this function.
    const testsupport::TempDir dir;
    // The last answer is the output name without its extension: "out" here, and out.gif is what is
    // read back.
    const testsupport::ProgramResult run = testsupport::RunProgram(
        testsupport::BrenmoorExe(), testsupport::AnswersText(a) + " out\n", dir.path());
    if (run.exit_status != 0) return {};
    return testsupport::ReadFileBytes(dir / "out.gif");
}

// What picture.WriteGif writes, empty when it reports a failure.
Bytes GifBytes(const brenmoor::Picture& picture) {
    // The callback's bool tells WrittenBytes whether the bytes count. Any status but Ok becomes
    // false, so a refused or failed write cannot pass for a short file.
    return testsupport::WrittenBytes(
        [&](std::FILE* stream) { return picture.WriteGif(stream) == Status::Ok; });
}

// Pictures against the program's files.

struct FileCase {
    const char* name;
    // In order: seed, map height, iterations, water and ice percentages, rotation in degrees,
    // colour mode, projection. {103, 61, 400, 60, 10, 200, 0, 2} is seed 103 at height 61, turned
    // by 200 degrees and drawn as projection 2.
    RunAnswers answers;
    std::int32_t built_for;  // the projection the planet's map is shaped for
};

// Every projection, both colour modes, the smallest height and the largest
// map; a planet built for one projection is drawn in another of its map kind.
constexpr std::array<FileCase, 15> FileCases{{
    {"Square", {101, 60, 400, 60, 10, 90, 0, 0}, 0},
    {"Mercator", {102, 60, 400, 60, 10, 0, 0, 1}, 1},
    {"Spherical", {103, 61, 400, 60, 10, 200, 0, 2}, 2},
    {"OrthographicNPFromSpherical", {104, 60, 400, 60, 10, 0, 0, 3}, 2},
    {"OrthographicSPFromGnomicNP", {105, 59, 400, 60, 10, 359, 0, 4}, 7},
    {"StereographicNP", {106, 60, 400, 60, 10, 360, 0, 5}, 5},
    {"StereographicSPFromNP", {107, 60, 400, 60, 10, 45, 0, 6}, 5},
    {"GnomicNPFromOrthographicSP", {108, 60, 400, 60, 10, 1, 0, 7}, 4},
    {"GnomicSP", {109, 60, 400, 60, 10, 180, 0, 8}, 8},
    {"SquareTwoColours", {110, 40, 200, 50, 30, 0, 1, 0}, 0},
    {"StereographicSPTwoColours", {111, 41, 200, 50, 30, 90, 1, 6}, 6},
    {"HeightOneSpherical", {1, 1, 5, 50, 0, 0, 0, 2}, 2},
    {"HeightOneMercatorAllIce", {2, 1, 5, 50, 100, 0, 0, 1}, 1},
    {"LargestSeedNoWater", {2147483647, 64, 300, 0, 100, 0, 0, 3}, 3},
    {"LargestGnomicNPFromSpherical", {3, 512, 5000, 65, 8, 0, 0, 7}, 2},
}};

class PictureFile : public testing::TestWithParam<FileCase> {};

// The library builds the planet for built_for and draws it as the answers' projection, while the
// program is given the latter alone. Equal files therefore also show that one map serves all the
// projections tried on it, as in OrthographicSPFromGnomicNP, built for 7 and drawn as 4.
TEST_P(PictureFile, IsTheProgramsFileAndShowsItsPixels) {
    const FileCase& c = GetParam();
    const RunAnswers& a = c.answers;
    brenmoor::Planet planet;
    ASSERT_EQ(planet.Build(PlanetAnswersOf(a), ProjectionOf(c.built_for)), Status::Ok);
    brenmoor::Picture picture;
    ASSERT_EQ(picture.Draw(planet, ProjectionOf(a.ProjectionType), a.ScrollDegrees), Status::Ok);

    const Bytes expected = ProgramFile(a);
    // Both helpers return an empty vector on failure, and two empty vectors compare equal. This
    // stops the test before such a pair could count as a match.
    ASSERT_FALSE(expected.empty());
    // Compared inside EXPECT_TRUE, so a mismatch is reported without printing both files byte by
    // byte.
    EXPECT_TRUE(GifBytes(picture) == expected);

    // Decodes the program's file, not the library's: the size, pixels and palette below are
    // checked against something the library did not produce, even when the comparison above fails.
    const testsupport::DecodedGif gif = testsupport::DecodeGif(expected);
    EXPECT_EQ(picture.Width(), gif.width);
    EXPECT_EQ(picture.Height(), gif.height);
    const std::span<const std::uint8_t> pixels = picture.Pixels();
    EXPECT_TRUE(std::vector<std::uint8_t>(pixels.begin(), pixels.end()) == gif.pixels);
    const std::span<const std::uint8_t, 768> palette = brenmoor::Palette();
    // The palette is 256 colours of three bytes, 768 in all. The fatal check on the size keeps 3 *
    // i + channel inside it: the last index used is 3 * 255 + 2 = 767.
    ASSERT_EQ(gif.colours.size(), 256u);
    for (std::size_t i = 0; i < gif.colours.size(); ++i) {
        // Colours lie one after another with their three channels together, so channel 2 of colour
        // 10 is byte 32. The first wrong byte ends the test, with its colour and channel in the
        // message.
        for (std::size_t channel = 0; channel < 3; ++channel)
            ASSERT_EQ(palette[3 * i + channel], gif.colours[i][channel]) << i << " " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P(AnswerSets, PictureFile, testing::ValuesIn(FileCases),
                         CaseName<FileCase>);

// One planet drawn again and again into one picture object, which keeps
// nothing of the view before: a disc after a disc of another projection, the
// first view once more, then another planet's map.
TEST(Picture, EachDrawingOfAReusedPictureIsTheProgramsFile) {
    constexpr RunAnswers Disc{77, 50, 300, 55, 12, 0, 0, 2};
    // The last view repeats the first. Its file must come out the same after four other
    // projections and rotations have gone through the same picture object.
    constexpr std::array<std::array<std::int32_t, 2>, 6> Views{
        {{2, 0}, {3, 30}, {4, 300}, {7, 90}, {8, 360}, {2, 0}}};  // projection, rotation
    constexpr RunAnswers Square{78, 33, 200, 40, 20, 120, 0, 0};

    brenmoor::Planet planet;
    ASSERT_EQ(planet.Build(PlanetAnswersOf(Disc), Projection::Spherical), Status::Ok);
    brenmoor::Picture picture;
    for (const auto& [projection, rotation] : Views) {
        SCOPED_TRACE("projection " + std::to_string(projection) + ", rotation " +
                     std::to_string(rotation));
        ASSERT_EQ(picture.Draw(planet, ProjectionOf(projection), rotation), Status::Ok);
        // Only the projection and the rotation differ from Disc. For {4, 300} the program is run
        // with {77, 50, 300, 55, 12, 300, 0, 4}, while the library redraws the planet it already
        // has.
        RunAnswers view = Disc;
        view.ProjectionType = projection;
        view.ScrollDegrees = rotation;
        EXPECT_TRUE(GifBytes(picture) == ProgramFile(view));
    }

    // A planet of another map kind and size: height 33 gives a square map of 66 by 33 cells. The
    // picture must take on the new dimensions and colours and keep nothing of the discs.
    brenmoor::Planet other;
    ASSERT_EQ(other.Build(PlanetAnswersOf(Square), Projection::Square), Status::Ok);
    ASSERT_EQ(picture.Draw(other, Projection::Square, Square.ScrollDegrees), Status::Ok);
    EXPECT_TRUE(GifBytes(picture) == ProgramFile(Square));
}

TEST(Planet, AMovedPlanetDrawsTheSameAndLeavesNothingBehind) {
    constexpr RunAnswers Map{5, 20, 100, 50, 10, 10, 0, 1};
    brenmoor::Planet planet;
    ASSERT_EQ(planet.Build(PlanetAnswersOf(Map), Projection::Mercator), Status::Ok);
    // The picture is drawn from the new object after the move, so the map must have gone along
    // with it. The old object is used again below on purpose.
    brenmoor::Planet moved = std::move(planet);
    brenmoor::Picture picture;
    ASSERT_EQ(picture.Draw(moved, Projection::Mercator, Map.ScrollDegrees), Status::Ok);
    EXPECT_TRUE(GifBytes(picture) == ProgramFile(Map));
    // a moved-from planet holds no map
    EXPECT_EQ(picture.Draw(planet, Projection::Mercator, 0), Status::NotBuilt);
}

// Refusals.

// Small answers that build quickly; each case below changes one value.
const brenmoor::PlanetAnswers Small{
    .Seed = 9, .MapHeight = 12, .Iterations = 40, .WaterPercentage = 50,
    .IceCapPercentage = 10, .ColorMode = 0};

// Build takes the planet's answers and a projection; Draw takes a projection and a rotation. A bad
// projection is therefore refused by both, a bad rotation by Draw alone, and any other bad answer
// by Build alone.
enum class Refuses { Build, Draw, Both };  // which calls refuse the case

// One value in each case is out of range. Answers a case does not name take the default values of
// PlanetAnswers, which have to be in range for the named one to be what is refused.
struct RangeCase {
    const char* name;
    brenmoor::PlanetAnswers answers;
    std::int32_t projection;
    std::int32_t rotation;
    Refuses refuses;
};

// One past each end of every range (map height and iterations: those of the
// command line, wider than the dialogue's).
const std::array<RangeCase, 16> RangeCases{{
    {"NegativeSeed", {.Seed = -1, .MapHeight = 12, .Iterations = 40}, 0, 0, Refuses::Build},
    {"HeightZero", {.Seed = 9, .MapHeight = 0, .Iterations = 40}, 0, 0, Refuses::Build},
    {"Height4097", {.Seed = 9, .MapHeight = 4097, .Iterations = 40}, 0, 0, Refuses::Build},
    {"IterationsZero", {.Seed = 9, .MapHeight = 12, .Iterations = 0}, 0, 0, Refuses::Build},
    {"Iterations32768", {.Seed = 9, .MapHeight = 12, .Iterations = 32768}, 0, 0, Refuses::Build},
    {"NegativeWater",
     {.Seed = 9, .MapHeight = 12, .Iterations = 40, .WaterPercentage = -1}, 0, 0, Refuses::Build},
    {"Water101",
     {.Seed = 9, .MapHeight = 12, .Iterations = 40, .WaterPercentage = 101}, 0, 0, Refuses::Build},
    {"NegativeIce",
     {.Seed = 9, .MapHeight = 12, .Iterations = 40, .IceCapPercentage = -1}, 0, 0, Refuses::Build},
    {"Ice101",
     {.Seed = 9, .MapHeight = 12, .Iterations = 40, .IceCapPercentage = 101}, 0, 0, Refuses::Build},
    {"NegativeColourMode",
     {.Seed = 9, .MapHeight = 12, .Iterations = 40, .ColorMode = -1}, 0, 0, Refuses::Build},
    {"ColourModeTwo",
     {.Seed = 9, .MapHeight = 12, .Iterations = 40, .ColorMode = 2}, 0, 0, Refuses::Build},
    {"NegativeProjection", Small, -1, 0, Refuses::Both},
    {"ProjectionNine", Small, 9, 0, Refuses::Both},
    {"NegativeRotation", Small, 0, -1, Refuses::Draw},
    {"Rotation361", Small, 0, 361, Refuses::Draw},
    {"HugeRotation", Small, 0, 2147483647, Refuses::Draw},
}};

class OutOfRange : public testing::TestWithParam<RangeCase> {};

TEST_P(OutOfRange, IsAnInvalidAnswerForCheckAndTheCallThatTakesIt) {
    const RangeCase& c = GetParam();
    const Projection projection = ProjectionOf(c.projection);
    // Check sees all the answers at once and needs no planet, so it must refuse each case,
    // whichever of the two calls would.
    EXPECT_EQ(brenmoor::Check(c.answers, projection, c.rotation), Status::InvalidAnswer);

    brenmoor::Planet planet;
    brenmoor::Picture picture;
    if (c.refuses != Refuses::Draw) {
        EXPECT_EQ(planet.Build(c.answers, projection), Status::InvalidAnswer);
        // Square and rotation 0 are valid, so the lack of a planet is the one thing left for Draw
        // to refuse: the failed Build must not have left a usable map.
        EXPECT_EQ(picture.Draw(planet, Projection::Square, 0), Status::NotBuilt);
    }
    if (c.refuses != Refuses::Build) {
        // Built as Square, since a projection refused by both calls could not build a planet at
        // all. For -1 and 9 Draw must answer InvalidAnswer and not WrongMapKind, so the range
        // counts before the map kind. The rotation cases use projection 0, which fits this planet.
        ASSERT_EQ(planet.Build(c.answers, Projection::Square), Status::Ok);
        EXPECT_EQ(picture.Draw(planet, projection, c.rotation), Status::InvalidAnswer);
        // stdout can be written to, so NotBuilt comes from the missing picture and not from the
        // stream. Nothing is expected to reach it.
        EXPECT_EQ(picture.WriteGif(stdout), Status::NotBuilt);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, OutOfRange, testing::ValuesIn(RangeCases), CaseName<RangeCase>);

// Goes through Check alone, which makes the upper end cheap to test: no map of height 4096 with
// 32767 iterations is built. The two calls also cover the first and last projection and rotations
// 0 and 360.
TEST(Check, AcceptsBothEndsOfEveryRange) {
    const brenmoor::PlanetAnswers Lowest{.Seed = 0, .MapHeight = 1, .Iterations = 1,
                                             .WaterPercentage = 0, .IceCapPercentage = 0,
                                             .ColorMode = 0};
    const brenmoor::PlanetAnswers Highest{.Seed = 2147483647, .MapHeight = 4096,
                                              .Iterations = 32767, .WaterPercentage = 100,
                                              .IceCapPercentage = 100, .ColorMode = 1};
    EXPECT_EQ(brenmoor::Check(Lowest, Projection::Square, 0), Status::Ok);
    EXPECT_EQ(brenmoor::Check(Highest, Projection::GnomicSP, 360), Status::Ok);
}

struct KindCase {
    const char* name;
    std::int32_t built_for, drawn;
};

// Square alone, Mercator alone, the two stereographic views, the other five.
constexpr std::array<KindCase, 8> KindCases{{
    {"SquareAsMercator", 0, 1},
    {"MercatorAsSquare", 1, 0},
    {"SquareAsSpherical", 0, 2},
    {"SphericalAsStereographicNP", 2, 5},
    {"StereographicSPAsGnomicSP", 6, 8},
    {"OrthographicNPAsStereographicSP", 3, 6},
    {"StereographicNPAsMercator", 5, 1},
    {"GnomicSPAsSquare", 8, 0},
}};

class OtherMapKind : public testing::TestWithParam<KindCase> {};

// Both projections and the rotation are valid by themselves; it is the pair that is wrong. The
// status has to differ from InvalidAnswer, so a caller can tell that the planet must be built anew
// for the wanted projection.
TEST_P(OtherMapKind, IsRefusedAndDrawsNothing) {
    const KindCase& c = GetParam();
    brenmoor::Planet planet;
    ASSERT_EQ(planet.Build(Small, ProjectionOf(c.built_for)), Status::Ok);
    brenmoor::Picture picture;
    EXPECT_EQ(picture.Draw(planet, ProjectionOf(c.drawn), 0), Status::WrongMapKind);
    EXPECT_EQ(picture.WriteGif(stdout), Status::NotBuilt);
}

INSTANTIATE_TEST_SUITE_P(Pairs, OtherMapKind, testing::ValuesIn(KindCases), CaseName<KindCase>);

TEST(NotBuilt, IsWhatAnEmptyPlanetOrPictureGives) {
    // Const, and never built. With the valid projection and rotation below, its empty state is the
    // only ground for refusing.
    const brenmoor::Planet planet;
    brenmoor::Picture picture;
    EXPECT_EQ(picture.Draw(planet, Projection::Square, 0), Status::NotBuilt);
    EXPECT_EQ(picture.WriteGif(stdout), Status::NotBuilt);
    // The size of an empty picture is 0 by 0, in step with its empty pixel span, so a loop over
    // rows and columns visits nothing.
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
    EXPECT_TRUE(picture.Pixels().empty());
}

// A failed call leaves no earlier planet or picture behind to be used by mistake.
TEST(NotBuilt, FollowsAFailedBuildOrDrawing) {
    brenmoor::Planet planet;
    ASSERT_EQ(planet.Build(Small, Projection::Spherical), Status::Ok);
    brenmoor::Picture picture;
    ASSERT_EQ(picture.Draw(planet, Projection::Spherical, 0), Status::Ok);

    // The picture held a drawing until this call. A refusal must drop it, or WriteGif would go on
    // to write the earlier view as though the drawing had succeeded.
    EXPECT_EQ(picture.Draw(planet, Projection::Square, 0), Status::WrongMapKind);
    EXPECT_EQ(picture.WriteGif(stdout), Status::NotBuilt);
    EXPECT_TRUE(picture.Pixels().empty());

    // Draws again so that there is a picture to lose: the next call is refused for its rotation, a
    // different reason from the map kind above, and must clear the picture too.
    ASSERT_EQ(picture.Draw(planet, Projection::Spherical, 0), Status::Ok);
    EXPECT_EQ(picture.Draw(planet, Projection::Spherical, 361), Status::InvalidAnswer);
    EXPECT_EQ(picture.WriteGif(stdout), Status::NotBuilt);

    brenmoor::PlanetAnswers wrong = Small;
    wrong.MapHeight = 0;
    // The planet held a map until here. The refused Build has to discard it, which the valid Draw
    // that follows shows by finding nothing built.
    EXPECT_EQ(planet.Build(wrong, Projection::Spherical), Status::InvalidAnswer);
    EXPECT_EQ(picture.Draw(planet, Projection::Spherical, 0), Status::NotBuilt);
}

TEST(Threads, OutsideOneToTheMostAreAnInvalidAnswer) {
    brenmoor::Planet planet;
    brenmoor::Picture picture;
    // One below the range, a negative count and one above it. Zero is refused and does not stand
    // for a default.
    for (const std::int32_t threads : {0, -1, brenmoor::MaxThreads + 1}) {
        EXPECT_EQ(planet.Build(Small, Projection::Spherical, threads), Status::InvalidAnswer);
        // The refused Build above leaves the planet empty. It is built again, with the largest
        // count allowed, so that Draw has a map and only its own thread count is wrong.
        ASSERT_EQ(planet.Build(Small, Projection::Spherical, brenmoor::MaxThreads), Status::Ok);
        EXPECT_EQ(picture.Draw(planet, Projection::Spherical, 0, threads), Status::InvalidAnswer);
    }
}

// The files of the map and the shaded picture: the same bytes whatever the
// threads, and the refusals of their answers.
TEST(FilesOfTheMap, AreTheSameBytesForAnyThreads) {
    brenmoor::Planet planet;
    ASSERT_EQ(planet.Build(Small, Projection::Square), Status::Ok);
    brenmoor::Picture picture;
    ASSERT_EQ(picture.Draw(planet, Projection::Square, 90), Status::Ok);
    brenmoor::Look shaded;
    shaded.Shade = true;
    shaded.Relief = 3.25;
    // Each of the three lambdas writes one kind of file with a given number of threads and returns
    // its bytes, or nothing if the status is not Ok. The shading and relief stay fixed, so the
    // thread count is all that varies.
    const auto texture = [&](std::int32_t threads) {
        return testsupport::WrittenBytes([&](std::FILE* f) {
            return planet.WriteTexture(f, shaded, threads) == Status::Ok;
        });
    };
    const auto normals = [&](std::int32_t threads) {
        return testsupport::WrittenBytes([&](std::FILE* f) {
            return planet.WriteNormalMap(f, 0.75, threads) == Status::Ok;
        });
    };
    const auto png = [&](std::int32_t threads) {
        return testsupport::WrittenBytes([&](std::FILE* f) {
            return picture.WritePng(f, planet, shaded, threads) == Status::Ok;
        });
    };
    // Checked first because failed writes give empty results, which would be equal for any number
    // of threads.
    ASSERT_FALSE(texture(1).empty());
    ASSERT_FALSE(normals(1).empty());
    ASSERT_FALSE(png(1).empty());
    // The map is 24 by 12 cells, and 7 divides neither number, so no split into seven can be even.
    // The single-threaded file is the reference for each count.
    for (const std::int32_t threads : {2, 7, brenmoor::MaxThreads}) {
        EXPECT_EQ(texture(threads), texture(1)) << threads;
        EXPECT_EQ(normals(threads), normals(1)) << threads;
        EXPECT_EQ(png(threads), png(1)) << threads;
    }
}

TEST(FilesOfTheMap, RefuseWhatTheCommandLineRefuses) {
    EXPECT_EQ(brenmoor::DefaultOf(brenmoor::Answer::Relief), 1);
    EXPECT_EQ(brenmoor::RangeOf(brenmoor::Answer::Relief).Low, 0);
    EXPECT_EQ(brenmoor::RangeOf(brenmoor::Answer::Relief).High, 1000);
    EXPECT_EQ(brenmoor::DefaultOf(brenmoor::Answer::HeightmapScale),
              static_cast<std::int32_t>(brenmoor::HeightmapScale::Full));
    // Const, as the writers only read the planet. Their answers are left at the defaults, so the
    // missing map is what is refused.
    const brenmoor::Planet none;
    EXPECT_EQ(none.WriteTexture(stdout), Status::NotBuilt);
    EXPECT_EQ(none.WriteNormalMap(stdout), Status::NotBuilt);
    brenmoor::Planet disc, square;
    ASSERT_EQ(disc.Build(Small, Projection::Spherical), Status::Ok);
    ASSERT_EQ(square.Build(Small, Projection::Square), Status::Ok);
    // With a built planet and default answers, a null stream is reported as a failed write, the
    // same status as for a stream that does not take the bytes.
    EXPECT_EQ(disc.WriteTexture(nullptr), Status::WriteError);
    EXPECT_EQ(disc.WriteNormalMap(nullptr), Status::WriteError);
    // The answer's range begins at 0, yet 0.0 is refused here: these two files need a relief above
    // zero, unlike the mesh, which takes 0. 1000.0001 lies just past the upper end.
    for (const double relief : {0.0, -1.0, 1000.0001}) {
        EXPECT_EQ(disc.WriteNormalMap(stdout, relief), Status::InvalidAnswer) << relief;
        brenmoor::Look look;
        look.Relief = relief;
        EXPECT_EQ(disc.WriteTexture(stdout, look), Status::InvalidAnswer) << relief;
    }
    EXPECT_EQ(disc.WriteNormalMap(stdout, 1.0, 0), Status::InvalidAnswer);
    brenmoor::Picture globe;
    ASSERT_EQ(globe.Draw(disc, Projection::GnomicNP, 0), Status::Ok);
    brenmoor::Look shaded;
    shaded.Shade = true;
    // Shading is refused for a GIF, still or animated, though the map kind fits and the same look
    // is accepted for a PNG.
    EXPECT_EQ(globe.WriteGif(stdout, shaded), Status::InvalidAnswer);
    EXPECT_EQ(brenmoor::WriteAnimation(stdout, disc, Projection::Spherical, 0, 3, 8, shaded),
              Status::InvalidAnswer);
    // A shaded PNG takes the planet as well as the picture. globe was drawn from a disc map, so a
    // square planet does not belong to it, even though both were built from the same answers.
    EXPECT_EQ(globe.WritePng(stdout, square, shaded), Status::WrongMapKind);
    EXPECT_EQ(globe.WritePng(nullptr, disc, shaded), Status::WriteError);
}

// The mesh as the command line writes it, the same in any number of
// threads, at relief 0 too, and the refusals of its answers.
TEST(WriteMesh, IsTheCommandLinesMeshAndRefusesWhatItRefuses) {
    EXPECT_EQ(brenmoor::DefaultOf(brenmoor::Answer::MeshDetail), 128);
    EXPECT_EQ(brenmoor::RangeOf(brenmoor::Answer::MeshDetail).Low, 2);
    EXPECT_EQ(brenmoor::RangeOf(brenmoor::Answer::MeshDetail).High, 1024);
    brenmoor::Planet disc, mercator;
    ASSERT_EQ(disc.Build(Small, Projection::OrthographicSP), Status::Ok);
    ASSERT_EQ(mercator.Build(Small, Projection::Mercator), Status::Ok);
    EXPECT_EQ(brenmoor::Planet().WriteMesh(stdout), Status::NotBuilt);
    // A Mercator map is refused for a mesh whatever the detail. Disc and square maps are both
    // accepted, so this is narrower than asking for one particular kind.
    EXPECT_EQ(mercator.WriteMesh(stdout), Status::WrongMapKind);
    // One past each end of the range 2 to 1024 checked above.
    for (const std::int32_t detail : {1, 1025})
        EXPECT_EQ(disc.WriteMesh(stdout, detail), Status::InvalidAnswer) << detail;
    // No 0.0 in this list: a mesh of relief 0 is valid and is written at the end of this test.
    for (const double relief : {-1.0, 1000.0001})
        EXPECT_EQ(disc.WriteMesh(stdout, 16, relief), Status::InvalidAnswer) << relief;
    EXPECT_EQ(disc.WriteMesh(stdout, 16, 1.0, {}, 0), Status::InvalidAnswer);
    brenmoor::Look look;
    look.Shade = true;
    // The relief is given twice, here for the shading and as WriteMesh's own argument for the
    // shape. Both are 2.5, the value of the single --relief in the run below, as the files are
    // compared byte for byte.
    look.Relief = 2.5;
    const auto mesh = [&](std::int32_t threads) {
        return testsupport::WrittenBytes([&](std::FILE* f) {
            return disc.WriteMesh(f, 21, 2.5, look, threads) == Status::Ok;
        });
    };
    ASSERT_FALSE(mesh(1).empty());
    EXPECT_EQ(mesh(5), mesh(1));
    testsupport::TempDir dir;
    // Repeats the library calls as options: the answers of Small, the projection disc was built
    // for, detail 21, relief 2.5 and shading. A value changed on one side has to be changed on the
    // other.
    const testsupport::ProgramResult run = testsupport::RunWithOptions(
        dir, {"--seed", std::to_string(Small.Seed), "--height", std::to_string(Small.MapHeight),
              "--iterations", std::to_string(Small.Iterations), "--water",
              std::to_string(Small.WaterPercentage), "--ice", std::to_string(Small.IceCapPercentage),
              "--projection", "orthographic-sp", "--mesh", "m.glb", "--mesh-detail", "21",
              "--relief", "2.5", "--shade"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "m.glb"), mesh(1));
    // Relief 0 lies at the lower end of the range and must give a file, not a refusal.
    EXPECT_FALSE(testsupport::WrittenBytes([&](std::FILE* f) {
                     return disc.WriteMesh(f, 6, 0.0) == Status::Ok;
                 }).empty());
}

TEST(ReadPalette, TakesTheFilesColoursAndNamesTheLineAtFault) {
    brenmoor::PaletteColours colours{};
    // The smallest useful palette: the header, a comment line, which takes up no entry, and one
    // colour, which becomes entry 0.
    ASSERT_EQ(brenmoor::ReadPalette("GIMP Palette\n# grey\n7 8 9\n", colours), Status::Ok);
    EXPECT_EQ(colours[0], 7);
    EXPECT_EQ(colours[1], 8);
    EXPECT_EQ(colours[2], 9);
    // The file names one colour, so the other 255 come from the built-in palette. They must not
    // stay at the zeros colours started with.
    EXPECT_TRUE(std::equal(colours.begin() + 3, colours.end(), brenmoor::Palette().begin() + 3));
    std::string problem;
    // A copy from before the failing call. A refused file must leave the caller's colours as they
    // were, with no entry half replaced.
    const brenmoor::PaletteColours before = colours;
    EXPECT_EQ(brenmoor::ReadPalette("JASC-PAL\n", colours, &problem), Status::InvalidAnswer);
    EXPECT_EQ(problem, "line 1: the first line is not 'GIMP Palette'");
    EXPECT_EQ(colours, before);
    // Two numbers where a colour needs three. The call also leaves out the problem text, which is
    // optional.
    EXPECT_EQ(brenmoor::ReadPalette("GIMP Palette\n0 0\n", colours), Status::InvalidAnswer);
}

TEST(WriteGif, ReportsAStreamThatCannotBeWritten) {
    brenmoor::Planet planet;
    ASSERT_EQ(planet.Build(Small, Projection::Square), Status::Ok);
    brenmoor::Picture picture;
    ASSERT_EQ(picture.Draw(planet, Projection::Square, 0), Status::Ok);
    // /dev/full opens and then refuses the bytes when they leave the stream's buffer. A picture
    // this small may fit in that buffer whole, so the failure can go unseen until a flush;
    // WriteGif has to report it before returning. /dev/null opened for reading refuses writes by
    // its mode.
    for (const auto& [path, mode] : {std::pair{"/dev/full", "wb"}, std::pair{"/dev/null", "rb"}}) {
        std::FILE* stream = std::fopen(path, mode);
        ASSERT_NE(stream, nullptr) << path;
        EXPECT_EQ(picture.WriteGif(stream), Status::WriteError) << path;
        // The stream still belongs to the caller after a failed write, so it is closed here.
        std::fclose(stream);
    }
}

struct WriterCase {
    const char* name;
    // One signature for writers of a planet and of a picture alike; each lambda ignores the
    // argument it has no use for. They capture nothing, which lets them convert to plain function
    // pointers.
    Status (*write)(std::FILE* stream, const brenmoor::Planet& planet,
                    const brenmoor::Picture& picture);
};

const WriterCase WriterCases[] = {
    {"Gif", [](std::FILE* s, const brenmoor::Planet&, const brenmoor::Picture& picture) {
         return picture.WriteGif(s);
     }},
    {"Png", [](std::FILE* s, const brenmoor::Planet&, const brenmoor::Picture& picture) {
         return picture.WritePng(s);
     }},
    {"HeightmapPng", [](std::FILE* s, const brenmoor::Planet& planet, const brenmoor::Picture&) {
         return planet.WriteHeightmap(s, brenmoor::HeightmapFormat::Png);
     }},
    {"HeightmapPgm", [](std::FILE* s, const brenmoor::Planet& planet, const brenmoor::Picture&) {
         return planet.WriteHeightmap(s, brenmoor::HeightmapFormat::Pgm);
     }},
    {"Animation", [](std::FILE* s, const brenmoor::Planet& planet, const brenmoor::Picture&) {
         return brenmoor::WriteAnimation(s, planet, Projection::Square, 0, 2, 8);
     }},
    {"Mesh", [](std::FILE* s, const brenmoor::Planet& planet, const brenmoor::Picture&) {
         return planet.WriteMesh(s, 8);
     }},
};

class EveryWriter : public testing::TestWithParam<WriterCase> {};

// No stream, a full device, a stream open for reading only.
TEST_P(EveryWriter, ReportsANullStreamAndOneThatCannotBeWritten) {
    brenmoor::Planet planet;
    // Square suits all the cases at once: the mesh accepts this map kind, and the animation is
    // asked for in the same projection. The stream is then the only thing that can fail.
    ASSERT_EQ(planet.Build(Small, Projection::Square), Status::Ok);
    brenmoor::Picture picture;
    ASSERT_EQ(picture.Draw(planet, Projection::Square, 0), Status::Ok);
    EXPECT_EQ(GetParam().write(nullptr, planet, picture), Status::WriteError) << "null";
    for (const auto& [path, mode] : {std::pair{"/dev/full", "wb"}, std::pair{"/dev/null", "rb"}}) {
        std::FILE* stream = std::fopen(path, mode);
        ASSERT_NE(stream, nullptr) << path;
        EXPECT_EQ(GetParam().write(stream, planet, picture), Status::WriteError) << path;
        std::fclose(stream);
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, EveryWriter, testing::ValuesIn(WriterCases), CaseName<WriterCase>);

// Short of memory.

// Three statuses, from calls made in another process, whose memory and
// limits go with it.
using Outcomes = std::array<Status, 3>;

// Lets the address space of this process grow by a few megabytes at most
// (limited) or as far as it may (not limited).
void LimitAddressSpace(bool limited) {
    // 4 MiB: room for small allocations, but far less than the tallest map, 8192 * 4096 * 4 bytes
    // = 128 MiB, or its picture of 32 MiB.
    constexpr rlim_t Headroom = 4 << 20;
    rlim_t pages = 0;
    // The first number in statm is the total size of the address space, which is what RLIMIT_AS
    // limits; memory actually resident would be a smaller figure.
    std::ifstream("/proc/self/statm") >> pages;  // the address space in use, in pages
    const rlim_t in_use = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    // Only the soft limit is lowered. The hard one stays unlimited, so a later call with false can
    // raise the soft limit again without privileges. With 2000 pages of 4096 bytes in use, the
    // limit is 8192000 + 4194304 = 12386304 bytes.
    const rlimit limit{limited ? in_use + Headroom : RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
}

// The tallest square map: 8192 x 4096 cells of 4 bytes, a picture of
// 8192 x 4096 bytes.
constexpr brenmoor::PlanetAnswers Tallest{
    .Seed = 9, .MapHeight = 4096, .Iterations = 1, .WaterPercentage = 50,
    .IceCapPercentage = 10, .ColorMode = 0};

TEST(OutOfMemory, ABuildShortOfMemoryLeavesNoPlanetToDraw) {
    if (testsupport::Sanitized) GTEST_SKIP() << "the sanitizers reserve far more address space";
    // The child only collects statuses and the checks are made here, in the parent: a failed
    // expectation inside the child would be recorded in that process and lost with it.
    const Outcomes outcomes = *testsupport::InChild([] {
        brenmoor::Planet planet;
        brenmoor::Picture picture;
        LimitAddressSpace(true);
        const Status built = planet.Build(Tallest, Projection::Square);
        const Status drawn = picture.Draw(planet, Projection::Square, 0);
        // Lifted before the last Build, which reuses the same planet object: running short of
        // memory must not leave it unable to build later.
        LimitAddressSpace(false);
        return Outcomes{built, drawn, planet.Build(Small, Projection::Square)};
    });
    EXPECT_EQ(outcomes[0], Status::OutOfMemory);
    EXPECT_EQ(outcomes[1], Status::NotBuilt);
    EXPECT_EQ(outcomes[2], Status::Ok) << "the planet builds again once there is memory";
}

TEST(OutOfMemory, ADrawingShortOfMemoryLeavesNoPicture) {
    if (testsupport::Sanitized) GTEST_SKIP() << "the sanitizers reserve far more address space";
    const Outcomes outcomes = *testsupport::InChild([] {
        brenmoor::Planet planet;
        brenmoor::Picture picture;
        const Status built = planet.Build(Tallest, Projection::Square);
        // Set after the build, so the map's 128 MiB count as already in use and the limit leaves 4
        // MiB beyond them. Set any earlier, Build would fail first and the drawing would never be
        // tried.
        LimitAddressSpace(true);
        const Status drawn = picture.Draw(planet, Projection::Square, 0);
        std::FILE* null = std::fopen("/dev/null", "wb");
        // The limit is not lifted again, as it ends with the child. The picture must report that
        // it holds nothing, not that the write failed.
        return Outcomes{built, drawn, picture.WriteGif(null)};
    });
    EXPECT_EQ(outcomes[0], Status::Ok);
    EXPECT_EQ(outcomes[1], Status::OutOfMemory);
    EXPECT_EQ(outcomes[2], Status::NotBuilt);
}

// A progress callback that returns false at a stage stops the call there:
// Cancelled, nothing made, and a file cut off without its trailer.
struct CancelCase {
    const char* name;
    brenmoor::Stage stage;
};

constexpr std::array<CancelCase, 4> CancelCases{{
    {"Faults", brenmoor::Stage::Faults},
    {"Heights", brenmoor::Stage::Heights},
    {"Drawing", brenmoor::Stage::Drawing},
    {"Writing", brenmoor::Stage::Writing},
}};

class Cancel : public testing::TestWithParam<CancelCase> {};

TEST_P(Cancel, StopsTheCallAtItsStageAndMakesNothingMore) {
    const brenmoor::Stage stop = GetParam().stage;
    std::vector<brenmoor::Stage> seen;
    // Returns true for the stages before the chosen one, so the work reaches it, and false from
    // its first report on. The two counts are not looked at. The vector has no lock, so reports
    // must not arrive from two threads at once, although the calls run with three.
    const brenmoor::Progress progress = [&](brenmoor::Stage stage, std::int64_t, std::int64_t) {
        seen.push_back(stage);
        return stage != stop;
    };
    const brenmoor::PlanetAnswers answers{.Seed = 5, .MapHeight = 64, .Iterations = 300};
    brenmoor::Planet planet;
    // Faults and Heights are stages of Build, Drawing belongs to Draw and Writing to WriteGif.
    // Calls ahead of the one to be stopped must succeed with the same callback.
    const bool in_build = stop == brenmoor::Stage::Faults || stop == brenmoor::Stage::Heights;
    ASSERT_EQ(planet.Build(answers, Projection::Spherical, 3, progress),
              in_build ? Status::Cancelled : Status::Ok);
    if (in_build) {
        EXPECT_TRUE(planet.Heights().empty());
        // The stopping stage must be the last one seen. If Build went on after Faults, a report of
        // Heights would follow it here.
        EXPECT_EQ(seen.back(), stop) << "nothing reported after the stop";
        return;
    }
    brenmoor::Picture picture;
    const Status drawn = picture.Draw(planet, Projection::Spherical, 0, 3, progress);
    ASSERT_EQ(drawn, stop == brenmoor::Stage::Drawing ? Status::Cancelled : Status::Ok);
    if (drawn == Status::Cancelled) {
        EXPECT_TRUE(picture.Pixels().empty());
        return;
    }
    // The reference: the same planet and view drawn without a callback, so its file is complete.
    brenmoor::Picture whole;
    ASSERT_EQ(whole.Draw(planet, Projection::Spherical, 0), Status::Ok);
    const Bytes full = testsupport::WrittenBytes(
        [&](std::FILE* stream) { return whole.WriteGif(stream) == Status::Ok; });
    // Kept outside the lambda, which returns true even after a cancelled write. Otherwise
    // WrittenBytes would return nothing and the partial file could not be examined.
    Status written = Status::Ok;
    const Bytes cut = testsupport::WrittenBytes([&](std::FILE* stream) {
        written = picture.WriteGif(stream, progress);
        return true;
    });
    EXPECT_EQ(written, Status::Cancelled);
    ASSERT_FALSE(full.empty());
    EXPECT_LT(cut.size(), full.size());
    // What was written before the stop must be the beginning of the full file, byte for byte:
    // cancelling shortens the output and alters nothing in it.
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), full.begin())) << "a cut-off copy of the file";
}

INSTANTIATE_TEST_SUITE_P(Stages, Cancel, testing::ValuesIn(CancelCases), CaseName<CancelCase>);

TEST(Describe, GivesEachStatusItsOwnText) {
    constexpr std::array<Status, 7> Statuses{Status::Ok,          Status::InvalidAnswer,
                                             Status::WrongMapKind, Status::NotBuilt,
                                             Status::OutOfMemory,  Status::WriteError,
                                             Status::Cancelled};
    std::set<std::string> texts;
    // A set keeps one copy of equal texts. Two statuses sharing a text would leave six entries
    // instead of seven and fail the size check.
    for (const Status status : Statuses) texts.insert(brenmoor::Describe(status));
    EXPECT_EQ(texts.size(), Statuses.size());
    EXPECT_EQ(texts.count(""), 0u);
    // the program's own message for a failed write
    EXPECT_STREQ(brenmoor::Describe(Status::WriteError), "error writing output file");
}

}  // namespace
