// Brenmoor as a library: build a planet from its answers, read its heights
// and colours, draw it in one of nine projections at a rotation, and write
// the files the command line writes: the picture as an interlaced GIF89a or
// a PNG (shaded if asked), a rotating globe, the heightmap (PNG, PGM, raw or
// GeoTIFF), the texture and the normal map, in the built-in colours or a
// palette of one's own. Errors come back as a Status;
// nothing prints or ends the program. Planets and pictures share no state, so
// several can be made at once, one per thread; one planet or picture can also
// be made by several threads. The same answers always give the same bytes,
// whatever the threads.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "brenmoor/export.hpp"
#include "brenmoor/version.hpp"

namespace pipeline {
struct Planet;
struct Picture;
}  // namespace pipeline

namespace brenmoor {

// The version of the library linked, "MAJOR.MINOR.PATCH";
// BRENMOOR_VERSION_STRING is that of this header.
BRENMOOR_EXPORT const char* Version();

// Frees what Planet and Picture hold.
struct BRENMOOR_EXPORT Release {
    void operator()(pipeline::Planet* planet) const;
    void operator()(pipeline::Picture* picture) const;
};

// The answers with a range and a default, as the command line names them.
enum class Answer {
    Seed,
    MapHeight,
    Iterations,
    WaterPercentage,
    IceCapPercentage,
    Rotation,
    ColourMode,
    Projection,
    Frames,
    Delay,
    Threads,
    Relief,          // a decimal number: above RangeOf(Relief).Low, at most its High
    HeightmapScale,  // a HeightmapScale
    MeshDetail,      // quads along each edge of a mesh's cube
};

// The default of an answer, as the command line takes it (0 for the seed,
// which the command line takes at random, and 1 for the threads).
BRENMOOR_EXPORT std::int32_t DefaultOf(Answer answer);

// The lowest and highest value of an answer that the library accepts: those
// of the command line (the dialogue asks for map heights up to 512 and up to
// 5000 iterations). The relief takes decimal numbers above Low.
struct Range {
    std::int32_t Low;
    std::int32_t High;
};
BRENMOOR_EXPORT Range RangeOf(Answer answer);

// The answers that shape a planet, each taking the command line's default.
struct PlanetAnswers {
    std::int32_t Seed = DefaultOf(Answer::Seed);                          // 0 to 2147483647
    std::int32_t MapHeight = DefaultOf(Answer::MapHeight);                // rows of the map, 1 to 4096
    std::int32_t Iterations = DefaultOf(Answer::Iterations);              // great-circle cuts, 1 to 32767
    std::int32_t WaterPercentage = DefaultOf(Answer::WaterPercentage);    // share under water, 0 to 100
    std::int32_t IceCapPercentage = DefaultOf(Answer::IceCapPercentage);  // each polar cap, 0 to 100
    std::int32_t ColorMode = DefaultOf(Answer::ColourMode);  // 0 graded with ice caps, 1 sea and land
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
    InvalidAnswer,  // an answer, projection, rotation, frame count, delay or thread count out of range
    WrongMapKind,   // the projection needs a map of another shape than the planet's
    NotBuilt,       // the planet or picture has not been made yet
    OutOfMemory,    // the map, the raster or the writer's tables could not be allocated
    WriteError,     // the stream is null or reported an error
    Cancelled,      // the progress callback returned false
};

// A short English description of status, such as "out of memory".
BRENMOOR_EXPORT const char* Describe(Status status);

// Ok when Planet::Build and Picture::Draw accept these answers, projection
// and rotation, else InvalidAnswer.
BRENMOOR_EXPORT Status Check(const PlanetAnswers& answers, Projection projection,
                             std::int32_t rotation);

// The most threads that any call takes.
inline constexpr std::int32_t MaxThreads = 256;

// The stages a call reports, in the order they run.
enum class Stage { Faults, Heights, Colours, Drawing, Writing };

// Called from the calling thread with done of total of a stage (0 <= done <=
// total) as a call goes on; returning false stops the call as soon as it can,
// which then returns Cancelled and writes nothing more. Empty: nothing is
// reported.
using Progress = std::function<bool(Stage stage, std::int64_t done, std::int64_t total)>;

// Png and Pgm: 16-bit images; Raw: 16-bit samples, least significant byte
// first, no header; GeoTiff: the heights themselves as 32-bit floats on
// longitude and latitude (EPSG:4326), for every map but Mercator's.
enum class HeightmapFormat { Png, Pgm, Raw, GeoTiff };

// The 16-bit samples: Full from the lowest cell, 0, to the highest, 65535;
// Steps each cell's height less the lowest.
enum class HeightmapScale { Full, Steps };

// Red, green and blue of colour index i at 3i, 3i + 1, 3i + 2: 0 the
// background, 1 to 15 sea (deep to shallow), 16 to 31 land (low to high),
// 32 to 48 ice (32 frozen sea).
using PaletteColours = std::array<std::uint8_t, 768>;

// The built-in palette.
BRENMOOR_EXPORT PaletteColours DefaultColours();

// Reads a GIMP palette file's text ("GIMP Palette", optional "Name:" and
// "Columns:" lines and "#" comments, then "R G B [name]" lines): colours
// becomes the built-in palette with the file's entries in place of its first
// ones. InvalidAnswer, colours unchanged and, if problem is given, the line
// at fault and why in it, when the text is not such a palette (a value
// outside 0 to 255, more than 256 entries).
BRENMOOR_EXPORT Status ReadPalette(std::string_view text, PaletteColours& colours,
                                   std::string* problem = nullptr);

// How pictures, animations and textures are coloured.
struct Look {
    PaletteColours Colours = DefaultColours();
    // PNG pictures and textures lit by the hillshade of their cells (Horn's,
    // the light from the north-west at 45 degrees): each colour times 0.25 +
    // 0.75 x the shade; a GIF is never shaded.
    bool Shade = false;
    double Relief = DefaultOf(Answer::Relief);  // the height exaggeration of the shading
};

// The finished map of one planet.
class BRENMOOR_EXPORT Planet {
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
    Status Build(const PlanetAnswers& answers, Projection projection, std::int32_t threads = 1,
                 const Progress& progress = {});

    // The size of the map: MapWidth columns eastward from longitude 0 by
    // MapHeight rows from the North Pole; 0 before a Build.
    std::int32_t MapWidth() const;
    std::int32_t MapHeight() const;

    // The summed heights of the cells, row by row from the North Pole,
    // MapWidth() x MapHeight() of them, and the palette index of every cell
    // in the same order; empty before a Build. Both point into the planet:
    // they stop being valid at the next Build of this planet (whether it
    // succeeds or fails), when the planet is moved from, assigned to or
    // destroyed. Copy the values to keep them longer.
    std::span<const std::int32_t> Heights() const;
    std::span<const std::uint8_t> Colours() const;

    // The lowest height, the lowest height that is land, and the highest.
    std::int32_t MinHeight() const;
    std::int32_t SeaLevel() const;
    std::int32_t MaxHeight() const;

    // Writes the heightmap the command line writes for the planet into
    // stream, which stays open: 16-bit samples in scale as a PNG with the
    // three heights (and a Full scale) in its text, a PGM with them in its
    // comment or raw samples; or the heights as a GeoTIFF with the three
    // heights as its metadata (WrongMapKind for a Mercator map). Like every
    // call that writes, WriteError for a null stream or one that reports an
    // error.
    Status WriteHeightmap(std::FILE* stream, HeightmapFormat format,
                          HeightmapScale scale = HeightmapScale::Full) const;

    // Writes the colour of every map cell, in the order of Heights(), as an
    // RGB PNG in look, shared among threads threads.
    Status WriteTexture(std::FILE* stream, const Look& look = {}, std::int32_t threads = 1) const;

    // Writes the normals of the heights as an RGB PNG, in the order of
    // Heights(): red east, green north, blue up, each component n as
    // round((n + 1) x 127.5), the heights exaggerated by relief.
    Status WriteNormalMap(std::FILE* stream, double relief = DefaultOf(Answer::Relief),
                          std::int32_t threads = 1) const;

    // Writes the planet as a 3D object, one binary glTF 2.0 file (.glb): a
    // sphere of radius 1 made from a cube whose faces are cut into detail x
    // detail quads, each vertex pushed out along its direction by relief x
    // 0.05 x (h - SeaLevel()) / (MaxHeight() - MinHeight()) over land (h the
    // height of the cell under it) and not at all over the sea, with normals,
    // texture coordinates into the texture (WriteTexture's, in look, which
    // it holds as a PNG) and one material. +Y points to the North Pole, +Z
    // to longitude 0. WrongMapKind for a Mercator map, whose rows are not
    // equal steps of latitude; relief 0 is the sphere itself.
    Status WriteMesh(std::FILE* stream, std::int32_t detail = DefaultOf(Answer::MeshDetail),
                     double relief = DefaultOf(Answer::Relief), const Look& look = {},
                     std::int32_t threads = 1) const;

private:
    friend class Picture;
    friend Status WriteAnimation(std::FILE*, const Planet&, Projection, std::int32_t, std::int32_t,
                                 std::int32_t, const Look&, std::int32_t, const Progress&);
    std::unique_ptr<pipeline::Planet, Release> planet_;
};

// A planet drawn in one projection: one palette index per pixel, row by row
// from the top; index 0 is the transparent background outside a disc.
class BRENMOOR_EXPORT Picture {
public:
    Picture();
    ~Picture();
    Picture(Picture&&) noexcept;
    Picture& operator=(Picture&&) noexcept;

    // Draws planet in projection, turned by rotation degrees (0 to 360), in
    // threads threads as Planet::Build takes them. After a failure the
    // picture holds nothing.
    Status Draw(const Planet& planet, Projection projection, std::int32_t rotation,
                std::int32_t threads = 1, const Progress& progress = {});

    std::int32_t Width() const;
    std::int32_t Height() const;
    // Width() x Height() palette indices; empty before a Draw. They point
    // into the picture: they stop being valid at the next Draw of this
    // picture (whether it succeeds or fails), when the picture is moved
    // from, assigned to or destroyed. Drawing another picture of the same
    // planet leaves them as they are.
    std::span<const std::uint8_t> Pixels() const;

    // Writes the picture as a GIF file, or as an indexed PNG with the same
    // palette and transparency, into stream, which stays open.
    Status WriteGif(std::FILE* stream, const Progress& progress = {}) const;
    Status WritePng(std::FILE* stream) const;
    // The same in look's colours (a shaded GIF is InvalidAnswer).
    Status WriteGif(std::FILE* stream, const Look& look, const Progress& progress = {}) const;
    // The PNG in look's colours; shaded, an RGBA PNG lit by the heights of
    // planet, the one it was drawn from (WrongMapKind for a planet of
    // another map), the background transparent, in threads threads.
    Status WritePng(std::FILE* stream, const Planet& planet, const Look& look,
                    std::int32_t threads = 1) const;

private:
    std::unique_ptr<pipeline::Picture, Release> picture_;
};

// Writes planet as the command line's rotating globe into stream, which stays
// open: frames pictures (2 to 360) in projection, the first turned by
// rotation degrees and each next one by a whole number of degrees more, each
// shown for delay hundredths of a second (2 to 65535), looping forever.
BRENMOOR_EXPORT Status WriteAnimation(std::FILE* stream, const Planet& planet,
                                      Projection projection, std::int32_t rotation,
                                      std::int32_t frames, std::int32_t delay,
                                      std::int32_t threads = 1, const Progress& progress = {});
// The same in look's colours (shaded is InvalidAnswer).
BRENMOOR_EXPORT Status WriteAnimation(std::FILE* stream, const Planet& planet,
                                      Projection projection, std::int32_t rotation,
                                      std::int32_t frames, std::int32_t delay, const Look& look,
                                      std::int32_t threads = 1, const Progress& progress = {});

// The palette: red, green and blue of colour index i at 3i, 3i + 1, 3i + 2.
BRENMOOR_EXPORT std::span<const std::uint8_t, 768> Palette();

}  // namespace brenmoor
