// The nine questions: the program's only input.
#pragma once

#include <cstdio>

#include "world/answers.hpp"

namespace cli {

// Prints the banner and asks the nine questions on out, reading the answers
// from in as a stream of words. Fills answers and View. Returns false when the
// input ends (or fails) before a numeric question has been answered.
bool RunDialogue(std::FILE* in, std::FILE* out, world::Answers& answers, world::ViewChoice& View);

}  // namespace cli
