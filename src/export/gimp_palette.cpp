// The palette file read line by line into a copy, which replaces the
// palette once every line is good.
#include "export/gimp_palette.hpp"

#include <charconv>

namespace exports {

namespace {

constexpr std::string_view Header = "GIMP Palette";
constexpr std::int32_t Highest = 255;

// The '\r' counts as blank so that a line ending in "\r\n", cut at the '\n', still equals the
// header or ends in a plain number.
constexpr bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && Blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && Blank(line.back())) line.remove_suffix(1);
    return line;
}

// The next word of line, taken off it.
std::string_view NextWord(std::string_view& line) {
    line = Trimmed(line);
    std::size_t end = 0;
    while (end < line.size() && !Blank(line[end])) ++end;
    const std::string_view word = line.substr(0, end);
    line.remove_prefix(end);
    return word;
}

// Red, green and blue of one colour line, or why it is not one.
struct Colour {
    std::int32_t Value[3] = {};
    std::string Problem;
};

Colour ColourOf(std::string_view line) {
    Colour colour;
    for (std::int32_t& value : colour.Value) {
        const std::string_view word = NextWord(line);
        std::int64_t number = 0;
        const auto [rest, error] = std::from_chars(word.data(), word.data() + word.size(), number);
        // rest stops at the first character that is no part of the number, so "12x" fails here;
        // digits too many for 64 bits pass on to the range check below.
        if (word.empty() || error == std::errc::invalid_argument ||
            rest != word.data() + word.size()) {
            colour.Problem = "expected red, green and blue, three whole numbers, not '" +
                             std::string(word) + "'";
            return colour;
        }
        if (error == std::errc::result_out_of_range || number < 0 || number > Highest) {
            colour.Problem = std::string(word) + " is out of range (0 to 255)";
            return colour;
        }
        value = static_cast<std::int32_t>(number);
    }
    return colour;  // the rest of the line is the colour's name
}

bool StartsWith(std::string_view line, std::string_view start) {
    return line.substr(0, start.size()) == start;
}

}  // namespace

std::optional<PaletteProblem> ReadGimpPalette(std::string_view text, world::Palette& palette) {
    world::Palette read = palette;
    std::size_t entries = 0;
    std::int32_t number = 0;
    while (!text.empty() || number == 0) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (number == 1) {
            if (line != Header)
                return PaletteProblem{number, "the first line is not 'GIMP Palette'"};
            continue;
        }
        if (line.empty() || line.front() == '#') continue;
        // After the first colour such a line goes to ColourOf, which refuses it as no number.
        if (entries == 0 && (StartsWith(line, "Name:") || StartsWith(line, "Columns:"))) continue;
        const Colour colour = ColourOf(line);
        if (!colour.Problem.empty()) return PaletteProblem{number, colour.Problem};
        // Checked before the writes below, which use entries as their index: 256 colours fit, the
        // 257th is refused.
        if (entries == world::PaletteSize) return PaletteProblem{number, "more than 256 colours"};
        read.Red[entries] = colour.Value[0];
        read.Green[entries] = colour.Value[1];
        read.Blue[entries] = colour.Value[2];
        ++entries;
    }
    palette = read;
    return std::nullopt;
}

}  // namespace exports
