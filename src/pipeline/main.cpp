// Brenmoor: invents the surface of a planet and saves it as one GIF image.
#include <cstdio>
#include <cstring>
#include <string>

#include "pipeline/dialogue.hpp"
#include "pipeline/output_stage.hpp"
#include "pipeline/run_sequence.hpp"

namespace {

// The fatal-error exit: prints text on standard output (as a format with
// number when number is not 0) and ends the run with status 1.
int PrintError(const char* text, int number) {
    if (number != 0)
        std::printf(text, number);
    else
        std::printf("%s", text);
    std::fflush(stdout);
    return 1;
}

int Report(const pipeline::OutputReport& report, const std::string& name) {
    using Outcome = pipeline::OutputReport::Outcome;
    switch (report.Result) {
        case Outcome::Saved:
            std::printf("\n%s file saved.", name.c_str());
            std::fflush(stdout);
            return 0;
        case Outcome::CannotCreate:
            std::fprintf(stderr, "brenmoor: cannot create %s: %s\n", name.c_str(),
                         std::strerror(report.Error));
            return 1;
        case Outcome::WriteError:
            std::fputs("error writing output file", stderr);
            return 1;
        case Outcome::OutOfMemory:
            break;
    }
    return PrintError(pipeline::MapAllocationText, 0);
}

}  // namespace

int main() {
    pipeline::Answers answers;
    pipeline::ViewChoice View;
    if (!pipeline::RunDialogue(stdin, stdout, answers, View)) {
        std::fputs("\n", stdout);
        std::fflush(stdout);
        std::fputs("brenmoor: the input ended before all answers were given\n", stderr);
        return 1;
    }
    pipeline::Planet planet;
    pipeline::SetUpError error = pipeline::BuildWorldMap(planet, answers, View.ProjectionType);
    pipeline::Picture picture;
    if (error == pipeline::SetUpError::None) error = pipeline::DrawPicture(planet, View, picture);
    if (error != pipeline::SetUpError::None) return PrintError(pipeline::AllocationText(error), 0);
    return Report(pipeline::WriteOutputFile(std::string(answers.BaseName.data()) + ".gif", picture),
                  std::string(answers.BaseName.data()) + ".gif");
}
