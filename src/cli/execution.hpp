// How the front ends show a run: how long it takes, and the progress line on
// standard error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "driver/driver.hpp"
#include "world/answers.hpp"
#include "world/execution.hpp"

namespace cli {

// About how long a run of answers takes in Projection with Threads
// threads, in seconds, writing products, its pictures of Frames frames (0
// for one picture): from its faults, its map cells and its pixels, each
// written file's too, at the speed of one core of today.
double ExpectedSeconds(const world::Answers& answers, world::ProjectionType Projection,
                       std::int32_t Threads, std::int32_t Frames,
                       std::span<const driver::Product> products);

// Whether work expected to take seconds shows a progress line on stream: a
// terminal, and more than about a second.
bool ShowsProgress(std::FILE* stream, double seconds);

// One line with the stage and the share of it done ("brenmoor: faults 42%"),
// redrawn in place as reports come and erased at the end.
class ProgressLine {
public:
    // A line on stream that is drawn only when shown.
    ProgressLine(std::FILE* stream, bool shown) : Stream(stream), Shown(shown) {}
    ~ProgressLine() { Erase(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Where the core reports to; empty when the line is not shown.
    world::Progress Reports();
    // Clears the line so that a message can be printed; a later report draws
    // it again.
    void Erase();

private:
    static bool Draw(void* line, world::Stage stage, std::int64_t done, std::int64_t total);

    std::FILE* Stream;
    bool Shown;
    bool Drawn = false;                           // the line is on the screen
    world::Stage Showing = world::Stage{};  // what it shows
    std::int64_t Percent = -1;
};

}  // namespace cli
