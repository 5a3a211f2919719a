// The words of a refused answer, as the command line prints them and the
// other front ends pass them on: each names the answer by its option.
#pragma once

#include <string>
#include <string_view>

#include "world/answers.hpp"

namespace world {

// The option of an answer as it is written, with its dashes: "--height".
std::string OptionName(Answer which);

// "--height: 9000 is out of range (1 to 4096)", for the text given as it
// was written.
std::string OutOfRangeText(Answer which, std::string_view given);

// "--height: not a whole number: 'tall'".
std::string NotWholeNumberText(Answer which, std::string_view given);

// "--projection: unknown projection 'polar'".
std::string UnknownProjectionText(std::string_view given);

// "--delay: only an animation (--frames) has a delay".
std::string DelayWithoutFramesText();

}  // namespace world
