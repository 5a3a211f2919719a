// Brenmoor: invents the surface of a planet and saves it as one GIF image.
#include <cstdio>

#include "pipeline/dialogue.hpp"
#include "pipeline/output_stage.hpp"
#include "pipeline/run_sequence.hpp"

int main() {
    pipeline::Answers answers;
    if (!pipeline::RunDialogue(stdin, stdout, answers)) {
        std::fputs("\n", stdout);
        std::fflush(stdout);
        std::fputs("brenmoor: the input ended before all answers were given\n", stderr);
        return 1;
    }
    pipeline::BuildWorldMap(answers);
    return pipeline::WriteOutputFile(answers);
}
