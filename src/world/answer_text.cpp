// Refusals built from the answers table.
#include "world/answer_text.hpp"

namespace world {

std::string OptionName(Answer which) { return std::string("--") + RuleOf(which).Option; }

std::string OutOfRangeText(Answer which, std::string_view given) {
    const Range range = RuleOf(which).Options;
    return OptionName(which) + ": " + std::string(given) + " is out of range (" +
           std::to_string(range.Low) + " to " + std::to_string(range.High) + ")";
}

std::string NotWholeNumberText(Answer which, std::string_view given) {
    return OptionName(which) + ": not a whole number: '" + std::string(given) + "'";
}

std::string UnknownProjectionText(std::string_view given) {
    return OptionName(Answer::Projection) + ": unknown projection '" + std::string(given) + "'";
}

std::string DelayWithoutFramesText() {
    return OptionName(Answer::Delay) + ": only an animation (" + OptionName(Answer::Frames) +
           ") has a delay";
}

}  // namespace world
