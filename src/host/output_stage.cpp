// The content goes to the stream of the file's replacement, which is
// committed only when every byte and the close have succeeded.
#include "host/output_stage.hpp"

namespace host {

OutputReport WriteOutputFile(const std::string& OutputName, const driver::Content& content) {
    output_file::Replacement file;
    OutputReport report;
    report.File = file.Begin(OutputName.c_str());
    if (!report.File.ok()) return report;
    report.Content = content(file.stream());
    report.File = report.Content == world::Result::Done ? file.Commit() : file.Abandon();
    return report;
}

}  // namespace host
