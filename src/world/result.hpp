// What a stage, a writer or a whole run reports: done, or what stopped it.
// The front ends turn it into their messages and statuses.
#pragma once

namespace world {

enum class Result {
    Done,
    MapMemory,    // the map, or a block the size of one (a raster, a work space), is not to be had
    SineMemory,   // the sine table is not to be had
    OutOfMemory,  // a writer's tables are not to be had; nothing was written
    WriteError,   // the stream reported an error
    Cancelled,    // the progress callback asked the run to stop; nothing more was written
};

inline bool Succeeded(Result result) { return result == Result::Done; }

}  // namespace world
