// Brenmoor as a library: build a planet from its answers, draw it in one of
// nine projections at a rotation, and write the picture as an interlaced
// GIF89a. Errors come back as a Status; nothing prints or ends the program.
// Planets and pictures share no state, so several can be made at once, one
// per thread; one planet or picture can also be made by several threads. The
// same answers always give the same bytes, whatever the threads.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

namespace pipeline {
struct Planet;
struct Picture;
}  // namespace pipeline

namespace brenmoor {

// Frees what Planet and Picture hold.
struct Release {
    void operator()(pipeline::Planet* planet) const;
    void operator()(pipeline::Picture* picture) const;
};

// The answers that shape a planet, with the ranges the command line accepts
// (the dialogue asks for map heights up to 512 and up to 5000 iterations).
struct PlanetAnswers {
    std::int32_t Seed = 0;              // 0 to 2147483647
    std::int32_t MapHeight = 256;       // rows of the map, 1 to 4096
    std::int32_t Iterations = 2000;     // great-circle cuts, 1 to 32767
    std::int32_t WaterPercentage = 65;  // share of the map under water, 0 to 100
    std::int32_t IceCapPercentage = 8;  // share of the map in each polar cap, 0 to 100
    std::int32_t ColorMode = 0;         // 0 graded with ice caps, 1 sea and land only
};

// The nine projections, numbered as in the dialogue's menu.
enum class Projection : std::int32_t {
    Square,
    Mercator,
    Spherical,
    OrthographicNP,
    OrthographicSP,
    StereographicNP,
    StereographicSP,
    GnomicNP,
    GnomicSP,
};

enum class Status {
    Ok,
    InvalidAnswer,  // an answer, projection or rotation outside its range
    WrongMapKind,   // the projection needs a map of another shape than the planet's
    NotBuilt,       // the planet or picture has not been made yet
    OutOfMemory,    // the map, the raster or the writer's tables could not be allocated
    WriteError,     // the stream reported an error
};

// A short English description of status, such as "out of memory".
const char* Describe(Status status);

// Ok when Planet::Build and Picture::Draw accept these answers, projection
// and rotation, else InvalidAnswer.
Status Check(const PlanetAnswers& answers, Projection projection, std::int32_t rotation);

// The most threads that Planet::Build and Picture::Draw take.
inline constexpr std::int32_t MaxThreads = 256;

// The finished map of one planet.
class Planet {
public:
    Planet();
    ~Planet();
    Planet(Planet&&) noexcept;
    Planet& operator=(Planet&&) noexcept;

    // Builds the planet for answers, its map shaped for projection. Every
    // projection with a map of the same shape can draw it: Square alone,
    // Mercator alone, the two stereographic views, and the other five. After
    // a failure the planet holds no map. The work is shared among threads
    // threads (1 to MaxThreads, else InvalidAnswer), 1 doing it all in the
    // calling thread.
    Status Build(const PlanetAnswers& answers, Projection projection, std::int32_t threads = 1);

private:
    friend class Picture;
    std::unique_ptr<pipeline::Planet, Release> planet_;
};

// A planet drawn in one projection: one palette index per pixel, row by row
// from the top; index 0 is the transparent background outside a disc.
class Picture {
public:
    Picture();
    ~Picture();
    Picture(Picture&&) noexcept;
    Picture& operator=(Picture&&) noexcept;

    // Draws planet in projection, turned by rotation degrees (0 to 360), in
    // threads threads as Planet::Build takes them. After a failure the
    // picture holds nothing.
    Status Draw(const Planet& planet, Projection projection, std::int32_t rotation,
                std::int32_t threads = 1);

    std::int32_t Width() const;
    std::int32_t Height() const;
    std::span<const std::uint8_t> Pixels() const;

    // Writes the picture as a GIF file into stream, which stays open.
    Status WriteGif(std::FILE* stream) const;

private:
    std::unique_ptr<pipeline::Picture, Release> picture_;
};

// The palette: red, green and blue of colour index i at 3i, 3i + 1, 3i + 2.
std::span<const std::uint8_t, 768> Palette();

}  // namespace brenmoor
