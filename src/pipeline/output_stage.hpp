// The output stage: writes a picture as a named GIF file.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "pipeline/run_sequence.hpp"

namespace pipeline {

// How writing the file went; Error is the errno of a failed creation.
struct OutputReport {
    enum class Outcome { Saved, CannotCreate, WriteError, OutOfMemory };
    Outcome Result = Outcome::Saved;
    int Error = 0;
};

// What puts a file's bytes into its stream (which it leaves open).
using FileContent = std::function<gif::WriteResult(std::FILE*)>;

// Writes a file named OutputName with content. The file appears under its
// name only when it was written completely; on failure nothing is left
// behind and an existing file of that name is untouched.
OutputReport WriteOutputFile(const std::string& OutputName, const FileContent& content);

// The same for the GIF file of picture.
OutputReport WriteOutputFile(const std::string& OutputName, const Picture& picture);

}  // namespace pipeline
