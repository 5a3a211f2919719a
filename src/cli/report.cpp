// Failure messages and exit statuses.
#include "cli/report.hpp"

#include <cstring>

namespace cli {

int ReportAllocationFailure(pipeline::SetUpError error, std::FILE* stream) {
    std::fputs(pipeline::AllocationText(error), stream);
    std::fflush(stream);
    return 1;
}

int ReportOutput(const pipeline::OutputReport& report, const std::string& name,
                 std::FILE* memory_stream) {
    using Outcome = pipeline::OutputReport::Outcome;
    switch (report.Result) {
        case Outcome::Saved:
            return 0;
        case Outcome::CannotCreate:
            std::fprintf(stderr, "brenmoor: cannot create %s: %s\n", name.c_str(),
                         std::strerror(report.Error));
            return 1;
        case Outcome::WriteError:
            std::fputs("error writing output file", stderr);
            return 1;
        case Outcome::OutOfMemory:
            break;
    }
    return ReportAllocationFailure(pipeline::SetUpError::MapMemory, memory_stream);
}

}  // namespace cli
