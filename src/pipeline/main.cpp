// Brenmoor: invents the surface of a planet and saves it as one GIF image.
// With no arguments it asks the nine questions; with any, it takes options.
#include <cstdio>
#include <string>

#include "cli/batch.hpp"
#include "cli/report.hpp"
#include "pipeline/dialogue.hpp"
#include "pipeline/output_stage.hpp"
#include "pipeline/run_sequence.hpp"

namespace {

int RunDialogueProgram() {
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
    if (error != pipeline::SetUpError::None) return cli::ReportAllocationFailure(error, stdout);

    const std::string OutputName = std::string(answers.BaseName.data()) + ".gif";
    const int status =
        cli::ReportOutput(pipeline::WriteOutputFile(OutputName, picture), OutputName, stdout);
    if (status == 0) {
        std::printf("\n%s file saved.", OutputName.c_str());
        std::fflush(stdout);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) return cli::RunCommandLine(argc, argv);
    return RunDialogueProgram();
}
