// One gallery image drawn again by the real executable, with the answers that
// scripts/make-gallery lists for it, compared with the file in docs/gallery.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.hpp"

namespace {

const std::string SourceDir = BRENMOOR_SOURCE_DIR;

// A small round view with ice caps.
const std::string ImageName = "ice-10";

constexpr int AnswersBeforeName = 8;

// The piped line for one row of the script's table of answers: the eight
// answers and the name. Empty when the table has no such row.
std::string GalleryLine(const std::string& name) {
    std::ifstream script(SourceDir + "/scripts/make-gallery");
    std::string line;
    bool in_table = false;
    while (std::getline(script, line)) {
        if (line == "ANSWERS") break;
        if (line.find("<<'ANSWERS'") != std::string::npos) {
            in_table = true;
            continue;
        }
        std::istringstream words(line);
        std::string first;
        if (!in_table || !(words >> first) || first != name) continue;
        std::string answers, word;
        for (int i = 0; i < AnswersBeforeName && words >> word; ++i) answers += word + " ";
        return answers + name;
    }
    return "";
}

std::size_t FirstDifference(const std::vector<unsigned char>& a,
                            const std::vector<unsigned char>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

TEST(Gallery, ImageIsDrawnAgainByteForByte) {
    const std::string line = GalleryLine(ImageName);
    ASSERT_EQ(std::count(line.begin(), line.end(), ' '), AnswersBeforeName)
        << "no row for " << ImageName << " in scripts/make-gallery: \"" << line << "\"";

    testsupport::TempDir dir;
    const testsupport::ProgramResult r =
        testsupport::RunProgram(testsupport::BrenmoorExe(), line + "\n", dir.path());
    ASSERT_EQ(r.exit_status, 0) << line << "\n" << r.err;

    const auto drawn = testsupport::ReadFileBytes(dir / (ImageName + ".gif"));
    const auto committed =
        testsupport::ReadFileBytes(SourceDir + "/docs/gallery/" + ImageName + ".gif");
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(drawn == committed)
        << "echo " << line << " | brenmoor gives " << drawn.size() << " bytes, docs/gallery has "
        << committed.size() << "; first difference at byte " << FirstDifference(drawn, committed)
        << " (make gallery draws them all again)";
}

}  // namespace
