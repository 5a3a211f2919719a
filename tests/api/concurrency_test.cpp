// Planets built, drawn and written in several threads at once give the bytes
// of the same work done one after another, and so does one planet built and
// drawn by several threads. Built alone and run under ThreadSanitizer as well.
#include "brenmoor/brenmoor.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <latch>
#include <thread>
#include <vector>

#include "support/memory_stream.hpp"

namespace {

using brenmoor::Projection;
using brenmoor::Status;
using Bytes = std::vector<unsigned char>;

struct Request {
    brenmoor::PlanetAnswers answers;
    Projection projection;
    std::int32_t rotation;
};

// The GIF file of one drawing of planet in threads threads, empty when a
// step fails.
Bytes Draw(const brenmoor::Planet& planet, Projection projection, std::int32_t rotation,
           std::int32_t threads = 1) {
    brenmoor::Picture picture;
    if (picture.Draw(planet, projection, rotation, threads) != Status::Ok) return {};
    return testsupport::WrittenBytes(
        [&](std::FILE* stream) { return picture.WriteGif(stream) == Status::Ok; });
}

// The GIF file of request made in threads threads, empty when a step fails.
Bytes Make(const Request& request, std::int32_t threads = 1) {
    brenmoor::Planet planet;
    if (planet.Build(request.answers, request.projection, threads) != Status::Ok) return {};
    return Draw(planet, request.projection, request.rotation, threads);
}

// Runs work(i) for every i below count, each in its own thread, all released
// together.
template <class Work>
void InThreads(std::size_t count, Work work) {
    std::latch start(static_cast<std::ptrdiff_t>(count));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            work(i);
        });
    }
    for (std::thread& thread : threads) thread.join();
}

// Different seeds, sizes, colour modes and both fault rules (Mercator's and
// the square one).
constexpr std::array<Request, 2> TwoPlanets{{
    {{.Seed = 4242, .MapHeight = 120, .Iterations = 800, .WaterPercentage = 60,
      .IceCapPercentage = 10, .ColorMode = 0},
     Projection::Mercator, 90},
    {{.Seed = 17, .MapHeight = 101, .Iterations = 600, .WaterPercentage = 45,
      .IceCapPercentage = 20, .ColorMode = 1},
     Projection::GnomicSP, 200},
}};

TEST(Concurrency, TwoPlanetsInTwoThreadsGiveTheBytesOfSequentialRuns) {
    std::array<Bytes, 2> sequential;
    for (std::size_t i = 0; i < TwoPlanets.size(); ++i) {
        sequential[i] = Make(TwoPlanets[i]);
        ASSERT_FALSE(sequential[i].empty()) << "planet " << i;
    }
    ASSERT_NE(sequential[0], sequential[1]);

    std::array<Bytes, 2> concurrent;
    InThreads(TwoPlanets.size(), [&](std::size_t i) { concurrent[i] = Make(TwoPlanets[i]); });
    for (std::size_t i = 0; i < TwoPlanets.size(); ++i)
        EXPECT_TRUE(concurrent[i] == sequential[i]) << "planet " << i;
}

TEST(Concurrency, ThreadsMakingTheSamePlanetAllGetItsBytes) {
    constexpr std::size_t Threads = 4;
    const Request& request = TwoPlanets[1];
    const Bytes sequential = Make(request);
    ASSERT_FALSE(sequential.empty());

    std::array<Bytes, Threads> concurrent;
    InThreads(Threads, [&](std::size_t i) { concurrent[i] = Make(request); });
    for (std::size_t i = 0; i < Threads; ++i)
        EXPECT_TRUE(concurrent[i] == sequential) << "thread " << i;
}

TEST(Concurrency, APlanetMadeInFourThreadsGivesTheBytesOfOneThread) {
    for (const Request& request : TwoPlanets) {
        const Bytes one = Make(request);
        ASSERT_FALSE(one.empty());
        EXPECT_TRUE(Make(request, 4) == one) << static_cast<int>(request.projection);
    }
}

// Two planets made at once, each in four threads.
TEST(Concurrency, TwoPlanetsMadeAtOnceInFourThreadsEachGiveTheirBytes) {
    std::array<Bytes, 2> sequential;
    for (std::size_t i = 0; i < TwoPlanets.size(); ++i) sequential[i] = Make(TwoPlanets[i]);
    std::array<Bytes, 2> concurrent;
    InThreads(TwoPlanets.size(), [&](std::size_t i) { concurrent[i] = Make(TwoPlanets[i], 4); });
    for (std::size_t i = 0; i < TwoPlanets.size(); ++i)
        EXPECT_TRUE(concurrent[i] == sequential[i]) << "planet " << i;
}

// One finished planet is only read by its drawings, so several threads may
// draw it at once.
TEST(Concurrency, OnePlanetDrawnInSeveralThreadsGivesTheBytesOfSequentialDrawings) {
    struct View {
        Projection projection;
        std::int32_t rotation;
    };
    constexpr std::array<View, 4> Views{{{Projection::Spherical, 0},
                                         {Projection::OrthographicNP, 45},
                                         {Projection::OrthographicSP, 300},
                                         {Projection::GnomicNP, 360}}};
    brenmoor::Planet planet;
    ASSERT_EQ(planet.Build({.Seed = 99, .MapHeight = 110, .Iterations = 700,
                            .WaterPercentage = 55, .IceCapPercentage = 12, .ColorMode = 0},
                           Projection::Spherical),
              Status::Ok);
    std::array<Bytes, Views.size()> sequential;
    for (std::size_t i = 0; i < Views.size(); ++i) {
        sequential[i] = Draw(planet, Views[i].projection, Views[i].rotation);
        ASSERT_FALSE(sequential[i].empty()) << "view " << i;
    }

    std::array<Bytes, Views.size()> concurrent;
    InThreads(Views.size(), [&](std::size_t i) {
        concurrent[i] = Draw(planet, Views[i].projection, Views[i].rotation);
    });
    for (std::size_t i = 0; i < Views.size(); ++i)
        EXPECT_TRUE(concurrent[i] == sequential[i]) << "view " << i;
}

}  // namespace
