// Failures as Python reports those of files: OSError with errno and name.
#include "python/files.hpp"

#include <pybind11/pybind11.h>

#include <cstring>

#include "host/output_stage.hpp"
#include "python/checks.hpp"

namespace python {

namespace py = pybind11;

namespace {

// OSError(errno, strerror, path), whose subclass follows errno.
[[noreturn]] void RaiseFileError(int error, const std::string& path) {
    const py::tuple args = py::make_tuple(error, std::strerror(error), path);
    PyErr_SetObject(PyExc_OSError, args.ptr());
    throw py::error_already_set();
}

// A temporary left behind, as the command line names it.
void WarnLeftover(const output_file::Result& file) {
    if (file.leftover == nullptr) return;
    const std::string text =
        std::string("cannot remove ") + file.leftover + ": " + std::strerror(file.leftover_error);
    if (PyErr_WarnEx(PyExc_RuntimeWarning, text.c_str(), 1) != 0) throw py::error_already_set();
}

}  // namespace

void WriteFile(const std::string& path, const Writer& write) {
    brenmoor::Status status = brenmoor::Status::Ok;
    const auto content = [&](std::FILE* fp) {
        status = write(fp);
        return status == brenmoor::Status::Ok ? world::Result::Done : world::Result::WriteError;
    };
    output_file::Replacement file;  // holds the name of a temporary left behind
    host::OutputReport report;
    {
        const py::gil_scoped_release unlocked;
        report = host::WriteOutputFile(file, path, content);
    }
    WarnLeftover(report.File);
    if (status != brenmoor::Status::WriteError) Raise(status);
    if (!report.File.ok()) RaiseFileError(report.File.error, path);
}

}  // namespace python
