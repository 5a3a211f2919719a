// The words of a refused answer, as the command line prints them and the
// other front ends pass them on: each names the answer by its option.
#pragma once

#include <string>
#include <string_view>

#include "world/answers.hpp"

namespace world {

// The option of an answer as it is written, with its dashes: "--height".
std::string OptionName(Answer which);

// The words of an answer's range: "1 to 4096", or "above 0, at most 1000"
// for a decimal one.
std::string RangeWords(Answer which);

// The names of an answer's choices with between them: "full|steps".
std::string ChoiceWords(Answer which, const char* between);

// "--height: 9000 is out of range (1 to 4096)", for the text given as it
// was written.
std::string OutOfRangeText(Answer which, std::string_view given);

// "--height: not a whole number: 'tall'", "--relief: not a decimal number:
// 'steep'".
std::string NotWholeNumberText(Answer which, std::string_view given);
std::string NotDecimalText(Answer which, std::string_view given);

// "--heightmap-scale: 'log' is neither full nor steps".
std::string NotAChoiceText(Answer which, std::string_view given);

// "--projection: unknown projection 'polar'".
std::string UnknownProjectionText(std::string_view given);

// "--delay: only an animation (--frames) has a delay".
std::string DelayWithoutFramesText();

// "unknown option 'written'" and "option 'written' needs a value", for an
// option as it was written.
std::string UnknownOptionText(std::string_view written);
std::string MissingValueText(std::string_view written);

// The projections that draw the map of projection's shape, its own among
// them: "stereographic-np, stereographic-sp".
std::string SameShapeNames(ProjectionType projection);

// "mercator needs a map of another shape: this planet was built for square,
// whose map draws in square": a planet asked to draw in a projection of
// another map kind than built's.
std::string OtherMapShapeText(ProjectionType shown, ProjectionType built);

}  // namespace world
