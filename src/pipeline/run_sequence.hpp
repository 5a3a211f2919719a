// From the answers to the finished colour map.
#pragma once

#include "pipeline/dialogue.hpp"

namespace pipeline {

// Sizes and allocates the map for View.ProjectionType, seeds the random
// source, runs the faults, classifies the heights and, in the graded colour
// mode, grows the ice caps. Afterwards World holds colour indices.
void BuildWorldMap(const Answers& answers);

}  // namespace pipeline
