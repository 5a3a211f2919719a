// The output stage: writes a file of the run under its name, through a
// temporary that replaces it only once complete.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "gif/gif_encode.hpp"
#include "output_file/replacement.hpp"
#include "pipeline/run_sequence.hpp"

namespace cli {

// What puts a file's bytes into its stream (which it leaves open).
using FileContent = std::function<gif::WriteResult(std::FILE*)>;

// How writing the file went.
struct OutputReport {
    gif::WriteResult Content = gif::WriteResult::Written;  // what the content reported
    output_file::Result File;                              // what the replacement reported

    bool Saved() const { return Content == gif::WriteResult::Written && File.ok(); }
};

// Writes a file named OutputName with content. The file appears under its
// name only when it was written completely; on failure nothing is left
// behind and an existing file of that name is untouched, unless the
// directory allows the file to be written in place only.
OutputReport WriteOutputFile(const std::string& OutputName, const FileContent& content);

// The same for the GIF file of picture.
OutputReport WriteOutputFile(const std::string& OutputName, const pipeline::Picture& picture);

}  // namespace cli
