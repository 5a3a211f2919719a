// The output stage: writes a file of the run under its name, through a
// temporary that replaces it only once complete.
#pragma once

#include <string>

#include "driver/driver.hpp"
#include "output_file/replacement.hpp"
#include "world/result.hpp"

namespace host {

// How writing the file went.
struct OutputReport {
    world::Result Content = world::Result::Done;  // what the content reported
    output_file::Result File;                     // what the replacement reported

    bool Saved() const { return Content == world::Result::Done && File.ok(); }
};

// Writes a file named OutputName with content. The file appears under its
// name only when it was written completely; on failure nothing is left
// behind and an existing file of that name is untouched, unless the
// directory allows the file to be written in place only. The file goes
// through file, which keeps the name of a temporary it could not remove (in
// the report) until its next file.
OutputReport WriteOutputFile(output_file::Replacement& file, const std::string& OutputName,
                             const driver::Content& content);

// WriteOutputFile in halves, through file: the content written and its data
// synced beside the name (from any thread), then, once Saved() holds, put
// under the name (PlaceOutputFile), or dropped (file.Abandon()). Placed
// before the sync of its directory, file.SyncDirectory() ends the writing.
OutputReport WriteOutputData(output_file::Replacement& file, const std::string& OutputName,
                             const driver::Content& content);
OutputReport PlaceOutputFile(output_file::Replacement& file, OutputReport written,
                             bool sync_later = false);

}  // namespace host
