// Animations of one planet: the rotation of each frame, and in every
// projection the file WriteAnimation gives against the single pictures of
// the same planet at those rotations.
#include "pipeline/run_sequence.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "support/image_checks.hpp"
#include "support/in_process_run.hpp"
#include "support/memory_stream.hpp"
#include "support/test_cases.hpp"

namespace {

using testsupport::Bytes;
using testsupport::CaseName;

// Checks animated planets in two stages. Hand-worked numbers first pin FrameRotation, the start
// rotation plus the k-th share of a turn in whole degrees. Then each AnimationCase builds a
// planet, writes it as an animation into memory, and draws it again once per frame as a single
// picture at the rotation FrameRotation gives. The second stage takes those rotations as given, so
// an error in FrameRotation itself has to show in the first.
struct RotationCase {
    const char* name;
    std::int32_t rotation, k, frames;
    std::int32_t expected;  // by hand: (rotation + floor(k * 360 / frames)) mod 360
};

constexpr RotationCase RotationCases[] = {
    {"FirstFrameIsTheRotation", 45, 0, 7, 45},
    {"SecondOfSevenRoundsDown", 0, 1, 7, 51},  // 360 / 7 = 51.43
    {"LastOfSevenRoundsDown", 0, 6, 7, 308},   // 2160 / 7 = 308.57
    {"WrapsPastAWholeTurn", 350, 1, 7, 41},    // 350 + 51 = 401
    {"Rotation360StartsAtZero", 360, 0, 2, 0},
    {"HalfTurnFromNinety", 90, 1, 2, 270},
    {"EveryDegreeLastFrame", 10, 359, 360, 9},  // 10 + 359 = 369
    {"ElevenFramesFrom300", 300, 10, 11, 267},  // 3600 / 11 = 327.27; 627 - 360
    {"ThirteenthsFrom360", 360, 12, 13, 332},   // 4320 / 13 = 332.31
};

class FrameRotation : public testing::TestWithParam<RotationCase> {};

TEST_P(FrameRotation, TurnsWholeDegreesRoundedDownWithinOneTurn) {
    const RotationCase& c = GetParam();
    // The qualifier is needed: inside a test body the bare name means the fixture class, which
    // shares it.
    EXPECT_EQ(pipeline::FrameRotation(c.rotation, c.k, c.frames), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameRotation, testing::ValuesIn(RotationCases),
                         CaseName<RotationCase>);

struct AnimationCase {
    const char* name;
    // In the cases below the sixth answer is the rotation and the last the projection type, 0 to
    // 8.
    testsupport::RunAnswers answers;  // the rotation is that of the first frame
    std::int32_t frames, delay;
};

// Every projection, frame counts that do not divide 360 and the ends of
// both ranges.
constexpr AnimationCase AnimationCases[] = {
    {"SquareSeven", {7, 24, 300, 65, 8, 0, 0, 0}, 7, 8},
    {"MercatorElevenFrom300", {11, 25, 300, 40, 10, 300, 1, 1}, 11, 2},
    {"SphericalSeven", {2, 32, 400, 70, 5, 0, 0, 2}, 7, 8},
    {"OrthographicNPThirteenFrom1", {0, 33, 200, 50, 20, 1, 0, 3}, 13, 20},
    {"OrthographicSPTwoFrom359", {3, 24, 300, 60, 15, 359, 0, 4}, 2, 8},
    {"StereographicNPSeventeenFrom90", {4, 24, 300, 30, 0, 90, 1, 5}, 17, 10},
    {"StereographicSPThreeFrom360LongestDelay", {5, 25, 300, 80, 30, 360, 0, 6}, 3, 65535},
    {"GnomicNPSevenFrom45", {6, 24, 300, 65, 8, 45, 0, 7}, 7, 8},
    {"GnomicSPEveryDegree", {8, 6, 50, 65, 8, 0, 0, 8}, 360, 2},
};

class WriteAnimation : public testing::TestWithParam<AnimationCase> {};

TEST_P(WriteAnimation, FramesAreTheSinglePicturesAtTheirRotations) {
    const AnimationCase& c = GetParam();
    const testsupport::RunAnswers& a = c.answers;
    pipeline::Planet planet;
    // Without a planet nothing below has meaning, so a failed build ends the case here.
    ASSERT_TRUE(inprocess::BuildInProcess(a, planet));
    // The start rotation goes in unreduced. StereographicSPThreeFrom360LongestDelay passes 360
    // here while its singles are drawn at 0, 120 and 240, so the animation has to treat 360 as 0.
    const world::ViewChoice view{.ScrollDegrees = a.ScrollDegrees,
                                    .ProjectionType = world::ProjectionType{a.ProjectionType}};
    const Bytes animation = testsupport::WrittenBytes([&](std::FILE* stream) {
        return pipeline::WriteAnimation(stream, planet, view, c.frames, c.delay) ==
               world::Result::Done;
    });
    std::vector<Bytes> singles;
    // singles[k] must be frame k, since the comparison gets the pictures only as an ordered list.
    for (std::int32_t k = 0; k < c.frames; ++k) {
        pipeline::Picture picture;
        const world::ViewChoice turned{
            .ScrollDegrees = pipeline::FrameRotation(a.ScrollDegrees, k, c.frames),
            .ProjectionType = world::ProjectionType{a.ProjectionType}};
        // ASSERT leaves the test at the first picture that fails, so no short list reaches the
        // comparison.
        ASSERT_EQ(pipeline::DrawPicture(planet, turned, picture), world::Result::Done);
        singles.push_back(testsupport::WrittenBytes([&](std::FILE* stream) {
            return pipeline::WritePicture(stream, picture) == world::Result::Done;
        }));
    }
    testsupport::ExpectFramesAreTheSingles(animation, singles, c.delay);
}

INSTANTIATE_TEST_SUITE_P(Projections, WriteAnimation, testing::ValuesIn(AnimationCases),
                         CaseName<AnimationCase>);

}  // namespace
