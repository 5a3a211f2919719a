#include "pipeline/run_sequence.hpp"

#include "pipeline/classify.hpp"
#include "pipeline/ice_caps.hpp"
#include "pipeline/world_map.hpp"
#include "terrain/fault.hpp"
#include "terrain/random.hpp"

namespace pipeline {

void BuildWorldMap(const Answers& answers) {
    SetUpWorldMap(SizeMap(answers.MapHeight, View.ProjectionType));
    terrain::srand(answers.Seed);
    const auto fault = View.ProjectionType == 1 ? terrain::GenerateMercatorWorldMap
                                                : terrain::GenerateSquareWorldMap;
    for (std::int32_t i = 0; i < answers.Iterations; ++i) fault();

    ClassifyWorldMap(answers.WaterPercentage, answers.ColorMode);
    if (answers.ColorMode == 0) GrowIceCaps(answers.IceCapPercentage);
}

}  // namespace pipeline
