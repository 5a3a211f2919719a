// The texts of the run's failures: allocation failures by the block that
// failed, and the lines about a file that could not be written.
#include "cli/report.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/run_program.hpp"
#include "support/test_cases.hpp"

namespace {

// Checks the exact bytes of the failure messages by driving the reporting functions and comparing
// whole strings, so a changed space or newline fails a test. Allocation failures are read back
// from captured standard streams, file failures from a stream in memory. Two tables feed the
// parameterized tests, and the result goes through one helper that fixes the file name as out.gif.
// The last test instead provokes a real failed removal in a temporary directory, which has to be
// made deletable again before the test can return.
const std::string MapText =
    "I can't allocate enough memory!!!\nI don't think this error should occurr, but one never "
    "knows...\nPlease try again some time later...\n";
// Differs from the map's text in two places: a space before the second sentence, and "occur" with
// one r. Both spellings are compared literally, so neither string can be tidied alone.
const std::string SineText =
    "I can't allocate enough memory!!!\n I don't think this error should occur, but one never "
    "knows...\nPlease try again some time later...\n";

struct AllocationCase {
    const char* name;
    world::Result error;
    // A reference, so copies of a case still refer to the strings above, which live as long as the
    // program.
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
    // The command line's text is expected on stderr and the dialogue's on stdout; text sent to the
    // other stream would leave the captured string empty and fail the comparison.
    testing::internal::CaptureStderr();
    EXPECT_EQ(cli::ReportAllocationFailure(c.error, cli::FrontEnd::CommandLine), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.text);
    testing::internal::CaptureStdout();
    EXPECT_EQ(cli::ReportAllocationFailure(c.error, cli::FrontEnd::Dialogue), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Blocks, AllocationFailure, testing::ValuesIn(AllocationCases),
                         testsupport::CaseName<AllocationCase>);

std::string Messages(const output_file::Result& result,
                     cli::FrontEnd front = cli::FrontEnd::Dialogue) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    cli::WriteMessages(out, result, "out.gif", front);
    // The buffer and its size are dependable only after a flush or close, so the stream is closed
    // before the string copies them. The buffer then belongs to the caller and is freed.
    std::fclose(out);
    std::string messages(text, size);
    std::free(text);
    return messages;
}

TEST(WriteMessages, NameTheFileAndATemporaryLeftBehind) {
    using output_file::Failure;
    EXPECT_EQ(Messages({Failure::Create, ENOENT}),
              "brenmoor: cannot create out.gif: No such file or directory\n");
    // Alone, the dialogue's write error has no newline and no reason, even with ENOSPC given.
    EXPECT_EQ(Messages({Failure::Write, ENOSPC}), "error writing output file");
    // Nothing failed in the writing here, yet the temporary left behind still gets its line, with
    // its own error number.
    EXPECT_EQ(Messages({Failure::None, 0, "dir/out.gif.tmp", EPERM}),
              "brenmoor: cannot remove dir/out.gif.tmp: Operation not permitted\n");
    // A second message puts a newline after the write error, so the two don't run together.
    EXPECT_EQ(Messages({Failure::Write, EIO, "t", EPERM}),
              "error writing output file\nbrenmoor: cannot remove t: Operation not permitted\n");
}

struct MessageCase {
    const char* name;
    output_file::Result result;
    cli::FrontEnd front;
    const char* text;
};

using output_file::Failure;
constexpr cli::FrontEnd Options = cli::FrontEnd::CommandLine;
constexpr cli::FrontEnd Dialogue = cli::FrontEnd::Dialogue;

// With options every failure names the program, the file and the reason;
// the dialogue keeps its words: a failed open, the encoder's write error.
const MessageCase MessageCases[] = {
    {"ProtectedFileWithOptions", {Failure::Protected, EACCES}, Options,
     "brenmoor: cannot write out.gif: Permission denied\n"},
    {"ProtectedFileInTheDialogue", {Failure::Protected, EACCES}, Dialogue,
     "brenmoor: cannot create out.gif: Permission denied\n"},
    {"FailedWriteWithOptions", {Failure::Write, ENOSPC}, Options,
     "brenmoor: cannot write out.gif: No space left on device\n"},
    {"FailedWriteInTheDialogue", {Failure::Write, ENOSPC}, Dialogue, "error writing output file"},
    {"FailedWriteAndATemporaryWithOptions", {Failure::Write, EIO, "t", EPERM}, Options,
     "brenmoor: cannot write out.gif: Input/output error\n"
     "brenmoor: cannot remove t: Operation not permitted\n"},
    {"MissingFolderWithOptions", {Failure::Create, ENOENT}, Options,
     "brenmoor: cannot create out.gif: No such file or directory\n"},
};

class FrontEndMessages : public testing::TestWithParam<MessageCase> {};

// The same result can read differently by front end: Protected with EACCES gives "cannot write"
// with options, "cannot create" in the dialogue.
TEST_P(FrontEndMessages, AreTheFrontEndsOwn) {
    const MessageCase& c = GetParam();
    EXPECT_EQ(Messages(c.result, c.front), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrontEndMessages, testing::ValuesIn(MessageCases),
                         testsupport::CaseName<MessageCase>);

// A failed file whose temporary cannot be removed (its directory turned
// append-only while it was written) is reported with the temporary's name,
// which outlives the file's writing.
TEST(FileSink, NamesATemporaryItCouldNotRemove) {
    // Declared before the sink, whose naming function holds a reference to it, so it is destroyed
    // after the sink.
    const testsupport::TempDir dir;
    const std::string quoted = "'" + dir.path() + "'";
    cli::FileSink sink(
        cli::FrontEnd::CommandLine, [&](const driver::FileItem&) { return dir / "out.gif"; }, false,
        nullptr);
    bool append_only = false;
    const auto content = [&](std::FILE*) {
        // Append-only lets files be created in the directory but not removed or renamed. Setting
        // it in the middle of the write therefore leaves the temporary stuck. The command needs
        // privileges and a file system that supports it, so its success is recorded.
        append_only = std::system(("chattr +a " + quoted + " 2>/dev/null").c_str()) == 0;
        return world::Result::WriteError;
    };
    testing::internal::CaptureStderr();
    const world::Result result = sink.Put({}, content);
    const std::string printed = testing::internal::GetCapturedStderr();
    const std::vector<std::string> files = dir.Files();
    // Undone before the skip and the assertion below, since both can leave the test early and
    // nothing in the directory can be deleted while the attribute stays set.
    if (append_only) std::system(("chattr -a " + quoted).c_str());
    if (!append_only) GTEST_SKIP() << "chattr +a is not supported here";
    EXPECT_EQ(result, world::Result::WriteError);
    // Asserted because files[0] is read next; the single file is the temporary, whose name is
    // known only from this listing.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(printed, "brenmoor: cannot write " + (dir / "out.gif") +
                           ": Input/output error\nbrenmoor: cannot remove " + (dir / files[0]) +
                           ": Operation not permitted\n");
}

}  // namespace
