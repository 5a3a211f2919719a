// Refusals built from the answers table.
#include "world/answer_text.hpp"

#include "world/world_map.hpp"

namespace world {

std::string OptionName(Answer which) { return std::string("--") + RuleOf(which).Option; }

std::string RangeWords(Answer which) {
    const AnswerRule& rule = RuleOf(which);
    const std::string low = std::to_string(rule.Options.Low);
    const std::string high = std::to_string(rule.Options.High);
    // A decimal range is worded as leaving out its low end, a whole-number range as including both
    // ends.
    if (rule.Form == AnswerForm::Decimal) return "above " + low + ", at most " + high;
    return low + " to " + high;
}

std::string ChoiceWords(Answer which, const char* between) {
    std::string words;
    for (const char* name : RuleOf(which).Choices) {
        // The separator goes before each name but the first, which is recognised by words still
        // being empty.
        if (!words.empty()) words += between;
        words += name;
    }
    return words;
}

// Quotes the text as it was given, not a number parsed from it. The view is made a string first
// because + does not join the two types.
std::string OutOfRangeText(Answer which, std::string_view given) {
    return OptionName(which) + ": " + std::string(given) + " is out of range (" +
           RangeWords(which) + ")";
}

std::string NotWholeNumberText(Answer which, std::string_view given) {
    return OptionName(which) + ": not a whole number: '" + std::string(given) + "'";
}

std::string NotDecimalText(Answer which, std::string_view given) {
    return OptionName(which) + ": not a decimal number: '" + std::string(given) + "'";
}

// The separator carries on from "neither", so the sentence holds for longer lists too: "neither a
// nor b nor c".
std::string NotAChoiceText(Answer which, std::string_view given) {
    return OptionName(which) + ": '" + std::string(given) + "' is neither " +
           ChoiceWords(which, " nor ");
}

std::string UnknownProjectionText(std::string_view given) {
    return OptionName(Answer::Projection) + ": unknown projection '" + std::string(given) + "'";
}

std::string DelayWithoutFramesText() {
    return OptionName(Answer::Delay) + ": only an animation (" + OptionName(Answer::Frames) +
           ") has a delay";
}

std::string UnknownOptionText(std::string_view written) {
    return "unknown option '" + std::string(written) + "'";
}

// Written goes in unchanged, so a caller wanting the dashes passes the result of OptionName.
std::string MissingValueText(std::string_view written) {
    return "option '" + std::string(written) + "' needs a value";
}

std::string SameShapeNames(ProjectionType projection) {
    std::string names;
    // The number p serves both as a ProjectionType and as an index into ProjectionTable, so the
    // table's rows must follow the order of the type's values.
    for (std::int32_t p = 0; p < ProjectionCount; ++p) {
        if (!SameMapKind(ProjectionType{p}, projection)) continue;
        names += names.empty() ? "" : ", ";
        names += ProjectionTable[static_cast<std::size_t>(p)].Option;
    }
    return names;
}

// Does not compare the two itself; the caller does that first. The list is made for built, since
// the existing map decides which projections can still be chosen.
std::string OtherMapShapeText(ProjectionType shown, ProjectionType built) {
    return std::string(NamesOf(shown).Option) +
           " needs a map of another shape: this planet was built for " + NamesOf(built).Option +
           ", whose map draws in " + SameShapeNames(built);
}

}  // namespace world
