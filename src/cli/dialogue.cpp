// The parameter dialogue. Answers are read as a stream, not as lines: several
// may stand on one line, and answers typed ahead are used without waiting.
#include "cli/dialogue.hpp"

#include <cctype>
#include <cstring>
#include <limits>

namespace cli {

namespace {

using world::Answer;
using world::Range;

enum class Reply { Number, NotANumber, EndOfInput };

bool IsSpace(int c) { return c != EOF && std::isspace(c) != 0; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Skips white space; returns the first other character (or EOF), still unread.
int PeekWord(std::FILE* in) {
    int c = std::getc(in);
    while (IsSpace(c)) c = std::getc(in);
    if (c != EOF) std::ungetc(c, in);
    return c;
}

void DiscardWord(std::FILE* in) {
    int c = std::getc(in);
    while (c != EOF && !IsSpace(c)) c = std::getc(in);
    if (c != EOF) std::ungetc(c, in);
}

// Reads one decimal integer the way "%d" does: an optional sign and digits,
// stopping before the first character that cannot continue the number. A word
// that does not start a number is discarded whole. A value outside the 32-bit
// range is clamped just past it, so every range test rejects it.
Reply ReadNumber(std::FILE* in, std::int64_t& value) {
    if (PeekWord(in) == EOF) return Reply::EndOfInput;
    int c = std::getc(in);
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = std::getc(in);
    }
    if (!IsDigit(c)) {
        if (c != EOF) std::ungetc(c, in);
        DiscardWord(in);
        return Reply::NotANumber;
    }
    constexpr std::int64_t Limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 2;
    std::int64_t magnitude = 0;
    for (; IsDigit(c); c = std::getc(in)) {
        if (magnitude < Limit) magnitude = magnitude * 10 + (c - '0');
    }
    if (c != EOF) std::ungetc(c, in);
    if (magnitude > Limit) magnitude = Limit;
    value = negative ? -magnitude : magnitude;
    return Reply::Number;
}

class Questioner {
public:
    Questioner(std::FILE* in, std::FILE* out) : in_(in), out_(out) {}

    // Asks until the answer lies in the dialogue's range of which; false when
    // the input ends. The prompt is a format that the range fills in.
    bool Ask(const char* prompt, Answer which, std::int32_t& answer,
             void (*preamble)(std::FILE*) = nullptr) {
        const Range range = world::RuleOf(which).Dialogue;
        for (;;) {
            if (preamble != nullptr) preamble(out_);
            std::fprintf(out_, prompt, range.Low, range.High);
            std::fflush(out_);
            std::int64_t value = 0;
            switch (ReadNumber(in_, value)) {
                case Reply::EndOfInput:
                    return false;
                case Reply::NotANumber:
                    continue;
                case Reply::Number:
                    break;
            }
            if (range.Contains(value)) {
                answer = static_cast<std::int32_t>(value);
                return true;
            }
        }
    }

    // Asks for one word of at most 59 characters. The word is read in full
    // before its length is tested. At the end of input the name is kept.
    void AskName(std::array<char, world::BaseNameSize>& name) {
        for (;;) {
            std::fputs("\nEnter file name(.gif will be appended): ", out_);
            std::fflush(out_);
            if (PeekWord(in_) == EOF) return;
            std::array<char, world::BaseNameSize> word{};
            std::size_t length = 0;
            int c = std::getc(in_);
            for (; c != EOF && !IsSpace(c); c = std::getc(in_)) {
                if (length < word.size()) word[length] = static_cast<char>(c);
                ++length;
            }
            if (c != EOF) std::ungetc(c, in_);
            if (length < word.size()) {
                name = word;
                return;
            }
        }
    }

private:
    std::FILE* in_;
    std::FILE* out_;
};

// The banner's version is part of the dialogue's fixed text, not the
// release's version.
constexpr const char* BannerVersion = "1.1";

void PrintBanner(std::FILE* out) {
    std::fputs("\nBrenmoor\nVersion ", out);
    std::fputs(BannerVersion, out);
    std::fputs(" by the Brenmoor developers", out);
    std::fputs("\nModified from CGI version", out);
    std::fputs(" by the Brenmoor maintainers", out);
    std::fputs("\n", out);
}

void PrintProjectionMenu(std::FILE* out) {
    for (std::size_t i = 0; i < world::ProjectionTable.size(); ++i)
        std::fprintf(out, "\n%zu %s", i, world::ProjectionTable[i].Menu);
}

}  // namespace

bool RunDialogue(std::FILE* in, std::FILE* out, world::Answers& answers,
                 world::ViewChoice& View) {
    Questioner ask(in, out);
    PrintBanner(out);
    std::int32_t projection = 0;
    // The prompts without a range ignore the two values.
    const bool answered =
        ask.Ask("\nEnter seed value(%d-%d): ", Answer::Seed, answers.Seed) &&
        ask.Ask("\nEnter map height(%d-%d): ", Answer::MapHeight, answers.MapHeight) &&
        ask.Ask("\nEnter number of iterations(%d-%d): ", Answer::Iterations, answers.Iterations) &&
        ask.Ask("\nEnter surface water percentage(%d-%d): ", Answer::WaterPercentage,
                answers.WaterPercentage) &&
        ask.Ask("\nEnter ice cap percentage(%d-%d): ", Answer::IceCapPercentage,
                answers.IceCapPercentage) &&
        ask.Ask("\nEnter rotation degrees(%d-%d): ", Answer::Rotation, View.ScrollDegrees) &&
        ask.Ask("\nEnter Color Mode(0=no,1=yes): ", Answer::ColourMode, answers.ColorMode) &&
        ask.Ask("\nEnter Projection Number: ", Answer::Projection, projection, PrintProjectionMenu);
    if (!answered) return false;
    View.ProjectionType = world::ProjectionType{projection};
    ask.AskName(answers.BaseName);
    return true;
}

}  // namespace cli
