// Every check comes before the work, which runs with the GIL released.
#include "python/planet.hpp"

#include <pybind11/pybind11.h>

#include "host/file_names.hpp"
#include "host/threads.hpp"
#include "python/checks.hpp"
#include "python/files.hpp"
#include "world/answer_text.hpp"
#include "world/world_map.hpp"

namespace python {

namespace py = pybind11;

namespace {

using world::Answer;

// Png has no case of its own and takes the default, as does a format that is no heightmap at all.
// A caller therefore has to refuse such names first, and a new heightmap format needs its own case
// or it is written as PNG.
brenmoor::HeightmapFormat HeightmapFormat(driver::FileFormat format) {
    switch (format) {
        case driver::FileFormat::Pgm:
            return brenmoor::HeightmapFormat::Pgm;
        case driver::FileFormat::Raw:
            return brenmoor::HeightmapFormat::Raw;
        case driver::FileFormat::GeoTiff:
            return brenmoor::HeightmapFormat::GeoTiff;
        default:
            return brenmoor::HeightmapFormat::Png;
    }
}

// The fields are evaluated in the order written, so a fault in the palette is met before one in
// the relief. Callers make the look before WriteFile, while a refusal can still stop the work.
brenmoor::Look LookOf(const GivenLook& given) {
    return {.Colours = PaletteOf(given.Palette),
            .Shade = given.Shade,
            .Relief = CheckedRelief(given.Relief)};
}

// A file of the map that is a PNG, as option names it.
void CheckPngName(const char* option, const std::string& path) {
    // An empty optional compares unequal to Png, so a name with no known picture format is refused
    // here as well as one of another format.
    if (host::PictureFormatOf(path) != driver::FileFormat::Png)
        throw py::value_error(host::MapPngNameText(option, path));
}

}  // namespace

// Answers are checked in the order of the list, then the projection, then the threads, so the
// first bad one decides the error. A thread count is checked only when given. built_ starts empty
// and is filled in the body; if Raise throws, no Planet comes into being.
Planet::Planet(const GivenAnswers& given)
    : answers_{.Seed = Checked(Answer::Seed, given.Seed),
               .MapHeight = Checked(Answer::MapHeight, given.Height),
               .Iterations = Checked(Answer::Iterations, given.Iterations),
               .WaterPercentage = Checked(Answer::WaterPercentage, given.Water),
               .IceCapPercentage = Checked(Answer::IceCapPercentage, given.Ice),
               .ColorMode = Checked(Answer::ColourMode, given.ColourMode)},
      projection_(ProjectionNamed(given.Projection)),
      threads_(given.Threads ? Checked(Answer::Threads, *given.Threads) : host::DefaultThreads()) {
    brenmoor::Status status;
    {
        // The inner block ends the release, so the GIL is held again before Raise turns the status
        // into a Python error.
        const py::gil_scoped_release unlocked;
        status = built_.Build(answers_, projection_, threads_);
    }
    Raise(status);
}

brenmoor::Projection Planet::Shown(const std::optional<std::string>& projection) const {
    // The planet's own projection needs no comparison: the map was built for it.
    if (!projection) return projection_;
    const brenmoor::Projection shown = ProjectionNamed(*projection);
    // The built map is fixed, so another projection will do only if its type shares the map kind
    // of the planet's own.
    if (!world::SameMapKind(TypeOf(shown), TypeOf(projection_)))
        throw py::value_error(world::OtherMapShapeText(TypeOf(shown), TypeOf(projection_)));
    return shown;
}

std::unique_ptr<brenmoor::Picture> Planet::Draw(const std::optional<std::string>& projection,
                                                std::int64_t rotation) const {
    const brenmoor::Projection shown = Shown(projection);
    const std::int32_t turned = Checked(Answer::Rotation, rotation);
    auto picture = std::make_unique<brenmoor::Picture>();
    brenmoor::Status status;
    {
        // Other Python threads may run during the drawing and may use this planet too; Draw only
        // reads its members and writes to a picture that no one else holds yet.
        const py::gil_scoped_release unlocked;
        status = picture->Draw(built_, shown, turned, threads_);
    }
    Raise(status);
    return picture;
}

void Planet::Save(const std::string& path, const GivenView& view, const GivenLook& given) const {
    const brenmoor::Projection shown = Shown(view.Projection);
    const std::int32_t rotation = Checked(Answer::Rotation, view.Rotation);
    const std::int32_t frames = CheckedFrames(view.Frames);
    const std::int32_t delay = Checked(Answer::Delay, view.Delay);
    // A delay equal to the default cannot be told from one left out, so it passes without frames.
    if (frames == 0 && delay != world::DefaultOf(Answer::Delay))
        throw py::value_error(world::DelayWithoutFramesText());
    const std::optional<driver::FileFormat> named = host::PictureFormatOf(path);
    if (!named) throw py::value_error(host::PictureNameText(path));
    const driver::FileFormat format = *named;
    if (frames != 0 && format != driver::FileFormat::Gif)
        throw py::value_error(host::AnimationNameText(path));
    // An animation has to be a GIF by now, so shading together with frames is refused here too.
    if (given.Shade && format != driver::FileFormat::Png)
        throw py::value_error(host::ShadedGifText());
    const brenmoor::Look look = LookOf(given);
    if (frames != 0) {
        // The lambda holds references to locals of this call, so it must not outlive WriteFile.
        WriteFile(path, [&](std::FILE* fp) {
            return brenmoor::WriteAnimation(fp, built_, shown, rotation, frames, delay, look,
                                            threads_);
        });
        return;
    }
    // Draw takes the projection as named and checks it and the rotation again, with the same
    // outcome. The picture is complete before WriteFile is called, so a failed drawing never gets
    // that far.
    const std::unique_ptr<brenmoor::Picture> picture = Draw(view.Projection, rotation);
    WriteFile(path, [&](std::FILE* fp) {
        return format == driver::FileFormat::Png ? picture->WritePng(fp, built_, look, threads_)
                                                 : picture->WriteGif(fp, look);
    });
}

void Planet::SaveHeightmap(const std::string& path, const std::string& scale) const {
    const std::optional<driver::FileFormat> format = host::HeightmapFormatOf(path);
    if (!format) throw py::value_error(host::HeightmapNameText(path));
    const std::optional<std::int32_t> named = world::ChoiceNamed(Answer::HeightmapScale, scale);
    if (!named) throw py::value_error(world::NotAChoiceText(Answer::HeightmapScale, scale));
    // The planet's own projection decides, as a heightmap is written from the built map and not
    // from a drawn picture.
    if (*format == driver::FileFormat::GeoTiff && !driver::HasGeographicRows(TypeOf(projection_)))
        throw py::value_error(driver::NoGeoTiffText(TypeOf(projection_)));
    // The number of the choice becomes the scale with no table between, so the two numberings have
    // to agree.
    const brenmoor::HeightmapScale samples{*named};
    WriteFile(path, [&](std::FILE* fp) {
        return built_.WriteHeightmap(fp, HeightmapFormat(*format), samples);
    });
}

void Planet::SaveTexture(const std::string& path, const GivenLook& given) const {
    CheckPngName("--texture", path);
    const brenmoor::Look look = LookOf(given);
    WriteFile(path, [&](std::FILE* fp) { return built_.WriteTexture(fp, look, threads_); });
}

void Planet::SaveNormalMap(const std::string& path, double relief) const {
    CheckPngName("--normal-map", path);
    const double exaggeration = CheckedRelief(relief);
    WriteFile(path,
              [&](std::FILE* fp) { return built_.WriteNormalMap(fp, exaggeration, threads_); });
}

void Planet::SaveMesh(const std::string& path, std::int64_t detail, const GivenLook& given) const {
    if (driver::FormatOfName(path) != driver::FileFormat::Glb)
        throw py::value_error(host::MeshNameText(path));
    const std::int32_t quads = Checked(Answer::MeshDetail, detail);
    if (!driver::HasGeographicRows(TypeOf(projection_)))
        throw py::value_error(driver::NoMeshText(TypeOf(projection_)));
    const brenmoor::Look look = LookOf(given);
    WriteFile(path, [&](std::FILE* fp) {
        // The relief goes in alone and within look, both times as the checked value.
        return built_.WriteMesh(fp, quads, look.Relief, look, threads_);
    });
}

// Shows the answers as checked. The thread count is left out, so planets that differ only in it
// print alike.
std::string Planet::Repr() const {
    const brenmoor::PlanetAnswers& a = answers_;
    return "brenmoor.Planet(seed=" + std::to_string(a.Seed) +
           ", height=" + std::to_string(a.MapHeight) +
           ", iterations=" + std::to_string(a.Iterations) +
           ", water=" + std::to_string(a.WaterPercentage) +
           ", ice=" + std::to_string(a.IceCapPercentage) +
           ", colour_mode=" + std::to_string(a.ColorMode) + ", projection='" + NameOf(projection_) +
           "')";
}

}  // namespace python
