// A planet as Python holds it: the answers it was built from, checked as the
// command line checks them, and the library's planet and pictures of it.
#pragma once

#include <brenmoor/brenmoor.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace python {

// The answers of Planet(...), as Python gives them.
struct GivenAnswers {
    std::int64_t Seed = 0;
    std::int64_t Height = 0;
    std::int64_t Iterations = 0;
    std::int64_t Water = 0;
    std::int64_t Ice = 0;
    std::int64_t ColourMode = 0;
    std::string Projection;
    std::optional<std::int64_t> Threads;  // none: one per core
};

// What a picture file shows, as save(...) gives it.
struct GivenView {
    std::optional<std::string> Projection;  // none: the planet's own
    std::int64_t Rotation = 0;
    std::int64_t Frames = 0;
    std::int64_t Delay = 0;
};

// How a picture or texture is coloured, as save(...) gives it.
struct GivenLook {
    std::optional<std::string> Palette;  // a GIMP palette file; none: the built-in colours
    bool Shade = false;                  // lit by the hillshade (PNG files alone)
    double Relief = 0.0;                 // the height exaggeration of the shading
};

class Planet {
public:
    // Checks the answers (ValueError) and builds the planet with the GIL
    // released (MemoryError when memory is short).
    explicit Planet(const GivenAnswers& given);

    const brenmoor::Planet& Built() const { return built_; }
    const brenmoor::PlanetAnswers& Answers() const { return answers_; }
    brenmoor::Projection Projection() const { return projection_; }
    std::int32_t Threads() const { return threads_; }

    // The planet drawn in projection (its own when none) at rotation, with
    // the GIL released.
    std::unique_ptr<brenmoor::Picture> Draw(const std::optional<std::string>& projection,
                                            std::int64_t rotation) const;

    // Each file the command line writes, under path as it names it: a
    // refused name or answer raises ValueError with its words, a failed write
    // OSError.

    // The picture or animation: a PNG for a name ending in .png, else a GIF.
    void Save(const std::string& path, const GivenView& view, const GivenLook& look) const;

    // The heightmap, in scale: .png, .pgm, .r16 or .raw, .tif.
    void SaveHeightmap(const std::string& path, const std::string& scale) const;

    // The texture, the colour of every map cell: a .png.
    void SaveTexture(const std::string& path, const GivenLook& look) const;

    // The normal map of the heights exaggerated by relief: a .png.
    void SaveNormalMap(const std::string& path, double relief) const;
    // --mesh path --mesh-detail detail, with look's palette, shading and relief.
    void SaveMesh(const std::string& path, std::int64_t detail, const GivenLook& look) const;

    // Planet(seed=..., ...) with every answer.
    std::string Repr() const;

private:
    // projection, or the planet's own when none, checked to draw this
    // planet's map.
    brenmoor::Projection Shown(const std::optional<std::string>& projection) const;

    brenmoor::PlanetAnswers answers_;
    brenmoor::Projection projection_;
    std::int32_t threads_;
    brenmoor::Planet built_;
};

}  // namespace python
