// Runs what the command line asks for: one file or a batch of them.
#pragma once

#include <string>
#include <vector>

#include "cli/options.hpp"
#include "driver/driver.hpp"

namespace cli {

// The runs of a command line as one description for the driver, with the
// name of every file it makes. The description points into the batch, which
// therefore stays where it is.
class Batch {
public:
    // The runs of options for seeds: the options' own, or the one taken at random.
    Batch(const Options& options, std::vector<SeedRange> seeds);
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    const driver::RunDescription& Run() const { return Description; }

    // The name of item's file: its product's pattern expanded, or - for
    // standard output.
    std::string NameOf(const driver::FileItem& item) const;

    // True when a file of the batch goes to standard output.
    bool WritesToStandardOutput() const;

    // Empty when the batch may be written: no more than
    // world::MaxUnaskedFiles files unless confirmed, and every file under a
    // name of its own (names that differ only by "./" or a doubled slash
    // are one). Else the usage error, naming the count, or the name and the
    // two files that would share it.
    std::string Refusal(bool confirmed) const;

private:
    std::string NameClash() const;
    std::string Described(const driver::FileItem& item) const;

    std::vector<SeedRange> Seeds;
    std::vector<world::ProjectionType> Projections;
    std::vector<driver::Product> Made;  // the products of every run
    std::vector<std::string> Patterns;  // the name pattern of each product
    driver::RunDescription Description;
};

// Every run of options, seed by seed; each planet is built once per map
// kind and drawn in every projection of that kind asked for. Refuses, before
// writing anything, a batch that Batch::Refusal refuses. Stops at the first
// failure, with its message. Returns the exit status.
int RunBatch(const Options& options);

}  // namespace cli
