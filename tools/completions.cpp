// Writes the shell completion of the command line for bash, zsh or fish,
// from the program's list of options and the projection table: the options,
// the projection names after --projection, the names of a choice after its
// option, file names after -o, --heightmap and the other files, nothing
// after a number.
//   brenmoor_completions bash|zsh|fish FILE
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.hpp"
#include "world/answers.hpp"

namespace {

using cli::CommandLineOption;
using cli::ValueKind;

using OptionList = std::vector<CommandLineOption>;

std::string Long(const CommandLineOption& o) { return std::string("--").append(o.Long); }
std::string Short(const CommandLineOption& o) { return std::string("-").append(1, o.Short); }

// Adds word to list, after separator unless the list is empty.
void Add(std::string& list, std::string_view separator, std::string_view word) {
    if (!list.empty()) list.append(separator);
    list.append(word);
}

// The projection names, separated by blanks.
std::string ProjectionNames() {
    std::string names;
    for (const world::ProjectionNames& p : world::ProjectionTable) Add(names, " ", p.Option);
    return names;
}

// The rule of the answers table that an option gives, if any.
const world::AnswerRule* RuleOf(const CommandLineOption& o) {
    for (const world::AnswerRule& rule : world::AnswerRules) {
        if (o.Long == rule.Option) return &rule;
    }
    return nullptr;
}

// The range of a number option, " L to H" (a decimal number's " above L to
// H"), where the answers table has it.
std::string RangeText(const CommandLineOption& o) {
    const world::AnswerRule* rule = RuleOf(o);
    if (rule == nullptr) return "";
    return std::string(rule->Form == world::AnswerForm::Decimal ? " above " : " ")
        .append(std::to_string(rule->Options.Low))
        .append(" to ")
        .append(std::to_string(rule->Options.High));
}

// The names of a choice, separated by blanks.
std::string ChoiceNames(const CommandLineOption& o) {
    std::string names;
    if (const world::AnswerRule* rule = RuleOf(o)) {
        for (const char* name : rule->Choices) Add(names, " ", name);
    }
    return names;
}

// What an option's value is, as zsh and fish describe it (with no colon,
// which ends a message of zsh).
std::string ValueText(const CommandLineOption& o) {
    switch (o.Value) {
        case ValueKind::Seeds:
            return "seeds" + RangeText(o) + ", as N, N-M or a list";
        case ValueKind::Number:
            return std::string(o.Long).append(RangeText(o));
        case ValueKind::Projections:
            return "projections";
        case ValueKind::FileName:
            return "file";
        case ValueKind::Choice:
            return std::string(o.Long);
        case ValueKind::None:
            break;
    }
    return "";
}

// The options whose value is of one of kinds, as the alternatives of a bash
// case: each long option, each letter alone and as the last of a cluster
// (-vo).
std::string BashPattern(const OptionList& options, std::initializer_list<ValueKind> kinds) {
    std::string pattern;
    for (const CommandLineOption& o : options) {
        if (std::find(kinds.begin(), kinds.end(), o.Value) == kinds.end()) continue;
        Add(pattern, "|", Long(o));
        if (o.Short == '\0') continue;
        Add(pattern, "|", Short(o));
        Add(pattern, "|-[!-]*", std::string(1, o.Short));
    }
    return pattern;
}

// Every option, long and short, separated by blanks.
std::string AllSpelled(const OptionList& options) {
    std::string words;
    for (const CommandLineOption& o : options) {
        Add(words, " ", Long(o));
        if (o.Short != '\0') Add(words, " ", Short(o));
    }
    return words;
}

// One branch of the bash case on the word before the cursor; none when no
// option matches.
std::string BashBranch(const std::string& pattern, const std::string& body) {
    return pattern.empty() ? "" : "        " + pattern + ")\n" + body + "            return ;;\n";
}

// A branch of the bash case for each option that takes one of its names.
std::string BashChoices(const OptionList& options) {
    std::string branches;
    for (const CommandLineOption& o : options) {
        if (o.Value != ValueKind::Choice) continue;
        const std::string body = std::string("            mapfile -t COMPREPLY < <(compgen -W '")
                                     .append(ChoiceNames(o))
                                     .append("' -- \"$cur\")\n");
        branches += BashBranch(Long(o), body);
    }
    return branches;
}

std::string Bash(const OptionList& options) {
    return "# bash completion for brenmoor, made by the build from its options.\n"
           "_brenmoor()\n"
           "{\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    # bash splits --option=value at the =.\n"
           "    if [[ $cur == = ]]; then\n"
           "        cur=\n"
           "    elif [[ $prev == = ]]; then\n"
           "        prev=${COMP_WORDS[COMP_CWORD-2]}\n"
           "    fi\n"
           "    case $prev in\n" +
           BashBranch(BashPattern(options, {ValueKind::Projections}),
                      "            # a comma-separated list: the last name, after those before it\n"
                      "            local before=\n"
                      "            [[ $cur == *,* ]] && before=${cur%,*},\n"
                      "            local names='" + ProjectionNames() + "'\n"
                      "            [[ -z $before ]] && names=\"all $names\"\n"
                      "            mapfile -t COMPREPLY < <(compgen -P \"$before\" -W \"$names\" -- "
                      "\"${cur##*,}\")\n") +
           BashBranch(BashPattern(options, {ValueKind::FileName}),
                      "            compopt -o filenames 2>/dev/null  # names of folders end in /\n"
                      "            mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n") +
           BashChoices(options) +
           BashBranch(BashPattern(options, {ValueKind::Number, ValueKind::Seeds}), "") +
           "    esac\n"
           "    mapfile -t COMPREPLY < <(compgen -W '" + AllSpelled(options) + "' -- \"$cur\")\n"
           "}\n"
           "complete -F _brenmoor brenmoor\n";
}

// The _arguments action of an option's value.
std::string ZshAction(const CommandLineOption& o) {
    switch (o.Value) {
        case ValueKind::Projections:
            return "_sequence compadd - all " + ProjectionNames();
        case ValueKind::FileName:
            return "_files";
        case ValueKind::Choice:
            return std::string("(").append(ChoiceNames(o)).append(")");
        default:
            return "";
    }
}

std::string Zsh(const OptionList& options) {
    std::string text = "#compdef brenmoor\n"
                       "# zsh completion for brenmoor, made by the build from its options.\n"
                       "_arguments -s -S";
    // One argument of _arguments: --name= and -x+ take the value in the same word
    // or the next, after which comes its message and action.
    const auto argument = [&](const std::string& spelled, const char* takes_value,
                          const CommandLineOption& o) {
        text.append(" \\\n  '").append(spelled);
        if (o.Value != ValueKind::None)
            text.append(takes_value).append(":").append(ValueText(o)).append(":").append(ZshAction(o));
        text.append("'");
    };
    for (const CommandLineOption& o : options) {
        argument(Long(o), "=", o);
        if (o.Short != '\0') argument(Short(o), "+", o);
    }
    return text + "\n";
}

std::string Fish(const OptionList& options) {
    std::string text = "# fish completion for brenmoor, made by the build from its options.\n"
                       "function __brenmoor_projections\n"
                       "    printf '%s\\n' all " + ProjectionNames() + "\n"
                       "end\n"
                       "complete -c brenmoor -f\n";
    for (const CommandLineOption& o : options) {
        text += "complete -c brenmoor -l " + std::string(o.Long);
        if (o.Short != '\0') text += std::string(" -s ") + o.Short;
        switch (o.Value) {
            case ValueKind::None:
                break;
            case ValueKind::Projections:
                text += " -x -a '(__fish_complete_list , __brenmoor_projections)'";
                break;
            case ValueKind::FileName:
                text += " -r -F";
                break;
            case ValueKind::Choice:
                text.append(" -x -a '").append(ChoiceNames(o)).append("'");
                break;
            case ValueKind::Number:
            case ValueKind::Seeds:
                text += " -x -d '" + ValueText(o) + "'";
                break;
        }
        text += "\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const char* shell = argc == 3 ? argv[1] : "";
    const OptionList options = cli::OptionList();
    const std::string text = std::strcmp(shell, "bash") == 0   ? Bash(options)
                             : std::strcmp(shell, "zsh") == 0  ? Zsh(options)
                             : std::strcmp(shell, "fish") == 0 ? Fish(options)
                                                               : "";
    if (text.empty()) {
        std::fputs("usage: brenmoor_completions bash|zsh|fish FILE\n", stderr);
        return 2;
    }
    std::FILE* file = std::fopen(argv[2], "w");
    const bool written = file != nullptr && std::fputs(text.c_str(), file) >= 0;
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "brenmoor_completions: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
