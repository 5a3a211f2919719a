// Writes the picture through a temporary file in the target's directory,
// renamed into place only once every byte and the close have succeeded.
#include "pipeline/output_stage.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pipeline {

namespace {

// Permissions a plain fopen(name, "wb") would give a new file.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// Creates a unique temporary file next to name; returns its stream or null.
std::FILE* CreateTemporary(const std::string& name, std::string& temporary) {
    temporary = name + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return nullptr;
    if (fchmod(fd, NewFileMode()) != 0) {
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        errno = error;
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        errno = error;
    }
    return stream;
}

}  // namespace

OutputReport WriteOutputFile(const std::string& OutputName, const FileContent& content) {
    std::string temporary;
    std::FILE* stream = CreateTemporary(OutputName, temporary);
    if (stream == nullptr) return {OutputReport::Outcome::CannotCreate, errno};

    const gif::WriteResult written = content(stream);
    const bool closed = std::fclose(stream) == 0;
    if (written != gif::WriteResult::Written || !closed) {
        unlink(temporary.c_str());
        if (written == gif::WriteResult::OutOfMemory) return {OutputReport::Outcome::OutOfMemory, 0};
        return {OutputReport::Outcome::WriteError, 0};
    }
    if (std::rename(temporary.c_str(), OutputName.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return {OutputReport::Outcome::CannotCreate, error};
    }
    return {};
}

OutputReport WriteOutputFile(const std::string& OutputName, const Picture& picture) {
    return WriteOutputFile(OutputName, [&](std::FILE* fp) { return WritePicture(fp, picture); });
}

}  // namespace pipeline
