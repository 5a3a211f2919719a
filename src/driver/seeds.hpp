// The seeds of a run made several at once, one per thread of the pool at a
// time, their files written ahead into the sink's slots and finished in
// order by the thread that started the run.
#pragma once

#include <cstdint>

#include "driver/driver.hpp"
#include "world/result.hpp"

namespace driver {

// What makes the planets of one seed and hands their files to a sink: a
// reference to a callable that outlives the run.
class SeedMaker {
public:
    template <class Make>
    SeedMaker(const Make& make)  // NOLINT(google-explicit-constructor): a lambda in its place
        : Call([](const void* callable, const RunDescription& run, std::int32_t seed, Sink& sink) {
              return (*static_cast<const Make*>(callable))(run, seed, sink);
          }),
          Callable(&make) {}

    world::Result operator()(const RunDescription& run, std::int32_t seed, Sink& sink) const {
        return Call(Callable, run, seed, sink);
    }

private:
    world::Result (*Call)(const void*, const RunDescription&, std::int32_t, Sink&);
    const void* Callable;
};

// Makes every seed of run with make, several at once where run and sink allow
// it (a pool with threads, more than one seed, planets that are not kept,
// and slots for the files of a seed at least), else one after another.
world::Result RunSeeds(const RunDescription& run, Sink& sink, SeedMaker make);

}  // namespace driver
