// The content goes to the stream of the file's replacement, which is sealed
// (closed and synced) and committed only when every byte and the close have
// succeeded.
#include "host/output_stage.hpp"

#include <cerrno>

namespace host {

OutputReport WriteOutputData(output_file::Replacement& file, const std::string& OutputName,
                             const driver::Content& content) {
    OutputReport report;
    report.File = file.Begin(OutputName.c_str());
    if (!report.File.ok()) return report;
    report.Content = content(file.stream());
    if (report.Content == world::Result::Done) {
        report.File = file.Seal();
        return report;
    }
    report.File = file.Abandon();
    // A failed write of the content is a failed write of the file.
    if (report.Content == world::Result::WriteError) {
        report.File.failure = output_file::Failure::Write;
        report.File.error = file.write_error() != 0 ? file.write_error() : EIO;
    }
    return report;
}

OutputReport PlaceOutputFile(output_file::Replacement& file, OutputReport written,
                             bool sync_later) {
    if (written.Saved()) written.File = sync_later ? file.CommitBeforeSync() : file.Commit();
    return written;
}

OutputReport WriteOutputFile(output_file::Replacement& file, const std::string& OutputName,
                             const driver::Content& content) {
    return PlaceOutputFile(file, WriteOutputData(file, OutputName, content));
}

}  // namespace host
