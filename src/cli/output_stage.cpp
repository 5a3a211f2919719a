// The content goes to the stream of the file's replacement, which is sealed
// (closed and synced) and committed only when every byte and the close have
// succeeded.
#include "cli/output_stage.hpp"

namespace cli {

OutputReport WriteOutputData(output_file::Replacement& file, const std::string& OutputName,
                             const driver::Content& content) {
    OutputReport report;
    report.File = file.Begin(OutputName.c_str());
    if (!report.File.ok()) return report;
    report.Content = content(file.stream());
    report.File = report.Content == world::Result::Done ? file.Seal() : file.Abandon();
    return report;
}

OutputReport PlaceOutputFile(output_file::Replacement& file, OutputReport written,
                             bool sync_later) {
    if (written.Saved()) written.File = sync_later ? file.CommitBeforeSync() : file.Commit();
    return written;
}

OutputReport WriteOutputFile(const std::string& OutputName, const driver::Content& content) {
    output_file::Replacement file;
    return PlaceOutputFile(file, WriteOutputData(file, OutputName, content));
}

}  // namespace cli
