// The content goes to the stream of the file's replacement, which is
// committed only when every byte and the close have succeeded.
#include "cli/output_stage.hpp"

namespace cli {

OutputReport WriteOutputFile(const std::string& OutputName, const FileContent& content) {
    output_file::Replacement file;
    OutputReport report;
    report.File = file.Begin(OutputName.c_str());
    if (!report.File.ok()) return report;
    report.Content = content(file.stream());
    const bool closed = std::fclose(file.stream()) == 0;
    if (report.Content == gif::WriteResult::Written && !closed)
        report.Content = gif::WriteResult::WriteError;
    report.File = report.Content == gif::WriteResult::Written ? file.Commit() : file.Abandon();
    return report;
}

OutputReport WriteOutputFile(const std::string& OutputName, const pipeline::Picture& picture) {
    return WriteOutputFile(OutputName,
                           [&](std::FILE* fp) { return pipeline::WritePicture(fp, picture); });
}

}  // namespace cli
