// Failure messages and exit statuses.
#include "cli/report.hpp"

namespace cli {

int ReportAllocationFailure(pipeline::SetUpError error, FrontEnd front) {
    std::FILE* stream = front == FrontEnd::Dialogue ? stdout : stderr;
    std::fputs(pipeline::AllocationText(error), stream);
    std::fflush(stream);
    return 1;
}

int ReportOutput(const OutputReport& report, const std::string& name, FrontEnd front) {
    output_file::Result file = report.File;
    // A failed write of the content reads as a failed write of the file.
    if (report.Content == gif::WriteResult::WriteError && file.ok())
        file.failure = output_file::Failure::Write;
    output_file::WriteMessages(stderr, file, name.c_str());
    if (file.failure == output_file::Failure::Write && file.leftover == nullptr &&
        front == FrontEnd::CommandLine)
        std::fputs("\n", stderr);
    if (report.Content == gif::WriteResult::OutOfMemory)
        return ReportAllocationFailure(pipeline::SetUpError::MapMemory, front);
    return report.Saved() ? 0 : 1;
}

}  // namespace cli
