// Each refusal names the answer as the command line's option does.
#include "python/checks.hpp"

#include <pybind11/pybind11.h>

#include <cmath>

#include "host/palette_file.hpp"
#include "world/answer_text.hpp"

namespace python {

namespace py = pybind11;

// The narrowing follows the range test: 4294967298 cast first would become 2 and could pass for a
// proper answer.
std::int32_t Checked(world::Answer which, std::int64_t given) {
    if (!world::RuleOf(which).Options.Contains(given))
        throw py::value_error(world::OutOfRangeText(which, std::to_string(given)));
    return static_cast<std::int32_t>(given);
}

// 0 stands for a single picture and skips the table; 1 does not, and is refused there because an
// animation starts at 2 frames.
std::int32_t CheckedFrames(std::int64_t given) {
    return given == 0 ? 0 : Checked(world::Answer::Frames, given);
}

double CheckedRelief(double relief) {
    const std::string given = py::str(py::float_(relief));
    // Infinities and NaN are turned away first, with their own message, so that the range test
    // sees finite numbers.
    if (!std::isfinite(relief))
        throw py::value_error(world::NotDecimalText(world::Answer::Relief, given));
    if (!world::AcceptsDecimal(world::Answer::Relief, relief))
        throw py::value_error(world::OutOfRangeText(world::Answer::Relief, given));
    return relief;
}

brenmoor::PaletteColours PaletteOf(const std::optional<std::string>& file) {
    // Starts as the built-in colours, which the file then overwrites from the first one on.
    world::Palette colours = world::BuiltInPalette;
    if (file) {
        if (const std::optional<std::string> refusal = host::ReadPaletteFile(*file, colours))
            throw py::value_error(*refusal);
    }
    return world::PackedOf(colours);
}

brenmoor::Projection ProjectionNamed(const std::string& name) {
    const std::optional<world::ProjectionType> type = world::ProjectionNamed(name);
    if (!type) throw py::value_error(world::UnknownProjectionText(name));
    // The two enumerations are converted by number, here and back in TypeOf, so their numbering
    // must agree.
    return brenmoor::Projection{static_cast<std::int32_t>(*type)};
}

const char* NameOf(brenmoor::Projection projection) {
    return world::NamesOf(TypeOf(projection)).Option;
}

world::ProjectionType TypeOf(brenmoor::Projection projection) {
    return world::ProjectionType{static_cast<std::int32_t>(projection)};
}

void Raise(brenmoor::Status status) {
    switch (status) {
        case brenmoor::Status::Ok:
            return;
        case brenmoor::Status::OutOfMemory:
            // The Python error has to be set before the throw, since error_already_set picks up
            // the pending one; both need the GIL held.
            PyErr_SetString(PyExc_MemoryError, brenmoor::Describe(status));
            throw py::error_already_set();
        case brenmoor::Status::WriteError:
            PyErr_SetString(PyExc_OSError, brenmoor::Describe(status));
            throw py::error_already_set();
        // These four statuses leave the switch and become the ValueError below.
        case brenmoor::Status::InvalidAnswer:
        case brenmoor::Status::WrongMapKind:
        case brenmoor::Status::NotBuilt:
        case brenmoor::Status::Cancelled:
            break;
    }
    throw py::value_error(brenmoor::Describe(status));
}

}  // namespace python
