// The dialogue read from an in-memory stream: transcripts, accepted values,
// rejected answers and the end of input.
#include "cli/dialogue.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "world/world_map.hpp"

namespace {

using world::Answers;

const std::string Banner =
    "\nBrenmoor\nVersion 1.1 by the Brenmoor developers"
    "\nModified from CGI version by the Brenmoor maintainers\n";
const std::string Seed = "\nEnter seed value(0-2147483647): ";
const std::string Height = "\nEnter map height(1-512): ";
const std::string Iterations = "\nEnter number of iterations(1-5000): ";
const std::string Water = "\nEnter surface water percentage(0-100): ";
const std::string Ice = "\nEnter ice cap percentage(0-100): ";
const std::string Rotation = "\nEnter rotation degrees(0-360): ";
const std::string Colour = "\nEnter Color Mode(0=no,1=yes): ";
const std::string Menu =
    "\n0 Square\n1 Mercator\n2 Spherical\n3 Orthographic NP\n4 Orthographic SP"
    "\n5 Stereographic NP\n6 Stereographic SP\n7 Gnomic NP\n8 Gnomic SP";
// The menu belongs to the prompt, so a rejected projection number prints the nine lines again and
// not just the question.
const std::string Projection = Menu + "\nEnter Projection Number: ";
const std::string Name = "\nEnter file name(.gif will be appended): ";
// One of each prompt, in the order asked: what a dialogue without a rejected answer prints after
// the banner. Objects at namespace scope in one file are initialised in order of definition, so
// this must stay below the strings it joins.
const std::string AllPrompts =
    Seed + Height + Iterations + Water + Ice + Rotation + Colour + Projection + Name;

struct Dialogue {
    bool answered = false;
    Answers answers;
    world::ViewChoice view;
    std::string transcript;
};

// Feeds the input to RunDialogue as if typed and gathers what it printed. It asserts nothing
// itself; the caller tests answered before relying on the answers.
Dialogue Converse(const std::string& input) {
    Dialogue result;
    // fmemopen takes a writable buffer and reads from it in place, so the copy has to live until
    // in is closed.
    std::string in_copy = input;
    // POSIX lets fmemopen fail for a size of zero; /dev/null gives the same immediate end of input
    // for an empty string.
    std::FILE* in = in_copy.empty() ? std::fopen("/dev/null", "r")
                                    : fmemopen(in_copy.data(), in_copy.size(), "r");
    char* out_buffer = nullptr;
    std::size_t out_size = 0;
    std::FILE* out = open_memstream(&out_buffer, &out_size);
    result.answered = cli::RunDialogue(in, out, result.answers, result.view);
    // out_buffer and out_size are only brought up to date by a flush or close, so the close comes
    // before the transcript is copied. The buffer then belongs to the caller, hence the free.
    std::fclose(out);
    std::fclose(in);
    result.transcript.assign(out_buffer, out_size);
    std::free(out_buffer);
    return result;
}

std::string NameOf(const Answers& answers) { return answers.BaseName.data(); }

TEST(Dialogue, AcceptsAllAnswersOnOneLine) {
    const Dialogue d = Converse("7 100 250 30 10 90 1 5 map\n");
    ASSERT_TRUE(d.answered);
    EXPECT_EQ(d.transcript, Banner + AllPrompts);
    EXPECT_EQ(d.answers.Seed, 7);
    EXPECT_EQ(d.answers.MapHeight, 100);
    EXPECT_EQ(d.answers.Iterations, 250);
    EXPECT_EQ(d.answers.WaterPercentage, 30);
    EXPECT_EQ(d.answers.IceCapPercentage, 10);
    EXPECT_EQ(d.view.ScrollDegrees, 90);
    EXPECT_EQ(d.answers.ColorMode, 1);
    EXPECT_EQ(d.view.ProjectionType, world::ProjectionType{5});
    EXPECT_EQ(NameOf(d.answers), "map");
}

TEST(Dialogue, AcceptsTheRangeLimits) {
    // Lowest accepted values, one per line, then the highest on one line with no newline at the
    // end: a name cut off by the end of input still counts.
    const Dialogue low = Converse("0\n1\n1\n0\n0\n0\n0\n0\nm\n");
    ASSERT_TRUE(low.answered);
    EXPECT_EQ(low.transcript, Banner + AllPrompts);
    const Dialogue high = Converse("2147483647 512 5000 100 100 360 1 8 m");
    ASSERT_TRUE(high.answered);
    EXPECT_EQ(high.transcript, Banner + AllPrompts);
    EXPECT_EQ(high.answers.Seed, 2147483647);
    EXPECT_EQ(high.answers.MapHeight, 512);
    EXPECT_EQ(high.answers.Iterations, 5000);
    EXPECT_EQ(high.view.ScrollDegrees, 360);
    EXPECT_EQ(high.view.ProjectionType, world::ProjectionType{8});
}

TEST(Dialogue, RepeatsEachQuestionUntilTheAnswerIsInRange) {
    // Every question gets one or two rejected answers first; only the prompt repeats.
    const Dialogue d = Converse(
        "-1 3\n0 513 9\n0 5001 20\n101 -1 40\n-1 101 5\n361 45\n2 -1 0\n9 -1 2\nname\n");
    ASSERT_TRUE(d.answered);
    EXPECT_EQ(d.transcript, Banner + Seed + Seed + Height + Height + Height + Iterations +
                                Iterations + Iterations + Water + Water + Water + Ice + Ice + Ice +
                                Rotation + Rotation + Colour + Colour + Colour + Projection +
                                Projection + Projection + Name);
    EXPECT_EQ(d.answers.Seed, 3);
    EXPECT_EQ(d.answers.MapHeight, 9);
    EXPECT_EQ(d.answers.Iterations, 20);
    EXPECT_EQ(d.answers.WaterPercentage, 40);
    EXPECT_EQ(d.answers.IceCapPercentage, 5);
    EXPECT_EQ(d.view.ScrollDegrees, 45);
    EXPECT_EQ(d.answers.ColorMode, 0);
    EXPECT_EQ(d.view.ProjectionType, world::ProjectionType{2});
}

TEST(Dialogue, DiscardsAWordThatIsNotANumberAndAsksAgain) {
    // A word goes as a whole: seven costs one extra Seed prompt, not five. A sign without digits
    // is no number either, so - and + cost two extra Iterations prompts before 20 is taken.
    const Dialogue d = Converse("seven 7 x 10 - + 20 30 10 0 0 0 m");
    ASSERT_TRUE(d.answered);
    EXPECT_EQ(d.transcript, Banner + Seed + Seed + Height + Height + Iterations + Iterations +
                                Iterations + Water + Ice + Rotation + Colour + Projection + Name);
    EXPECT_EQ(d.answers.Seed, 7);
    EXPECT_EQ(d.answers.MapHeight, 10);
    EXPECT_EQ(d.answers.Iterations, 20);
}

TEST(Dialogue, StopsANumberAtTheFirstCharacterThatCannotContinueIt) {
    // "12abc": 12 is the seed; "abc" is left for the next question, which rejects it.
    const Dialogue d = Converse("12abc 5 6 7 8 9 1 3,m");
    ASSERT_TRUE(d.answered);
    EXPECT_EQ(d.answers.Seed, 12);
    EXPECT_EQ(d.answers.MapHeight, 5);
    EXPECT_EQ(d.view.ProjectionType, world::ProjectionType{3});
    EXPECT_EQ(NameOf(d.answers), ",m");
    EXPECT_EQ(d.transcript, Banner + Seed + Height + Height + Iterations + Water + Ice + Rotation +
                                Colour + Projection + Name);
}

TEST(Dialogue, RejectsNumbersOutsideTheThirtyTwoBitRange) {
    // 2^31 and -2^31-1 do not fit; a long run of digits must not wrap around into range.
    const Dialogue d = Converse(
        "2147483648 -2147483649 99999999999999999999999 4294967301 6 "
        "00000000000000000000010 1 1 1 1 1 1 m");
    ASSERT_TRUE(d.answered);
    EXPECT_EQ(d.transcript, Banner + Seed + Seed + Seed + Seed + Seed + AllPrompts.substr(Seed.size()));
    EXPECT_EQ(d.answers.Seed, 6);
    EXPECT_EQ(d.answers.MapHeight, 10);
}

TEST(Dialogue, FileNameOfFiftyNineCharactersIsAcceptedAndSixtyRepeats) {
    const std::string sixty(60, 'b');
    const std::string fifty_nine(59, 'a');
    // The 5000 characters must be used up as one word: one rejected name, one more prompt. If only
    // part of them were dropped, the remainder would be taken for further answers.
    const Dialogue d = Converse("1 1 1 1 1 1 1 1 " + sixty + " " + std::string(5000, 'c') + " " +
                           fifty_nine + "\n");
    ASSERT_TRUE(d.answered);
    EXPECT_EQ(d.transcript, Banner + AllPrompts + Name + Name);
    EXPECT_EQ(NameOf(d.answers), fifty_nine);
}

TEST(Dialogue, KeepsTheDefaultNameWhenTheInputEndsAtTheNameQuestion) {
    // The name is the one question that may go unanswered: the dialogue still succeeds and
    // BaseName keeps its default.
    for (const char* input : {"1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1 \n\t  "}) {
        const Dialogue d = Converse(input);
        ASSERT_TRUE(d.answered) << input;
        EXPECT_EQ(d.transcript, Banner + AllPrompts);
        EXPECT_EQ(NameOf(d.answers), "brnm");
    }
}

// Input ending at each numeric question: the dialogue stops right after that prompt.
struct EndCase {
    const char* name;
    const char* input;
    // Nine in the last two cases, where the projection is asked for again before the input ends.
    std::size_t prompts;  // how many of the eight numeric prompts were printed
};
// A number ended by the end of input still counts: 5 alone answers Seed, so the dialogue stops at
// Height with two prompts. Colour takes only 0 or 1, so the seventh answer is 1, not 5.
constexpr EndCase EndCases[] = {
    {"Empty", "", 1},
    {"AtHeight", "5", 2},
    {"AtIterations", "5 5", 3},
    {"AtWater", "5 5 5 ", 4},
    {"AtIce", "5 5 5 5\n", 5},
    {"AtRotation", "5 5 5 5 5", 6},
    {"AtColour", "5 5 5 5 5 5", 7},
    {"AtProjection", "5 5 5 5 5 5 1", 8},
    {"AfterRejectedAnswer", "5 5 5 5 5 5 1 12", 9},
    {"AfterNonNumber", "5 5 5 5 5 5 1 x", 9},
};

class DialogueEnd : public testing::TestWithParam<EndCase> {};

TEST_P(DialogueEnd, ReportsThatTheInputEnded) {
    const EndCase& c = GetParam();
    const Dialogue d = Converse(c.input);
    EXPECT_FALSE(d.answered);
    // Projection stands twice to serve the nine-prompt cases; a larger count in EndCases would
    // read past the array.
    const std::string prompts[] = {Seed, Height, Iterations, Water, Ice, Rotation, Colour,
                                   Projection, Projection};
    std::string expected = Banner;
    for (std::size_t i = 0; i < c.prompts; ++i) expected += prompts[i];
    EXPECT_EQ(d.transcript, expected);
}

INSTANTIATE_TEST_SUITE_P(Inputs, DialogueEnd, testing::ValuesIn(EndCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
