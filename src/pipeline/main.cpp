// Brenmoor: invents the surface of a planet and saves it as one GIF image.
#include <cstdio>

#include "pipeline/classify.hpp"
#include "pipeline/dialogue.hpp"
#include "pipeline/ice_caps.hpp"
#include "pipeline/output_stage.hpp"
#include "pipeline/world_map.hpp"
#include "terrain/fault.hpp"
#include "terrain/random.hpp"

int main() {
    using namespace pipeline;

    Answers answers;
    if (!RunDialogue(stdin, stdout, answers)) {
        std::fputs("\n", stdout);
        std::fflush(stdout);
        std::fputs("brenmoor: the input ended before all answers were given\n", stderr);
        return 1;
    }

    SetUpWorldMap(SizeMap(answers.MapHeight, View.ProjectionType));
    terrain::srand(answers.Seed);
    const auto fault = View.ProjectionType == 1 ? terrain::GenerateMercatorWorldMap
                                                : terrain::GenerateSquareWorldMap;
    for (std::int32_t i = 0; i < answers.Iterations; ++i) fault();

    ClassifyWorldMap(answers.WaterPercentage, answers.ColorMode);
    if (answers.ColorMode == 0) GrowIceCaps(answers.IceCapPercentage);

    return WriteOutputFile(answers);
}
