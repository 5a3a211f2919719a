// The texts of the run's failures: allocation failures by the block that
// failed, and the lines about a file that could not be written.
#include "cli/report.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/test_cases.hpp"

namespace {

const std::string MapText =
    "I can't allocate enough memory!!!\nI don't think this error should occurr, but one never "
    "knows...\nPlease try again some time later...\n";
const std::string SineText =
    "I can't allocate enough memory!!!\n I don't think this error should occur, but one never "
    "knows...\nPlease try again some time later...\n";

struct AllocationCase {
    const char* name;
    world::Result error;
    const std::string& text;
};

const std::array<AllocationCase, 3> AllocationCases{{
    {"Map", world::Result::MapMemory, MapText},
    {"SineTable", world::Result::SineMemory, SineText},
    {"WriterTables", world::Result::OutOfMemory, MapText},  // reads as the map's
}};

class AllocationFailure : public testing::TestWithParam<AllocationCase> {};

TEST_P(AllocationFailure, PrintsItsTextOnTheFrontEndsStream) {
    const AllocationCase& c = GetParam();
    testing::internal::CaptureStderr();
    EXPECT_EQ(cli::ReportAllocationFailure(c.error, cli::FrontEnd::CommandLine), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.text);
    testing::internal::CaptureStdout();
    EXPECT_EQ(cli::ReportAllocationFailure(c.error, cli::FrontEnd::Dialogue), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Blocks, AllocationFailure, testing::ValuesIn(AllocationCases),
                         testsupport::CaseName<AllocationCase>);

std::string Messages(const output_file::Result& result) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    cli::WriteMessages(out, result, "out.gif");
    std::fclose(out);
    std::string messages(text, size);
    std::free(text);
    return messages;
}

TEST(WriteMessages, NameTheFileAndATemporaryLeftBehind) {
    using output_file::Failure;
    EXPECT_EQ(Messages({Failure::Create, ENOENT}),
              "brenmoor: cannot create out.gif: No such file or directory\n");
    EXPECT_EQ(Messages({Failure::Write, ENOSPC}), "error writing output file");
    EXPECT_EQ(Messages({Failure::None, 0, "dir/out.gif.tmp", EPERM}),
              "brenmoor: cannot remove dir/out.gif.tmp: Operation not permitted\n");
    EXPECT_EQ(Messages({Failure::Write, EIO, "t", EPERM}),
              "error writing output file\nbrenmoor: cannot remove t: Operation not permitted\n");
}

}  // namespace
