// Options parsed with getopt_long: long options for the answers, lists and
// ranges of seeds, lists of projections.
#include "cli/options.hpp"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "host/file_names.hpp"
#include "host/palette_file.hpp"
#include "world/answer_text.hpp"
#include "world/world_map.hpp"

namespace cli {

namespace {

using world::Answer;
using world::ProjectionType;

// Values of getopt_long for the options without a short form.
enum LongOnly : int {
    // The codes start at 256, above any single character, so a long-only code cannot collide with
    // the letter that a short option returns. Written and OptionList rely on this: a code below
    // SeedOption is a letter, so a new long-only value must stay above it.
    SeedOption = 256,
    HeightOption,
    IterationsOption,
    WaterOption,
    IceOption,
    RotationOption,
    ColourModeOption,
    ProjectionOption,
    VersionOption,
    FramesOption,
    DelayOption,
    HeightmapOption,
    ThreadsOption,
    YesOption,
    HeightmapScaleOption,
    TextureOption,
    NormalMapOption,
    MeshOption,
    MeshDetailOption,
    ReliefOption,
    ShadeOption,
    PaletteOption,
};

// Every option with the kind of value it takes; getopt_long's table is made
// from it.
struct OptionRow {
    // The flag member is null in these rows, so getopt_long hands back val itself, and that is the
    // code Parser::Option switches on.
    option Getopt;
    ValueKind Value;
};

// Rows with a letter as their code share one case with the short option. The two spellings of the
// colour mode share one code in the same way. The array's size has to equal the number of rows:
// with fewer rows, a zeroed entry inside the table would end getopt_long's search early.
constexpr std::array<OptionRow, 27> OptionRows = {{
    {{"seed", required_argument, nullptr, SeedOption}, ValueKind::Seeds},
    {{"height", required_argument, nullptr, HeightOption}, ValueKind::Number},
    {{"iterations", required_argument, nullptr, IterationsOption}, ValueKind::Number},
    {{"water", required_argument, nullptr, WaterOption}, ValueKind::Number},
    {{"ice", required_argument, nullptr, IceOption}, ValueKind::Number},
    {{"rotation", required_argument, nullptr, RotationOption}, ValueKind::Number},
    {{"colour-mode", required_argument, nullptr, ColourModeOption}, ValueKind::Number},
    {{"color-mode", required_argument, nullptr, ColourModeOption}, ValueKind::Number},
    {{"projection", required_argument, nullptr, ProjectionOption}, ValueKind::Projections},
    {{"output", required_argument, nullptr, 'o'}, ValueKind::FileName},
    {{"frames", required_argument, nullptr, FramesOption}, ValueKind::Number},
    {{"delay", required_argument, nullptr, DelayOption}, ValueKind::Number},
    {{"heightmap", required_argument, nullptr, HeightmapOption}, ValueKind::FileName},
    {{"heightmap-scale", required_argument, nullptr, HeightmapScaleOption}, ValueKind::Choice},
    {{"texture", required_argument, nullptr, TextureOption}, ValueKind::FileName},
    {{"normal-map", required_argument, nullptr, NormalMapOption}, ValueKind::FileName},
    {{"mesh", required_argument, nullptr, MeshOption}, ValueKind::FileName},
    {{"mesh-detail", required_argument, nullptr, MeshDetailOption}, ValueKind::Number},
    {{"relief", required_argument, nullptr, ReliefOption}, ValueKind::Number},
    {{"shade", no_argument, nullptr, ShadeOption}, ValueKind::None},
    {{"palette", required_argument, nullptr, PaletteOption}, ValueKind::FileName},
    {{"threads", required_argument, nullptr, ThreadsOption}, ValueKind::Number},
    {{"verbose", no_argument, nullptr, 'v'}, ValueKind::None},
    {{"quiet", no_argument, nullptr, 'q'}, ValueKind::None},
    {{"yes", no_argument, nullptr, YesOption}, ValueKind::None},
    {{"help", no_argument, nullptr, 'h'}, ValueKind::None},
    {{"version", no_argument, nullptr, VersionOption}, ValueKind::None},
}};

// An option takes a value exactly when its row names a kind of value.
static_assert(std::all_of(OptionRows.begin(), OptionRows.end(), [](const OptionRow& row) {
    // Two truth values are compared, so a row fails to compile both when it takes an argument
    // without naming a kind and when it names a kind without taking an argument.
    return (row.Getopt.has_arg == no_argument) == (row.Value == ValueKind::None);
}));

// getopt_long's table: the options of the rows, then a row of zeros.
constexpr std::array<option, OptionRows.size() + 1> LongOptions = [] {
    // The array starts zeroed and the loop fills all but its last element, which stays zero as the
    // end mark that getopt_long needs. Abbreviated walks over the same end mark and has to skip
    // its null name.
    std::array<option, OptionRows.size() + 1> options{};
    for (std::size_t i = 0; i < OptionRows.size(); ++i) options[i] = OptionRows[i].Getopt;
    return options;
}();
// The plus sign must stand before the colon for both to count. The colon makes a missing value
// come back as ':' instead of '?', which is how ParseCommandLine tells the two errors apart.
constexpr const char* ShortOptions = "+:o:vqh";  // stop at the first operand; report missing values

// words, a list separated by ", ", broken after a comma into lines of at
// most 80 characters, the first with room for first characters and every
// later one indented by indent.
std::string Wrapped(const std::string& words, std::size_t first, std::size_t indent) {
    constexpr std::size_t LineWidth = 80;
    std::string text;
    std::size_t line = 0;  // characters on the current line
    std::size_t room = first;
    std::size_t start = 0;
    while (start < words.size()) {
        std::size_t end = words.find(", ", start);
        // The word keeps its comma but not the space. For "ab, cd" the separator is found at 2, so
        // end becomes 3, the word is "ab," and the next start is 4, the letter c. The last word
        // ends at the size of words, which takes start past it and ends the loop.
        end = end == std::string::npos ? words.size() : end + 1;  // the comma stays
        const std::string word = words.substr(start, end - start);
        // The 1 counts the space that would go before the word. A word longer than the room is
        // still placed when the line is empty; without the test of line it would leave a blank
        // line before it.
        if (line > 0 && line + 1 + word.size() > room) {
            text += "\n" + std::string(indent, ' ');
            line = 0;
            // Only the first line has the caller's room. With an indent of 24, as UsageText
            // passes, the later ones hold 80 - 24 = 56 characters.
            room = LineWidth - indent;
        }
        if (line > 0) {
            text += ' ';
            ++line;
        }
        text += word;
        line += word.size();
        start = end + 1;
    }
    return text;
}

// Whether text is a whole decimal number, in range or not.
bool IsNumber(std::string_view text) {
    // The parsed value is thrown away; only where the parse stopped and why matter here.
    std::int64_t parsed = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, parsed);
    // A number too large for 64 bits still counts as a number, because from_chars then stops after
    // its last digit. The caller can so report it as out of range, not as malformed. "12x" fails
    // as the parse stops at x, and "+5" fails as from_chars takes no plus sign.
    return !text.empty() && error != std::errc::invalid_argument && rest == end;
}

// Projections whose planets differ in shape, each with a heightmap of its own.
bool ManyMapKinds(const std::vector<ProjectionType>& projections) {
    // Comparing with the first projection is enough, since one that differs from it already makes
    // two kinds. An empty list gives false without calling front().
    return std::any_of(projections.begin(), projections.end(), [&](ProjectionType p) {
        return !world::SameMapKind(p, projections.front());
    });
}

// The files of the map the options ask for, each by its option.
struct MapFile {
    const char* Option;
    // A reference into the Options that MapFiles was given, so a MapFile must not outlive them.
    const std::string& Name;
};

// The one list of map files that WantsPictures and CheckNames both go through. A new kind of map
// file added here takes part in both, but the array's size and those callers' types change with
// it.
std::array<MapFile, 4> MapFiles(const Options& o) {
    return {{{"--heightmap", o.Heightmap},
             {"--texture", o.Texture},
             {"--normal-map", o.NormalMap},
             {"--mesh", o.Mesh}}};
}

// Collects the result while options are read. The methods that return bool share one convention:
// false means that Fail has already stored the message, so a caller just passes false on and
// parsing stops.
struct Parser {
    Parsed result;
    // Delay has a default, so its value cannot show whether the user gave one. CheckCombinations
    // needs to know.
    bool delay_given = false;

    // Returns false so that a method can report and leave in one statement. A second call would
    // replace the first message, which is why the callers stop at the first false.
    bool Fail(std::string reason) {
        result.Do = Action::UsageError;
        result.Error = std::move(reason);
        return false;
    }

    // A whole decimal number in the option's range of which.
    bool Number(Answer which, std::string_view text, std::int32_t& value) {
        // The form is tested before the range so that "abc" and a number that is too large get
        // different messages. On either refusal value keeps what it held.
        if (!IsNumber(text)) return Fail(world::NotWholeNumberText(which, text));
        std::int64_t parsed = 0;
        const auto error = std::from_chars(text.data(), text.data() + text.size(), parsed).ec;
        // The error has to be tested as well as the range: on overflow from_chars leaves parsed at
        // 0, which could pass for a valid answer. The narrowing to 32 bits below happens only
        // after the range test.
        if (error == std::errc::result_out_of_range || !world::RuleOf(which).Options.Contains(parsed))
            return Fail(world::OutOfRangeText(which, text));
        value = static_cast<std::int32_t>(parsed);
        return true;
    }

    // A decimal number in the option's range of which.
    bool Decimal(Answer which, std::string_view text, double& value) {
        double parsed = 0.0;
        const char* end = text.data() + text.size();
        const auto [rest, error] = std::from_chars(text.data(), end, parsed);
        // from_chars also reads words such as "inf" and "nan", which the test for a finite value
        // turns away. A number like 1e999 passes this test, because the overflow leaves parsed at
        // 0.0, and is then refused as out of range by its error code.
        if (text.empty() || error == std::errc::invalid_argument || rest != end ||
            !std::isfinite(parsed))
            return Fail(world::NotDecimalText(which, text));
        if (error == std::errc::result_out_of_range || !world::AcceptsDecimal(which, parsed))
            return Fail(world::OutOfRangeText(which, text));
        value = parsed;
        return true;
    }

    // One of the names of which.
    bool Choice(Answer which, std::string_view text, std::int32_t& value) {
        const std::optional<std::int32_t> named = world::ChoiceNamed(which, text);
        if (!named) return Fail(world::NotAChoiceText(which, text));
        value = *named;
        return true;
    }

    // A file name of the map that ends in .png.
    bool PngName(const char* option, const char* value, std::string& name) {
        // A name without a recognised format gives an empty optional, which also differs from Png,
        // so it is refused here too.
        if (host::PictureFormatOf(value) != driver::FileFormat::Png)
            return Fail(host::MapPngNameText(option, value));
        name = value;
        return true;
    }

    // The palette of a GIMP palette file.
    bool Palette(const std::string& file) {
        // The palette goes straight into the options being built, and a refusal becomes a usage
        // error with the reader's own words as its message.
        const std::optional<std::string> refusal = host::ReadPaletteFile(file, result.Given.Colours);
        return refusal ? Fail(*refusal) : true;
    }

    // Items of a comma-separated list, each handed to item.
    template <class Item>
    bool EachItem(const char* name, std::string_view list, Item item) {
        if (list.empty()) return Fail(std::string(name) + ": empty value");
        for (;;) {
            // Without a comma the position is npos, and substr then takes the whole rest as the
            // last item. "3,9" gives 3 and then 9. "3," gives 3 and then an empty item, which the
            // item handlers of Seeds and Projections refuse.
            const std::size_t comma = list.find(',');
            if (!item(list.substr(0, comma))) return false;
            if (comma == std::string_view::npos) return true;
            list.remove_prefix(comma + 1);
        }
    }

    // 5, 3,9,27, 1-100 or a mix.
    bool Seeds(std::string_view list) {
        // A repeated --seed replaces the earlier list and does not add to it.
        result.Given.Seeds.clear();
        return EachItem("--seed", list, [&](std::string_view item) {
            // The search starts at 1 so that a leading minus is read as a sign, not as the dash of
            // a range: "-5" stays one number, while "1-100" splits at position 1.
            const std::size_t dash = item.find('-', 1);
            // Both halves are checked for form first, so that "1-x" is reported as a whole item.
            // Number alone would name only the half it was given.
            if (dash != std::string_view::npos &&
                (!IsNumber(item.substr(0, dash)) || !IsNumber(item.substr(dash + 1))))
                return Fail("--seed: '" + std::string(item) +
                            "' is not a seed or a range of seeds");
            SeedRange range{};
            if (!Number(Answer::Seed, item.substr(0, dash), range.First)) return false;
            // A single seed becomes a range of one: "5" is stored as 5 to 5. RunCount then needs
            // no separate case for it.
            range.Last = range.First;
            if (dash != std::string_view::npos &&
                !Number(Answer::Seed, item.substr(dash + 1), range.Last))
                return false;
            // Equal ends are allowed. RunCount depends on this order, since a backwards range
            // would lower its sum.
            if (range.Last < range.First)
                return Fail("--seed: the range " + std::string(item) + " runs backwards");
            result.Given.Seeds.push_back(range);
            return true;
        });
    }

    // Numbers 0 to 8, names, or all.
    bool Projections(std::string_view list) {
        std::vector<ProjectionType>& projections = result.Given.Projections;
        // Removes the default projection, or the list of an earlier --projection.
        projections.clear();
        // The word is recognised only as the entire value. Inside a list it is looked up as a
        // projection name like any other item.
        if (list == "all") {
            for (std::int32_t p = 0; p < world::ProjectionCount; ++p)
                projections.push_back(ProjectionType{p});
            return true;
        }
        return EachItem("--projection", list, [&](std::string_view item) {
            // Names are tried before numbers, so an item reaches the number parser only when no
            // projection has that name.
            if (const std::optional<ProjectionType> named = world::ProjectionNamed(item)) {
                projections.push_back(*named);
                return true;
            }
            // An item that does not begin with a digit is taken for a misspelt name and gets the
            // message about names. That includes "-1". Something like "3x" goes on to Number and
            // is reported as not a whole number.
            if (item.empty() || (item[0] < '0' || item[0] > '9'))
                return Fail(world::UnknownProjectionText(item));
            std::int32_t p = 0;
            if (!Number(Answer::Projection, item, p)) return false;
            projections.push_back(ProjectionType{p});
            return true;
        });
    }

    // Applies one option, where code is what getopt_long returned and value its argument. The
    // cases of options without an argument do not touch value. A repeated option overwrites what
    // the earlier one stored.
    bool Option(int code, const char* value) {
        Options& o = result.Given;
        world::Answers& a = o.Planet;
        switch (code) {
            case SeedOption:
                return Seeds(value);
            case HeightOption:
                return Number(Answer::MapHeight, value, a.MapHeight);
            case IterationsOption:
                return Number(Answer::Iterations, value, a.Iterations);
            case WaterOption:
                return Number(Answer::WaterPercentage, value, a.WaterPercentage);
            case IceOption:
                return Number(Answer::IceCapPercentage, value, a.IceCapPercentage);
            case RotationOption:
                return Number(Answer::Rotation, value, o.Rotation);
            case ColourModeOption:
                return Number(Answer::ColourMode, value, a.ColorMode);
            case ProjectionOption:
                return Projections(value);
            case 'o':
                if (*value == '\0') return Fail("--output: empty file name");
                if (!host::PictureFormatOf(value)) return Fail(host::PictureNameText(value));
                o.Output = value;
                // Output already holds a default name, so this flag is what tells WantsPictures
                // and CheckNames that the user asked for a picture file.
                o.OutputGiven = true;
                return true;
            case FramesOption:
                return Number(Answer::Frames, value, o.Frames);
            case DelayOption:
                delay_given = true;
                return Number(Answer::Delay, value, o.Delay);
            case HeightmapOption:
                if (!host::HeightmapFormatOf(value)) return Fail(host::HeightmapNameText(value));
                o.Heightmap = value;
                return true;
            case HeightmapScaleOption: {
                // Choice fills a plain integer, so the number goes through a local before it
                // becomes the enumeration. A refused name leaves the scale as it was.
                std::int32_t scale = 0;
                if (!Choice(Answer::HeightmapScale, value, scale)) return false;
                o.Scale = world::HeightmapScale{scale};
                return true;
            }
            case TextureOption:
                return PngName("--texture", value, o.Texture);
            case NormalMapOption:
                return PngName("--normal-map", value, o.NormalMap);
            case MeshOption:
                if (driver::FormatOfName(value) != driver::FileFormat::Glb)
                    return Fail(host::MeshNameText(value));
                o.Mesh = value;
                return true;
            case MeshDetailOption:
                return Number(Answer::MeshDetail, value, o.MeshDetail);
            case ReliefOption:
                return Decimal(Answer::Relief, value, o.Relief);
            case ShadeOption:
                o.Shade = true;
                return true;
            case PaletteOption:
                return Palette(value);
            case ThreadsOption:
                return Number(Answer::Threads, value, o.Threads);
            case 'v':
                o.Verbose = true;
                return true;
            case 'q':
                o.Quiet = true;
                return true;
            case YesOption:
                o.Yes = true;
                return true;
            case 'h':
                // Only the action changes. ParseCommandLine sees it and stops, so the options
                // after it are not looked at.
                result.Do = Action::Help;
                return true;
            case VersionOption:
                result.Do = Action::Version;
                return true;
        }
        // Reached by a code that has no case above, so a row added to OptionRows without its case
        // shows up as a usage error when it is used.
        return Fail("unexpected option");
    }

    // Options that only make sense together.
    bool CheckCombinations() {
        // Runs after the last option has been read, so the order of the options on the command
        // line does not matter. Frames of 0 stands for a still picture throughout.
        const Options& o = result.Given;
        if (delay_given && o.Frames == 0) return Fail(world::DelayWithoutFramesText());
        if (o.Frames != 0 && !WantsPictures(o))
            return Fail("--frames: only a picture (-o) has frames, not the files of the map alone");
        if (o.Frames != 0 && host::PictureFormatOf(o.Output) == driver::FileFormat::Png)
            return Fail(host::AnimationNameText(o.Output));
        // When no picture is wanted, --shade passes without a look at the output name. When one is
        // wanted, the name tested may be the default one.
        if (o.Shade && WantsPictures(o) &&
            host::PictureFormatOf(o.Output) != driver::FileFormat::Png)
            return Fail(host::ShadedGifText());
        // One unsuitable projection in the list is enough to refuse the whole command, even if the
        // others could be written.
        for (const ProjectionType p : o.Projections) {
            if (driver::HasGeographicRows(p)) continue;
            // A GeoTIFF places the map on longitude and latitude, and a mesh
            // on the sphere, in rows of equal steps of latitude, which
            // Mercator's map does not have.
            if (driver::FormatOfName(o.Heightmap) == driver::FileFormat::GeoTiff)
                return Fail(driver::NoGeoTiffText(p));
            if (!o.Mesh.empty()) return Fail(driver::NoMeshText(p));
        }
        return true;
    }

    // Every run has a file name of its own.
    bool CheckNames() {
        const Options& o = result.Given;
        // Dividing the runs by the projections leaves the number of seeds, which differs from the
        // number of ranges: 1-10 with projections 0,2 is 20 runs, and 20 / 2 = 10 seeds from one
        // range. The projection list must not be empty; DefaultOptions puts one entry in it and
        // Projections leaves at least one on success.
        const bool many_seeds = RunCount(o) / static_cast<std::int64_t>(o.Projections.size()) > 1;
        const bool many_projections = o.Projections.size() > 1;
        for (const MapFile& file : MapFiles(o)) {
            if (file.Name.empty()) continue;
            if (many_seeds && file.Name.find("%s") == std::string::npos)
                return Fail(std::string(file.Option) +
                            ": several seeds need %s in the file name pattern");
            // Several projections with the same kind of map may share one map file, so %p is
            // demanded only when the kinds differ. For pictures, below, two projections are
            // already enough to need it.
            if (ManyMapKinds(o.Projections) && file.Name.find("%p") == std::string::npos)
                return Fail(std::string(file.Option) +
                            ": projections with maps of different shapes need %p "
                            "in the file name pattern");
        }
        // What follows concerns pictures only. A single run needs no pattern, so it may keep the
        // default name or go to standard output.
        if (!WantsPictures(o) || (!many_seeds && !many_projections)) return true;
        // Neither the default name nor standard output is a pattern given by the user, so these
        // cases get messages that ask for one, not for a missing part of it.
        if (!o.OutputGiven || o.Output == StandardOutput) {
            if (many_seeds && many_projections)
                return Fail("--output: more than one run needs a file name pattern with %s and %p");
            return Fail(many_seeds ? "--output: several seeds need a file name pattern with %s"
                                   : "--output: several projections need a file name pattern "
                                     "with %p");
        }
        if (many_seeds && o.Output.find("%s") == std::string::npos)
            return Fail("--output: several seeds need %s in the file name pattern");
        if (many_projections && o.Output.find("%p") == std::string::npos)
            return Fail("--output: several projections need %p in the file name pattern");
        return true;
    }
};

// The option as the user wrote it, for messages: a short option by its
// letter (it may stand in a cluster), a long one as the word it came in.
std::string Written(char* const* argv, int index, int short_option) {
    // The letter is needed for a cluster: in "-vxq" getopt_long stops at x before it has moved on
    // to the next word, so the word before index would be the wrong one. For a long option index
    // has already moved past it, hence index - 1.
    if (short_option > 0 && short_option < SeedOption)
        return std::string("-") + static_cast<char>(short_option);
    return argv[index - 1];
}

// The long options a word of argv could abbreviate ("--hea" or "--hea=5"):
// each whose name begins with the word's.
std::vector<std::string_view> Abbreviated(std::string_view word) {
    std::vector<std::string_view> names;
    if (!word.starts_with("--")) return names;
    // Cuts the dashes and any value: in "--hei=5" the equals sign is at 5, and 5 - 2 = 3
    // characters leave "hei". Without an equals sign the length is huge and substr stops at the
    // end of the word.
    word = word.substr(2, word.find('=') - 2);
    for (const option& o : LongOptions) {
        // For "hei" this collects height, heightmap and heightmap-scale. The names point into the
        // static table, not into word, so they stay valid after the caller's string is gone.
        if (o.name != nullptr && std::string_view(o.name).starts_with(word))
            names.push_back(o.name);
    }
    return names;
}

// The message of an option getopt_long did not take: an abbreviation of
// several long options lists them.
std::string UnknownOption(char* const* argv, int index, int short_option) {
    const std::string written = Written(argv, index, short_option);
    // A code of 0 means that getopt_long could not settle on a long option. With any other code
    // there is nothing to expand, so the list stays empty.
    const std::vector<std::string_view> names =
        short_option == 0 ? Abbreviated(written) : std::vector<std::string_view>{};
    // One match or none is reported as an unknown option; only two or more make it ambiguous.
    if (names.size() < 2) return world::UnknownOptionText(written);
    std::string message = "option '" + written.substr(0, written.find('=')) +
                          "' is ambiguous; possibilities:";
    for (const std::string_view name : names) message += " --" + std::string(name);
    return message;
}

}  // namespace

// Naming a map file without -o turns the default picture off: --mesh alone gives false, --mesh
// with -o gives true, and a command with neither gives true.
bool WantsPictures(const Options& options) {
    const std::array<MapFile, 4> files = MapFiles(options);
    return options.OutputGiven ||
           std::all_of(files.begin(), files.end(), [](const MapFile& f) { return f.Name.empty(); });
}

std::vector<CommandLineOption> OptionList() {
    std::vector<CommandLineOption> list;
    for (const OptionRow& row : OptionRows) {
        // The same limit as in Written: a code below SeedOption is the short letter itself, so
        // verbose is listed with v, while seed gets the null character for having none.
        const bool letter = row.Getopt.val < SeedOption;
        list.push_back({.Long = row.Getopt.name,
                        .Short = letter ? static_cast<char>(row.Getopt.val) : '\0',
                        .Value = row.Value});
    }
    return list;
}

// Seeds stays empty, which RunCount counts as one run, and OutputGiven is not set, so the default
// name does not count as a request for a picture. The single projection is needed by CheckNames,
// which divides by the size of that list.
Options DefaultOptions() {
    Options o;
    o.Planet = world::DefaultAnswers();
    o.Rotation = world::DefaultOf(Answer::Rotation);
    o.Projections = {ProjectionType{world::DefaultOf(Answer::Projection)}};
    o.Frames = world::DefaultOf(Answer::Frames);
    o.Delay = world::DefaultOf(Answer::Delay);
    o.Scale = world::HeightmapScale{world::DefaultOf(Answer::HeightmapScale)};
    o.Relief = world::DefaultOf(Answer::Relief);
    o.MeshDetail = world::DefaultOf(Answer::MeshDetail);
    o.Output = world::DefaultOutputName;
    return o;
}

Parsed ParseCommandLine(int argc, char* const* argv) {
    Parser parser;
    // The defaults go in first, so each option read afterwards simply overwrites its own.
    parser.result.Given = DefaultOptions();
    // Keeps getopt_long from printing its own messages, since the parser words them and returns
    // them in the result.
    opterr = 0;
    // In glibc 0, unlike 1, also resets the position inside a cluster. An earlier call may have
    // returned in the middle of one, as with "-hv", where parsing ends at h.
    optind = 0;  // a fresh scan, also after an earlier call
    for (;;) {
        int index = 0;
        const int code = getopt_long(argc, argv, ShortOptions, LongOptions.data(), &index);
        if (code == -1) break;
        if (code == '?') {
            parser.Fail(UnknownOption(argv, optind, optopt));
            return parser.result;
        }
        if (code == ':') {
            parser.Fail(world::MissingValueText(Written(argv, optind, optopt)));
            return parser.result;
        }
        if (!parser.Option(code, optarg)) return parser.result;
        // Help wins over mistakes that come after it but not over those before it: the options are
        // applied in order and the first to fail or to ask for another action ends the scan.
        if (parser.result.Do != Action::Run) return parser.result;  // help or version
    }
    // The scan stops at the first word that is not an option, so this word is the one reported and
    // any options after it are left unread.
    if (optind < argc) {
        parser.Fail(std::string("unexpected argument '") + argv[optind] + "'");
        return parser.result;
    }
    // The names are checked only once the combinations have passed. Otherwise a second failure
    // would replace the message of the first.
    if (parser.result.Do == Action::Run && parser.CheckCombinations()) parser.CheckNames();
    return parser.result;
}

std::int64_t RunCount(const Options& options) {
    // With no seed given there is still one run for each projection.
    std::int64_t seeds = options.Seeds.empty() ? 1 : 0;
    // Both ends count, so 1-10 adds 10 - 1 + 1 = 10. The last seed is widened to 64 bits before
    // the subtraction, so a range across all 32-bit values does not overflow. With --seed 1-10,20
    // and two projections the result is (10 + 1) * 2 = 22.
    for (const SeedRange& range : options.Seeds)
        seeds += std::int64_t{range.Last} - range.First + 1;
    return seeds * static_cast<std::int64_t>(options.Projections.size());
}

std::string ExpandPattern(const std::string& pattern, std::int32_t Seed,
                          world::ProjectionType Projection) {
    std::string name;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // At the last character there is no next one; the null character matches none of the
        // letters below, so a percent sign at the end is copied as it is.
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // An unknown pair such as %d is kept: the percent sign is copied here and the d in the
        // next round.
        if (pattern[i] != '%' || (next != 's' && next != 'p' && next != '%')) {
            name += pattern[i];
            continue;
        }
        if (next == 's') name += std::to_string(Seed);
        if (next == 'p') name += world::NamesOf(Projection).Option;
        if (next == '%') name += '%';
        // Steps over the second character of the pair. Because of this "%%s" gives a literal "%s":
        // the first round writes one percent sign and skips the other, and the s is then copied as
        // plain text. Inserted text is not scanned again.
        ++i;
    }
    return name;
}

std::string UsageText() {
    // "L to H" of an answer, and its default.
    const auto range = [](Answer which) {
        // Ranges and defaults are taken from the same rules the parser tests against, so the help
        // follows a change to them without an edit here.
        const world::Range r = world::RuleOf(which).Options;
        return std::to_string(r.Low) + " to " + std::to_string(r.High);
    };
    const auto low = [](Answer which) { return std::to_string(world::RuleOf(which).Options.Low); };
    const auto given = [](Answer which) { return std::to_string(world::DefaultOf(which)); };
    const auto scale = [](world::HeightmapScale s) {
        // The enumeration's value is the index into the table of names, so the two must keep the
        // same order.
        return std::string(world::HeightmapScales[static_cast<std::size_t>(s)]);
    };
    std::string names;
    for (const world::ProjectionNames& p : world::ProjectionTable) {
        // The separator has to be a comma and one space, because Wrapped looks for exactly that to
        // find its break points.
        names += names.empty() ? "" : ", ";
        names += p.Option;
    }
    // The text of the options is written by hand and not made from OptionRows, so a new row needs
    // its lines here as well. Columns are fixed at 24 characters, which is the indent given to
    // Wrapped; its 40 is the room left on the line where the list of names begins. Two literals
    // cannot be joined by a plus sign, so each one needs a std::string beside it in the chain.
    return "Usage: brenmoor\n"
           "       brenmoor [OPTION]...\n"
           "Invent the surface of a planet and save it as a GIF image.\n"
           "With no options, ask the nine questions on standard input.\n"
           "With any option, ask nothing: an answer not given takes its default.\n"
           "\n"
           "      --seed LIST       seeds " + range(Answer::Seed) +
           ": N, N-M, or a list such as 3,9,27\n"
           "                        (default: taken at random and printed on stderr)\n"
           "      --height N        map height " + range(Answer::MapHeight) + " (default " +
           given(Answer::MapHeight) + ")\n"
           "      --iterations N    great-circle cuts " + range(Answer::Iterations) +
           " (default " + given(Answer::Iterations) + ")\n"
           "      --water N         surface water percentage " + range(Answer::WaterPercentage) +
           " (default " + given(Answer::WaterPercentage) + ")\n"
           "      --ice N           ice cap percentage " + range(Answer::IceCapPercentage) +
           " (default " + given(Answer::IceCapPercentage) + ")\n"
           "      --rotation N      rotation degrees " + range(Answer::Rotation) + " (default " +
           given(Answer::Rotation) + ")\n"
           "      --colour-mode N   0 graded with ice caps, 1 sea and land (default " +
           given(Answer::ColourMode) + ");\n"
           "      --color-mode N    the same\n"
           "      --projection LIST 0 to 8 or a name, a comma-separated list, or all\n"
           "                        (default " +
           world::NamesOf(ProjectionType{world::DefaultOf(Answer::Projection)}).Option + "): " +
           Wrapped(names, 40, 24) +
           "\n"
           "  -o, --output FILE     the file to write, used as given (default " +
           std::string(world::DefaultOutputName) + ");\n"
           "                        - writes the image to standard output; %s stands for\n"
           "                        the seed, %p for the projection name (with more than\n"
           "                        one run the name needs them); a name ending in .png\n"
           "                        (in any case) gives a PNG; .jpg, .bmp, .tif and\n"
           "                        other image formats are refused; any other gives a GIF\n"
           "      --frames N        a rotating globe of N frames, " + range(Answer::Frames) +
           ", in one GIF\n"
           "      --delay CS        centiseconds per frame, at least " + low(Answer::Delay) +
           " (default " + given(Answer::Delay) + ")\n"
           "      --heightmap FILE  the heights of the map: FILE ends in .png or .pgm (a\n"
           "                        16-bit image), .r16 or .raw (16-bit samples,\n"
           "                        little-endian, no header) or .tif (a GeoTIFF of the\n"
           "                        heights themselves); %s and %p as for -o\n"
           "      --heightmap-scale SCALE\n"
           "                        " + scale(world::HeightmapScale::Full) +
           ": the lowest cell 0, the highest 65535; " + scale(world::HeightmapScale::Steps) +
           ":\n"
           "                        each cell's height less the lowest (default " +
           scale(world::HeightmapScale{world::DefaultOf(Answer::HeightmapScale)}) + ")\n"
           "      --texture FILE    the colour of every map cell as an RGB PNG\n"
           "      --normal-map FILE the normals of the heights as an RGB PNG (green north)\n"
           "      --mesh FILE       the planet as a binary glTF (.glb) sphere, the land\n"
           "                        raised by its heights, the texture on it; not of a\n"
           "                        Mercator map\n"
           "                        (without -o, the files of the map are the only ones)\n"
           "      --mesh-detail N   quads along each edge of the mesh's cube, " +
           range(Answer::MeshDetail) + "\n"
           "                        (default " + given(Answer::MeshDetail) + ")\n"
           "      --relief K        height exaggeration of the normals, the shading and the\n"
           "                        mesh, " + world::RangeWords(Answer::Relief) + " (default " +
           given(Answer::Relief) + ")\n"
           "      --shade           light the PNG picture and the texture by the hillshade\n"
           "      --palette FILE    colours from a GIMP palette file in place of the\n"
           "                        built-in ones: 1-15 sea, 16-31 land, 32-48 ice\n"
           "      --threads N       threads to share the work, " + range(Answer::Threads) +
           " (default: one per\n"
           "                        core the program may use); the files do not depend on it\n"
           "  -v, --verbose         print 'NAME file saved.' on stderr for each file\n"
           "  -q, --quiet           never show the progress line (shown on stderr when it\n"
           "                        is a terminal and a run takes more than about a second)\n"
           "      --yes             write a batch of more than " +
           std::to_string(world::MaxUnaskedFiles) + " files\n"
           "  -h, --help            print this help and exit\n"
           "      --version         print the version, copyright and licence and exit\n"
           "\n"
           "Examples:\n"
           "  brenmoor --seed 42 --projection spherical -o globe.gif\n"
           "  brenmoor --seed 1-10 --projection 0,2 -o 'planet-%s-%p.gif'\n"
           "\n"
           "Every file of a batch needs a name of its own, and a file that may not be\n"
           "written is left alone.\n"
           "\n"
           "Exit status: 0 when every file was written, 1 when a run failed,\n"
           "2 for a usage error.\n";
}

}  // namespace cli
