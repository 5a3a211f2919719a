// The run through the in-process run of the test support, the one route from
// answers to bytes that the core offers today; the only file to change when
// the core gets its library interface.
#include "wasm/gif_from_answers.hpp"

#include "support/in_process_run.hpp"

namespace web {

std::optional<std::vector<unsigned char>> GifFromAnswers(const GifAnswers& answers) {
    std::vector<unsigned char> bytes = inprocess::RunInProcess(
        {answers.Seed, answers.MapHeight, answers.Iterations, answers.WaterPercentage,
         answers.IceCapPercentage, answers.ScrollDegrees, answers.ColorMode,
         answers.ProjectionType});
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

}  // namespace web
