// Brenmoor: invents the surface of a planet and saves it as one GIF image.
// With no arguments it asks the nine questions; with any, it takes options.
#include "cli/program.hpp"

int main(int argc, char** argv) {
    cli::StartProgram();
    const int status = argc > 1 ? cli::RunCommandLine(argc, argv) : cli::RunDialogueProgram();
    return cli::FinishProgram(status);
}
