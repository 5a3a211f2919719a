// The dialogue fed arbitrary bytes as its standard input: it always ends,
// either with nine answers in range or with the end-of-input result. The name
// is the default or one whole word of the input, at most 59 characters.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "cli/dialogue.hpp"
#include "world/world_map.hpp"

namespace {

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A word of text, or the rest of a word after the digits of the last number,
// with white space (or the end of the text) after it. A NUL ends the name
// that is kept, so the word may go on past it, and a word that starts with a
// NUL gives the empty name.
bool IsWordOf(std::string_view name, std::string_view text) {
    if (std::ranges::any_of(name, IsSpace)) return false;
    for (std::size_t at = text.find(name); at != std::string_view::npos;
         at = text.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        const bool starts =
            at == 0 || IsSpace(text[at - 1]) || (text[at - 1] >= '0' && text[at - 1] <= '9');
        const bool ends =
            end == text.size() ? !name.empty() : IsSpace(text[end]) || text[end] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<char> input(data, data + size);
    std::FILE* in = size == 0 ? std::fopen("/dev/null", "r") : fmemopen(input.data(), size, "r");
    std::FILE* out = std::fopen("/dev/null", "w");
    if (in == nullptr || out == nullptr) std::abort();

    world::Answers answers;
    world::ViewChoice view;
    const bool answered = cli::RunDialogue(in, out, answers, view);
    std::fclose(in);
    std::fclose(out);

    if (answered) {
        const bool valid =
            InRange(answers.Seed, 0, 2147483647) && InRange(answers.MapHeight, 1, 512) &&
            InRange(answers.Iterations, 1, 5000) && InRange(answers.WaterPercentage, 0, 100) &&
            InRange(answers.IceCapPercentage, 0, 100) &&
            InRange(view.ScrollDegrees, 0, 360) && InRange(answers.ColorMode, 0, 1) &&
            InRange(static_cast<std::int32_t>(view.ProjectionType), 0, 8) &&
            std::memchr(answers.BaseName.data(), '\0', answers.BaseName.size()) != nullptr;
        if (!valid) std::abort();
        const std::string_view name(answers.BaseName.data());
        if (name != "brnm" && !IsWordOf(name, std::string_view(input.data(), input.size())))
            std::abort();
    }
    return 0;
}
