// Failure messages and exit statuses.
#include "cli/report.hpp"

#include <cstring>

#include "cli/options.hpp"

namespace cli {


const char* const MapAllocationText =
    "I can't allocate enough memory!!!\nI don't think this error should occurr, but one never "
    "knows...\nPlease try again some time later...\n";
const char* const SineAllocationText =
    "I can't allocate enough memory!!!\n I don't think this error should occur, but one never "
    "knows...\nPlease try again some time later...\n";

int ReportAllocationFailure(world::Result error, FrontEnd front) {
    std::FILE* stream = front == FrontEnd::Dialogue ? stdout : stderr;
    std::fputs(error == world::Result::SineMemory ? SineAllocationText : MapAllocationText, stream);
    std::fflush(stream);
    return 1;
}

void WriteMessages(std::FILE* out, const output_file::Result& result, const char* name) {
    switch (result.failure) {
        case output_file::Failure::None:
            break;
        case output_file::Failure::Create:
        case output_file::Failure::Replace:
            std::fprintf(out, "brenmoor: cannot create %s: %s\n", name,
                         std::strerror(result.error));
            break;
        case output_file::Failure::Write:
            std::fputs("error writing output file", out);
            if (result.leftover != nullptr) std::fputs("\n", out);
            break;
    }
    if (result.leftover != nullptr)
        std::fprintf(out, "brenmoor: cannot remove %s: %s\n", result.leftover,
                     std::strerror(result.leftover_error));
}

int ReportOutput(const host::OutputReport& report, const std::string& name, FrontEnd front) {
    output_file::Result file = report.File;
    // A failed write of the content reads as a failed write of the file.
    if (report.Content == world::Result::WriteError && file.ok())
        file.failure = output_file::Failure::Write;
    WriteMessages(stderr, file, name.c_str());
    if (file.failure == output_file::Failure::Write && file.leftover == nullptr &&
        front == FrontEnd::CommandLine)
        std::fputs("\n", stderr);
    if (report.Content == world::Result::OutOfMemory || report.Content == world::Result::MapMemory)
        return ReportAllocationFailure(report.Content, front);
    return report.Saved() ? 0 : 1;
}

world::Result FileSink::Put(const driver::FileItem& item, const driver::Content& content) {
    const std::string name = NameOf(item);
    return name == StandardOutput ? WrittenToStandardOutput(content) : Written(name, content);
}

world::Result FileSink::Written(const std::string& name, const driver::Content& content) {
    const host::OutputReport report = host::WriteOutputFile(name, content);
    Erase();
    if (ReportOutput(report, name, Front) != 0) {
        Reported = true;
        return report.Content != world::Result::Done ? report.Content
                                                      : world::Result::WriteError;
    }
    if (Front == FrontEnd::Dialogue)
        std::printf("\n%s file saved.", name.c_str());
    else if (Verbose)
        std::fprintf(stderr, "%s file saved.\n", name.c_str());
    return world::Result::Done;
}

world::Result FileSink::WrittenToStandardOutput(const driver::Content& content) {
    const world::Result result = content(stdout);
    if (result != world::Result::Done && result != world::Result::WriteError) return result;
    const bool written = result == world::Result::Done && std::fflush(stdout) == 0;
    Erase();
    if (written) return world::Result::Done;
    std::fputs("error writing output file\n", stderr);
    Reported = true;
    return world::Result::WriteError;
}

int FileSink::StatusOf(world::Result result) {
    if (result == world::Result::Done) return 0;
    if (Reported) return 1;
    Erase();
    return ReportAllocationFailure(result, Front);
}

void FileSink::Erase() const {
    if (Line != nullptr) Line->Erase();
}

}  // namespace cli
