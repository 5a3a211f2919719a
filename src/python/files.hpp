// A planet's file under its name, through the command line's output route: a
// temporary beside it that replaces it only once complete.
#pragma once

#include <brenmoor/brenmoor.hpp>
#include <cstdio>
#include <functional>
#include <string>

namespace python {

using Writer = std::function<brenmoor::Status(std::FILE*)>;

// Writes the file named path with write, which puts its bytes into the
// stream, with the GIL released. Raises OSError (errno and the name) when
// the file cannot be created or written, and the exception of any other
// status write returns; on failure an existing file of that name is kept.
void WriteFile(const std::string& path, const Writer& write);

}  // namespace python
