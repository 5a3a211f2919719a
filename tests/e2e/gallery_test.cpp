// Gallery files drawn again by the real executable, with the answers or the
// options that scripts/make-gallery lists for them, compared with the files
// in docs/gallery.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "support/test_cases.hpp"

namespace {

// Set by the build as a string literal. Paths are appended to it with a leading slash.
const std::string SourceDir = BRENMOOR_SOURCE_DIR;

// A row of the ANSWERS table must hold at least this many words; the file name is the ninth answer
// and is added by the test.
constexpr std::size_t AnswersBeforeName = 8;

// The words after the name in the row for name of one of the script's
// tables (a here-document ending in the line table). Empty when the table
// has no such row.
std::vector<std::string> TableRow(const std::string& table, const std::string& name) {
    // If the script can't be opened, the first getline fails and the result is empty, which the
    // test reports as a missing row.
    std::ifstream script(SourceDir + "/scripts/make-gallery");
    std::string line;
    bool in_table = false;
    while (std::getline(script, line)) {
        // Tested before the row is parsed, so the closing line is never taken for a row. Text
        // outside the table is ignored even if it equals the table's name.
        if (in_table && line == table) break;
        if (line.find("<<'" + table + "'") != std::string::npos) {
            in_table = true;
            continue;
        }
        // Splits on white space alone, so quotes don't keep words together. A blank line yields no
        // first word and is skipped; the first row that matches wins.
        std::istringstream words(line);
        std::string first;
        if (!in_table || !(words >> first) || first != name) continue;
        std::vector<std::string> row;
        for (std::string word; words >> word;) row.push_back(word);
        return row;
    }
    return {};
}

struct GalleryCase {
    const char* name;
    const char* table;  // ANSWERS: piped to the questions; OPTIONS: given as options
    const char* row;
    const char* file;
};

const GalleryCase GalleryCases[] = {
    {"RoundViewWithIceCaps", "ANSWERS", "ice-10", "ice-10.gif"},
    {"RotatingGlobe", "OPTIONS", "globe", "globe.gif"},
    {"Heightmap", "OPTIONS", "heightmap", "heightmap.png"},
    {"ShadedRelief", "OPTIONS", "shaded", "shaded.png"},
    {"NormalMap", "OPTIONS", "normal-map", "normal-map.png"},
    {"OwnPalette", "OPTIONS", "red-desert", "red-desert.gif"},
};

// The index of the first byte that differs. When one file is the start of the other it is the
// shorter length: 10 for files of 10 and 12 bytes that agree throughout the first 10.
std::size_t FirstDifference(const std::vector<unsigned char>& a,
                            const std::vector<unsigned char>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

class Gallery : public testing::TestWithParam<GalleryCase> {};

TEST_P(Gallery, FileIsDrawnAgainByteForByte) {
    const GalleryCase& c = GetParam();
    const std::vector<std::string> row = TableRow(c.table, c.row);
    std::string input, line;
    testsupport::RunOptions options;
    if (std::string(c.table) == "ANSWERS") {
        // Guards the indexing below and also catches the empty result of a row not found. Words
        // past the eighth are ignored.
        ASSERT_GE(row.size(), AnswersBeforeName)
            << "no row for " << c.row << " in scripts/make-gallery";
        for (std::size_t i = 0; i < AnswersBeforeName; ++i) input += row[i] + " ";
        input += c.row;
        // Built before the newline is added to input, because echo supplies its own when the
        // command is repeated by hand.
        line = "echo " + input + " | brenmoor";
        input += "\n";
    } else {
        // The options are the words after the bar; anything before it is skipped. An empty row has
        // no bar either, so one check covers both, and bar + 1 is valid only once it has passed.
        const auto bar = std::find(row.begin(), row.end(), "|");
        ASSERT_NE(bar, row.end()) << "no row for " << c.row << " in scripts/make-gallery";
        options.args.assign(bar + 1, row.end());
        // The program runs in a temporary directory, where a path relative to the source tree
        // would not resolve.
        for (std::string& word : options.args) {
            if (word.starts_with("palettes/")) word = SourceDir + "/" + word;
        }
        line = "brenmoor";
        for (const std::string& word : options.args) line += " " + word;
    }

    testsupport::TempDir dir;
    const testsupport::ProgramResult r =
        testsupport::RunProgram(testsupport::BrenmoorExe(), input, dir.path(), options);
    ASSERT_EQ(r.exit_status, 0) << line << "\n" << r.err;
    // The list must match exactly, so a leftover or extra file fails the test as surely as a wrong
    // name.
    ASSERT_EQ(dir.Files(), std::vector<std::string>{c.file}) << line;

    const auto drawn = testsupport::ReadFileBytes(dir / c.file);
    const auto committed = testsupport::ReadFileBytes(SourceDir + "/docs/gallery/" + c.file);
    ASSERT_FALSE(committed.empty());
    // Compared as a plain bool so that a failure shows the command, both sizes and the first
    // differing byte instead of the files' contents.
    EXPECT_TRUE(drawn == committed)
        << line << " gives " << drawn.size() << " bytes, docs/gallery has " << committed.size()
        << "; first difference at byte " << FirstDifference(drawn, committed)
        << " (make gallery draws them all again)";
}

INSTANTIATE_TEST_SUITE_P(Files, Gallery, testing::ValuesIn(GalleryCases),
                         testsupport::CaseName<GalleryCase>);

}  // namespace
