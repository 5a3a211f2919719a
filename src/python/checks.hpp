// The answers as Python gives them, checked against the command line's
// ranges; a refusal raises ValueError with the command line's words.
#pragma once

#include <brenmoor/brenmoor.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "world/answers.hpp"

namespace python {

// given, when it lies in the option range of which; else ValueError.
std::int32_t Checked(world::Answer which, std::int64_t given);

// The frames of an animation (2 to 360), or 0 for one picture; else
// ValueError.
std::int32_t CheckedFrames(std::int64_t given);

// The height exaggeration relief, when it lies in the command line's
// range; else ValueError.
double CheckedRelief(double relief);

// The colours of the GIMP palette file named so, or the built-in ones for
// none; else ValueError with the command line's words.
brenmoor::PaletteColours PaletteOf(const std::optional<std::string>& file);

// The projection named so; else ValueError.
brenmoor::Projection ProjectionNamed(const std::string& name);

// The name of projection, as Python and the command line give it.
const char* NameOf(brenmoor::Projection projection);

// The core's projection.
world::ProjectionType TypeOf(brenmoor::Projection projection);

// Raises the Python exception of a status other than Ok: MemoryError for
// OutOfMemory, ValueError for a refused answer, OSError for a failed write.
void Raise(brenmoor::Status status);

}  // namespace python
