// The messages of a run, shared by the dialogue and the command line.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/execution.hpp"
#include "driver/driver.hpp"
#include "host/output_stage.hpp"
#include "world/result.hpp"

namespace cli {

// The dialogue prints its allocation failures on standard output and its
// write error without a line end; the command line keeps standard output
// for images, names the program and the file in every message and ends each
// with a line end.
enum class FrontEnd { Dialogue, CommandLine };

// The exit status of a usage error.
inline constexpr int UsageStatus = 2;

// Prints the usage error of the command line ("brenmoor: REASON" and where
// to find help); returns UsageStatus.
int ReportUsageError(const std::string& reason);

// The texts the program prints for each allocation failure.
extern const char* const MapAllocationText;
extern const char* const SineAllocationText;

// Prints the text of an allocation failure (SineMemory, or any other
// shortage of memory); returns the exit status 1.
int ReportAllocationFailure(world::Result error, FrontEnd front);

// Writes on out the lines that result calls for about the output named name.
// In the dialogue a failed write reads as the GIF encoder's own report of
// one, without a line end, and a file that may not be written as a failed
// open; on the command line both say "brenmoor: cannot write NAME: REASON".
// A temporary left behind is named on a line of its own.
void WriteMessages(std::FILE* out, const output_file::Result& result, const char* name,
                   FrontEnd front = FrontEnd::Dialogue);

// Prints what went wrong writing name (and names a temporary file that
// could not be removed); returns the exit status: 0 once saved, else 1.
int ReportOutput(const host::OutputReport& report, const std::string& name, FrontEnd front);

// The files of a run as the program writes them: each under the name that
// NameOf gives it, through WriteOutputFile or, for "-", to standard output,
// with the front end's messages. With slots, files may be written ahead
// (from any thread: the data only, synced beside the name) and put in place
// later, each with its messages then.
class FileSink final : public driver::Sink {
public:
    using Naming = std::function<std::string(const driver::FileItem&)>;

    // Verbose: a line on standard error for every file saved (the dialogue
    // prints its own on standard output), with what DetailOf says of the
    // file, if anything, after its name. Line, if any, is erased before
    // every message. Slots: how many files may be written ahead (none for
    // standard output), each keeping a descriptor of its folder open.
    FileSink(FrontEnd front, Naming names, bool verbose, ProgressLine* line,
             std::size_t slots = 0, Naming details = {});

    world::Result Put(const driver::FileItem& item, const driver::Content& content) override;
    std::size_t Slots() const override { return SlotCount; }
    world::Result Write(std::size_t slot, const driver::FileItem& item,
                        const driver::Content& content) override;
    world::Result Finish(std::size_t slot, world::Result written) override;
    void Drop(std::size_t slot) override;
    void Settle() override;

    // The exit status of a run that ended with result, whose failure is
    // reported here unless a file has reported it already.
    int StatusOf(world::Result result);

private:
    // A file written ahead, until it is finished or dropped.
    struct Ahead {
        output_file::Replacement File;
        driver::FileItem Item;
        std::string Name;
        host::OutputReport Report;
    };

    // The messages about the file name and what became of it.
    world::Result Reported(const driver::FileItem& item, const std::string& name,
                           const host::OutputReport& report);
    world::Result WrittenToStandardOutput(const driver::Content& content);
    void Erase() const;

    FrontEnd Front;
    Naming NameOf;
    Naming DetailOf;
    bool Verbose;
    ProgressLine* Line;
    output_file::Replacement File;  // each file put in turn
    bool FailureReported = false;   // the failure that ended the run has its message
    std::size_t SlotCount;
    std::unique_ptr<Ahead[]> Pending;  // one per slot
    std::vector<std::size_t> Placed;   // finished slots whose folders are not synced yet
};

}  // namespace cli
