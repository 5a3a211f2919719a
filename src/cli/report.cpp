// Failure messages and exit statuses.
#include "cli/report.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/options.hpp"

namespace cli {

namespace {

// What a failed file returns: what its content reported, else the write error.
world::Result FailureOf(const host::OutputReport& report) {
    // Call this only for a report that is not saved: one with its content Done comes back as
    // WriteError whatever its File part says.
    return report.Content != world::Result::Done ? report.Content : world::Result::WriteError;
}

}  // namespace


const char* const MapAllocationText =
    "I can't allocate enough memory!!!\nI don't think this error should occurr, but one never "
    "knows...\nPlease try again some time later...\n";
const char* const SineAllocationText =
    "I can't allocate enough memory!!!\n I don't think this error should occur, but one never "
    "knows...\nPlease try again some time later...\n";

// Any error but SineMemory gets the map text, so OutOfMemory prints it too.
int ReportAllocationFailure(world::Result error, FrontEnd front) {
    std::FILE* stream = front == FrontEnd::Dialogue ? stdout : stderr;
    std::fputs(error == world::Result::SineMemory ? SineAllocationText : MapAllocationText, stream);
    std::fflush(stream);
    return 1;
}

int ReportUsageError(const std::string& reason) {
    std::fprintf(stderr, "brenmoor: %s\nTry 'brenmoor --help' for more information.\n",
                 reason.c_str());
    return UsageStatus;
}

void WriteMessages(std::FILE* out, const output_file::Result& result, const char* name,
                   FrontEnd front) {
    // Protected and Write are grouped only for the command line. In the dialogue, Protected falls
    // through to the "cannot create" branch below.
    const output_file::Failure failure = result.failure;
    const bool refused =
        failure == output_file::Failure::Protected || failure == output_file::Failure::Write;
    if (front == FrontEnd::CommandLine && refused) {
        std::fprintf(out, "brenmoor: cannot write %s: %s\n", name, std::strerror(result.error));
    } else if (failure == output_file::Failure::Write) {
        std::fputs("error writing output file", out);
        // The dialogue's write error has no line end, so one is added only when the leftover's
        // line follows it.
        if (result.leftover != nullptr) std::fputs("\n", out);
    } else if (failure != output_file::Failure::None) {
        // In the dialogue a file that may not be written reads as a failed open.
        std::fprintf(out, "brenmoor: cannot create %s: %s\n", name, std::strerror(result.error));
    }
    if (result.leftover != nullptr)
        std::fprintf(out, "brenmoor: cannot remove %s: %s\n", result.leftover,
                     std::strerror(result.leftover_error));
}

// The file's own lines go to standard error for both front ends; only the allocation text that may
// follow is sent where the front end wants it.
int ReportOutput(const host::OutputReport& report, const std::string& name, FrontEnd front) {
    WriteMessages(stderr, report.File, name.c_str(), front);
    if (report.Content == world::Result::OutOfMemory || report.Content == world::Result::MapMemory)
        return ReportAllocationFailure(report.Content, front);
    return report.Saved() ? 0 : 1;
}

FileSink::FileSink(FrontEnd front, Naming names, bool verbose, ProgressLine* line,
                   std::size_t slots, Naming details)
    : Front(front),
      NameOf(std::move(names)),
      DetailOf(std::move(details)),
      Verbose(verbose),
      Line(line),
      SlotCount(slots),
      Pending(slots > 0 ? std::make_unique<Ahead[]>(slots) : nullptr) {
    // Room for every slot at once, so Finish need not allocate while it records a file already in
    // place.
    Placed.reserve(slots);
}

world::Result FileSink::Put(const driver::FileItem& item, const driver::Content& content) {
    const std::string name = NameOf(item);
    if (name == StandardOutput) return WrittenToStandardOutput(content);
    return Reported(item, name, host::WriteOutputFile(File, name, content));
}

// Prints nothing and touches only its own slot, leaving Placed and FailureReported alone; the
// outcome waits in the slot until Finish. The slot must be below SlotCount, which is not checked
// here.
world::Result FileSink::Write(std::size_t slot, const driver::FileItem& item,
                              const driver::Content& content) {
    Ahead& ahead = Pending[slot];
    ahead.Item = item;
    ahead.Name = NameOf(item);
    ahead.Report = host::WriteOutputData(ahead.File, ahead.Name, content);
    return ahead.Report.Saved() ? world::Result::Done : FailureOf(ahead.Report);
}

world::Result FileSink::Finish(std::size_t slot, world::Result written) {
    Ahead& ahead = Pending[slot];
    // After a failed write the commit is skipped and the slot keeps the report of that failure for
    // the message below.
    if (written == world::Result::Done)
        ahead.Report = host::PlaceOutputFile(ahead.File, ahead.Report, true);
    // Tested after the commit, whose result has replaced the File part: data written in full can
    // still fail here.
    if (ahead.Report.Saved()) {
        Placed.push_back(slot);
        return world::Result::Done;
    }
    Settle();  // the files before it are saved before it fails
    return Reported(ahead.Item, ahead.Name, ahead.Report);
}

void FileSink::Drop(std::size_t slot) { Pending[slot].File.Abandon(); }

// The renames of several files into a folder need one sync of it.
void FileSink::Settle() {
    output_file::SyncedDirectories synced;
    for (const std::size_t slot : Placed) Pending[slot].File.SyncDirectory(&synced);
    // A second loop, so that no file is announced before the folders of all placed files have been
    // handled. Messages come in the order the files were finished.
    for (const std::size_t slot : Placed) {
        const Ahead& ahead = Pending[slot];
        Reported(ahead.Item, ahead.Name, ahead.Report);
    }
    // Without this the next Settle would announce the same files again.
    Placed.clear();
}

world::Result FileSink::Reported(const driver::FileItem& item, const std::string& name,
                                 const host::OutputReport& report) {
    Erase();
    if (ReportOutput(report, name, Front) != 0) {
        // Keeps StatusOf from printing an allocation text on top of this message.
        FailureReported = true;
        return FailureOf(report);
    }
    if (Front == FrontEnd::Dialogue)
        std::printf("\n%s file saved.", name.c_str());
    else if (Verbose)
        std::fprintf(stderr, "%s file saved%s.\n", name.c_str(),
                     DetailOf ? DetailOf(item).c_str() : "");
    return world::Result::Done;
}

world::Result FileSink::WrittenToStandardOutput(const driver::Content& content) {
    output_file::WatchedStream out;
    int error = out.Open(STDOUT_FILENO, false);
    const world::Result result = error == 0 ? content(out.stream()) : world::Result::WriteError;
    const int closed = out.Close();
    // Other failures return without a message here, so FailureReported stays false and StatusOf
    // reports them.
    if (result != world::Result::Done && result != world::Result::WriteError) return result;
    Erase();
    if (result == world::Result::Done && closed == 0) return world::Result::Done;
    // The first reason known wins: the open, then the stream, then the close. If the open and the
    // stream give 0 and the close gives ENOSPC, that is printed; EIO stands in when none of them
    // has a reason.
    if (error == 0) error = out.error() != 0 ? out.error() : closed != 0 ? closed : EIO;
    std::fprintf(stderr, "brenmoor: write error: %s\n", std::strerror(error));
    FailureReported = true;
    return world::Result::WriteError;
}

// A failure no file has reported is taken for a shortage of memory.
int FileSink::StatusOf(world::Result result) {
    if (result == world::Result::Done) return 0;
    if (FailureReported) return 1;
    Erase();
    return ReportAllocationFailure(result, Front);
}

// The line is borrowed, so it must outlive the sink; the dialogue passes none.
void FileSink::Erase() const {
    if (Line != nullptr) Line->Erase();
}

}  // namespace cli
