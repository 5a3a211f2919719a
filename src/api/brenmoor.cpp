// The library interface over the driver.
#include "brenmoor/brenmoor.hpp"

#include <utility>

#include "driver/driver.hpp"
#include "world/answers.hpp"
#include "world/heap.hpp"
#include "world/palette.hpp"
#include "world/thread_pool.hpp"

namespace brenmoor {

namespace {

// Puts a checked public interface over the driver. Each call tests its arguments against the
// core's rules, converts public types to the core's, runs the driver and turns its result into a
// Status. Planet::Build runs one seed in one projection and holds the planet the driver hands
// over; Picture::Draw draws from that planet, and the accessors and writers read whichever object
// is held, so Build, and for pictures Draw, has to succeed first. Threaded work uses a pool that
// lives only for its call. A call that returns InvalidAnswer, NotBuilt or WrongMapKind has not
// reached the driver.
static_assert(MaxThreads == world::MaxThreads);
// The public enumerations follow the core's, one for one.
static_assert(static_cast<std::size_t>(Answer::MeshDetail) + 1 == world::AnswerRules.size() &&
              static_cast<int>(Answer::MeshDetail) == static_cast<int>(world::Answer::MeshDetail) &&
              static_cast<int>(Answer::Threads) == static_cast<int>(world::Answer::Threads) &&
              static_cast<int>(Answer::Relief) == static_cast<int>(world::Answer::Relief) &&
              static_cast<int>(Answer::HeightmapScale) ==
                  static_cast<int>(world::Answer::HeightmapScale));
// WriteHeightmap passes the scale on by its number, so the two enumerations have to agree.
static_assert(static_cast<int>(HeightmapScale::Steps) ==
              static_cast<int>(world::HeightmapScale::Steps));
// Reporter::Report casts the core's stage to the public one by number. A stage put before Writing
// in only one enumeration stops the build here.
static_assert(static_cast<int>(Stage::Writing) == static_cast<int>(world::Stage::Writing));
// TypeOf uses a projection's number directly, so GnomicSP must be the core's last projection. One
// added to the core alone changes ProjectionCount and fails here.
static_assert(static_cast<int>(Projection::GnomicSP) + 1 == world::ProjectionCount);

// The cast changes only the type. It holds because the numbers match, which the assertions above
// test at several points, including the last enumerator.
world::Answer Internal(Answer answer) { return static_cast<world::Answer>(answer); }

// The bounds come from the core's own rule table, so a limit changed there applies here without an
// edit.
bool InRange(Answer answer, std::int32_t v) {
    return world::RuleOf(Internal(answer)).Options.Contains(v);
}

// Covers only the fields of PlanetAnswers; projection, rotation and threads are tested by each
// caller.
bool Valid(const PlanetAnswers& a) {
    return InRange(Answer::Seed, a.Seed) && InRange(Answer::MapHeight, a.MapHeight) &&
           InRange(Answer::Iterations, a.Iterations) &&
           InRange(Answer::WaterPercentage, a.WaterPercentage) &&
           InRange(Answer::IceCapPercentage, a.IceCapPercentage) &&
           InRange(Answer::ColourMode, a.ColorMode);
}

// An enumeration can be cast from any integer, so the number is tested before TypeOf hands it to
// the core.
bool Valid(Projection p) { return InRange(Answer::Projection, static_cast<std::int32_t>(p)); }

// Does no checking itself: callers run Valid on the projection first.
world::ProjectionType TypeOf(Projection p) {
    return world::ProjectionType{static_cast<std::int32_t>(p)};
}

// Relief is a decimal, so it goes through the core's decimal rule instead of InRange, which takes
// whole numbers.
bool ValidRelief(double relief) { return world::AcceptsDecimal(world::Answer::Relief, relief); }

world::Palette PaletteOf(const PaletteColours& rgb) {
    world::Palette palette{};
    // The public colours are packed as red, green, blue triples, while the core keeps one array
    // per channel. Colour 2, for example, comes from rgb[6], rgb[7] and rgb[8].
    for (std::size_t i = 0; i < world::PaletteSize; ++i) {
        palette.Red[i] = rgb[3 * i];
        palette.Green[i] = rgb[3 * i + 1];
        palette.Blue[i] = rgb[3 * i + 2];
    }
    return palette;
}

driver::Colouring ColouringOf(const Look& look) {
    return {.Colours = PaletteOf(look.Colours), .Shade = look.Shade, .Relief = look.Relief};
}

driver::FileFormat FormatOf(HeightmapFormat format) {
    switch (format) {
        case HeightmapFormat::Pgm:
            return driver::FileFormat::Pgm;
        case HeightmapFormat::Raw:
            return driver::FileFormat::Raw;
        case HeightmapFormat::GeoTiff:
            return driver::FileFormat::GeoTiff;
        case HeightmapFormat::Png:
            // Png leaves the switch for the shared return below, which also catches a value
            // outside the enumeration, so every input yields a format.
            break;
    }
    return driver::FileFormat::Png;
}

// A call's progress as the core reports it.
struct Reporter {
    // Held by reference: the caller's callback has to outlive the reporter, which callers keep as
    // a local for the length of one driver call.
    const Progress& Callback;

    // Static, so it can be passed as a plain function with the reporter as its context; the first
    // line casts that context back. The callback's answer goes to the core unchanged.
    static bool Report(void* context, world::Stage stage, std::int64_t done, std::int64_t total) {
        const Progress& callback = static_cast<Reporter*>(context)->Callback;
        return callback(static_cast<Stage>(stage), done, total);
    }
    world::Progress Reports() {
        // Without a callback the core gets an empty Progress, so Report never runs with nothing to
        // call.
        if (!Callback) return {};
        // The context is this object's address, so the reporter must stay in place until the
        // driver returns.
        return {.Report = Report, .Context = this};
    }
};

// The three separate memory failures become one public status. A value outside the enumeration
// counts as a write error.
Status StatusOf(world::Result result) {
    switch (result) {
        case world::Result::Done:
            return Status::Ok;
        case world::Result::MapMemory:
        case world::Result::SineMemory:
        case world::Result::OutOfMemory:
            return Status::OutOfMemory;
        case world::Result::WriteError:
            return Status::WriteError;
        case world::Result::Cancelled:
            return Status::Cancelled;
    }
    return Status::WriteError;
}

// A fresh object in place of the one held, or false when memory is short.
template <class T>
bool Renew(std::unique_ptr<T, Release>& held) {
    // Ownership moves from the heap's pointer to one that frees through Release, which uses the
    // heap's own deleter. reset frees the old object only after the new one is made; Build and
    // Draw clear the pointer beforehand, so the two never take up memory together.
    held.reset(heap::Make<T>().release());
    return held != nullptr;
}

// Keeps the one planet of a run.
class Keeper final : public driver::Sink {
public:
    // Refers to the caller's planet, which must outlive the keeper.
    explicit Keeper(pipeline::Planet& planet) : Kept(planet) {}
    world::Result Put(const driver::FileItem&, const driver::Content&) override {
        return world::Result::Done;  // the run asks for no file
    }
    // Moves into the object Build has already allocated. A second planet would replace the first,
    // which is why Build asks for one seed and one projection.
    void Keep(pipeline::Planet&& planet) override { Kept = std::move(planet); }

private:
    pipeline::Planet& Kept;
};

}  // namespace

// Must match the allocation in Renew: what heap::Make creates goes back through heap::Deleter.
void Release::operator()(pipeline::Planet* planet) const { heap::Deleter<pipeline::Planet>()(planet); }

void Release::operator()(pipeline::Picture* picture) const {
    heap::Deleter<pipeline::Picture>()(picture);
}

std::int32_t DefaultOf(Answer answer) {
    // Where the core's rule has no default, Threads gives 1 and any other answer gives 0.
    return world::RuleOf(Internal(answer)).Default.value_or(answer == Answer::Threads ? 1 : 0);
}

Range RangeOf(Answer answer) {
    const world::Range range = world::RuleOf(Internal(answer)).Options;
    return {range.Low, range.High};
}

const char* Version() { return BRENMOOR_VERSION_STRING; }

// The texts are string literals: they last as long as the program and are not the caller's to
// free.
const char* Describe(Status status) {
    switch (status) {
        case Status::Ok:
            return "done";
        case Status::InvalidAnswer:
            return "an answer is out of range";
        case Status::WrongMapKind:
            return "the projection needs a map of another shape";
        case Status::NotBuilt:
            return "nothing has been made yet";
        case Status::OutOfMemory:
            return "out of memory";
        case Status::WriteError:
            return "error writing output file";
        case Status::Cancelled:
            return "cancelled";
    }
    return "unknown status";
}

// Lets a caller test answers without building anything. The thread count is not covered; Build and
// Draw test it themselves.
Status Check(const PlanetAnswers& answers, Projection projection, std::int32_t rotation) {
    const bool valid = Valid(answers) && Valid(projection) && InRange(Answer::Rotation, rotation);
    return valid ? Status::Ok : Status::InvalidAnswer;
}

Planet::Planet() = default;
Planet::~Planet() = default;
// Moving leaves the source without a planet, so its sizes read 0 and its writers return NotBuilt
// once their arguments pass.
Planet::Planet(Planet&&) noexcept = default;
Planet& Planet::operator=(Planet&&) noexcept = default;

Status Planet::Build(const PlanetAnswers& answers, Projection projection, std::int32_t threads,
                     const Progress& progress) {
    // The old planet goes first, even when the new answers are then refused. Spans taken earlier
    // from Heights or Colours are invalid from here on.
    planet_.reset();
    if (!Valid(answers) || !Valid(projection) || !InRange(Answer::Threads, threads))
        return Status::InvalidAnswer;
    if (!Renew(planet_)) return Status::OutOfMemory;
    Reporter reporter{progress};
    driver::RunDescription run;
    run.Planet.Seed = answers.Seed;
    run.Planet.MapHeight = answers.MapHeight;
    run.Planet.Iterations = answers.Iterations;
    run.Planet.WaterPercentage = answers.WaterPercentage;
    run.Planet.IceCapPercentage = answers.IceCapPercentage;
    run.Planet.ColorMode = answers.ColorMode;
    // Both ends are the same seed, so the range covers just that one. The arrays are named locals
    // because the description refers to them and they must last until Run returns.
    const driver::SeedRange seeds[] = {{answers.Seed, answers.Seed}};
    const world::ProjectionType projections[] = {TypeOf(projection)};
    run.Seeds = seeds;
    run.Projections = projections;
    // Makes the driver pass the finished planet to Keeper::Keep; no products are set, so no file
    // is asked for.
    run.KeepPlanets = true;
    // With threads at 4 the pool gets 3 workers; with 1 it gets none.
    world::ThreadPool pool(threads - 1);  // the calling thread is one
    run.Work = {.Threads = threads, .Reports = reporter.Reports(), .Pool = &pool};
    Keeper keeper(*planet_);
    const Status status = StatusOf(driver::Run(run, keeper));
    // A failed or cancelled run must not leave a partly filled planet for the accessors to show.
    if (status != Status::Ok) planet_.reset();
    return status;
}

std::int32_t Planet::MapWidth() const { return planet_ ? planet_->World.XRange : 0; }

std::int32_t Planet::MapHeight() const { return planet_ ? planet_->World.YRange : 0; }

// A view into the planet's own storage, not a copy: it is good until the next Build or the
// planet's destruction. Empty when nothing is built.
std::span<const std::int32_t> Planet::Heights() const {
    if (!planet_) return {};
    return {planet_->KeptHeights.data(), planet_->KeptHeights.size()};
}

std::span<const std::uint8_t> Planet::Colours() const {
    if (!planet_) return {};
    return {planet_->KeptColours.data(), planet_->KeptColours.size()};
}

std::int32_t Planet::MinHeight() const { return planet_ ? driver::RangeOf(*planet_).Lowest : 0; }

std::int32_t Planet::SeaLevel() const { return planet_ ? planet_->Classify.SeaLevel : 0; }

std::int32_t Planet::MaxHeight() const { return planet_ ? driver::RangeOf(*planet_).Highest : 0; }

Status Planet::WriteHeightmap(std::FILE* stream, HeightmapFormat format,
                              HeightmapScale scale) const {
    // Has to come first, since the next test reads the held planet's projection.
    if (!planet_) return Status::NotBuilt;
    if (format == HeightmapFormat::GeoTiff && !driver::HasGeographicRows(planet_->ProjectionType))
        return Status::WrongMapKind;
    const world::HeightmapScale samples{static_cast<std::int32_t>(scale)};
    return StatusOf(driver::WriteHeightmap(stream, *planet_, FormatOf(format), samples));
}

Status Planet::WriteTexture(std::FILE* stream, const Look& look, std::int32_t threads) const {
    // Arguments are tested before the planet, so a bad relief gives InvalidAnswer even when
    // nothing is built.
    if (!ValidRelief(look.Relief) || !InRange(Answer::Threads, threads))
        return Status::InvalidAnswer;
    if (!planet_) return Status::NotBuilt;
    world::ThreadPool pool(threads - 1);
    return StatusOf(driver::WriteTexture(stream, *planet_, ColouringOf(look),
                                         {.Threads = threads, .Reports = {}, .Pool = &pool}));
}

Status Planet::WriteNormalMap(std::FILE* stream, double relief, std::int32_t threads) const {
    if (!ValidRelief(relief) || !InRange(Answer::Threads, threads)) return Status::InvalidAnswer;
    if (!planet_) return Status::NotBuilt;
    world::ThreadPool pool(threads - 1);
    return StatusOf(driver::WriteNormalMap(stream, *planet_, relief,
                                           {.Threads = threads, .Reports = {}, .Pool = &pool}));
}

Status Planet::WriteMesh(std::FILE* stream, std::int32_t detail, double relief, const Look& look,
                         std::int32_t threads) const {
    // The mesh's own relief may also be exactly 0, outside the usual rule. The look's relief gets
    // no such exception and is tested even when shading is off.
    if (!InRange(Answer::MeshDetail, detail) || !(relief == 0 || ValidRelief(relief)) ||
        !ValidRelief(look.Relief) || !InRange(Answer::Threads, threads))
        return Status::InvalidAnswer;
    if (!planet_) return Status::NotBuilt;
    // A mesh needs a map with geographic rows, as a GeoTIFF heightmap does.
    if (!driver::HasGeographicRows(planet_->ProjectionType)) return Status::WrongMapKind;
    world::ThreadPool pool(threads - 1);
    return StatusOf(driver::WriteMesh(stream, *planet_, detail, relief, ColouringOf(look),
                                      {.Threads = threads, .Reports = {}, .Pool = &pool}));
}

Picture::Picture() = default;
Picture::~Picture() = default;
Picture::Picture(Picture&&) noexcept = default;
Picture& Picture::operator=(Picture&&) noexcept = default;

Status Picture::Draw(const Planet& planet, Projection projection, std::int32_t rotation,
                     std::int32_t threads, const Progress& progress) {
    // As in Build, the old picture is dropped before any check, so a refused call also leaves the
    // object empty.
    picture_.reset();
    if (!Valid(projection) || !InRange(Answer::Rotation, rotation) ||
        !InRange(Answer::Threads, threads))
        return Status::InvalidAnswer;
    if (!planet.planet_) return Status::NotBuilt;
    const world::ProjectionType type = TypeOf(projection);
    // The projection may differ from the one the planet was built with, as long as both use the
    // same kind of map.
    if (!world::SameMapKind(type, planet.planet_->ProjectionType)) return Status::WrongMapKind;
    if (!Renew(picture_)) return Status::OutOfMemory;
    Reporter reporter{progress};
    const world::ViewChoice view{.ScrollDegrees = rotation, .ProjectionType = type};
    world::ThreadPool pool(threads - 1);
    const Status status =
        StatusOf(driver::Draw(*planet.planet_, view, *picture_,
                              {.Threads = threads, .Reports = reporter.Reports(), .Pool = &pool}));
    // Drops a picture whose drawing failed or was cancelled, so Width, Height and Pixels never
    // show part of one.
    if (status != Status::Ok) picture_.reset();
    return status;
}

std::int32_t Picture::Width() const { return picture_ ? picture_->Image.Width : 0; }

std::int32_t Picture::Height() const { return picture_ ? picture_->Image.Height : 0; }

// Points into the held picture, so a later Draw invalidates it.
std::span<const std::uint8_t> Picture::Pixels() const {
    if (!picture_) return {};
    const world::HeapBlock<std::uint8_t>& pixels = picture_->Image.Pixels;
    return {pixels.data(), pixels.size()};
}

Status Picture::WriteGif(std::FILE* stream, const Progress& progress) const {
    return WriteGif(stream, Look{}, progress);
}

Status Picture::WritePng(std::FILE* stream) const {
    if (!picture_) return Status::NotBuilt;
    return StatusOf(driver::WritePicture(stream, *picture_, driver::FileFormat::Png));
}

Status Picture::WriteGif(std::FILE* stream, const Look& look, const Progress& progress) const {
    // A GIF frame takes its pixels from a table of at most 256 colours, and a shaded look is
    // refused outright, before the picture is looked at.
    if (look.Shade) return Status::InvalidAnswer;
    if (!picture_) return Status::NotBuilt;
    Reporter reporter{progress};
    return StatusOf(driver::WritePicture(stream, *picture_, driver::FileFormat::Gif,
                                         reporter.Reports(), PaletteOf(look.Colours)));
}

Status Picture::WritePng(std::FILE* stream, const Planet& planet, const Look& look,
                         std::int32_t threads) const {
    if (!ValidRelief(look.Relief) || !InRange(Answer::Threads, threads))
        return Status::InvalidAnswer;
    if (!picture_) return Status::NotBuilt;
    // Without shading the planet is never read, so an unbuilt one is accepted here. The look's
    // relief and the thread count have still been tested above.
    if (!look.Shade)
        return StatusOf(driver::WritePicture(stream, *picture_, driver::FileFormat::Png, {},
                                             PaletteOf(look.Colours)));
    if (!planet.planet_) return Status::NotBuilt;
    // Shading combines the picture with the planet's map, so the two must be of one kind. Only the
    // kind is compared, not whether the picture was drawn from this planet.
    if (!world::SameMapKind(picture_->View.ProjectionType, planet.planet_->ProjectionType))
        return Status::WrongMapKind;
    world::ThreadPool pool(threads - 1);
    const world::Execution work{.Threads = threads, .Reports = {}, .Pool = &pool};
    return StatusOf(
        driver::WriteShadedPicture(stream, *planet.planet_, *picture_, ColouringOf(look), work));
}

Status WriteAnimation(std::FILE* stream, const Planet& planet, Projection projection,
                      std::int32_t rotation, std::int32_t frames, std::int32_t delay,
                      std::int32_t threads, const Progress& progress) {
    return WriteAnimation(stream, planet, projection, rotation, frames, delay, Look{}, threads,
                          progress);
}

Status WriteAnimation(std::FILE* stream, const Planet& planet, Projection projection,
                      std::int32_t rotation, std::int32_t frames, std::int32_t delay,
                      const Look& look, std::int32_t threads, const Progress& progress) {
    // Shading is refused as for a single GIF, and all arguments are tested before the planet is
    // touched.
    if (look.Shade || !Valid(projection) || !InRange(Answer::Rotation, rotation) ||
        !InRange(Answer::Frames, frames) || !InRange(Answer::Delay, delay) ||
        !InRange(Answer::Threads, threads))
        return Status::InvalidAnswer;
    if (!planet.planet_) return Status::NotBuilt;
    const world::ProjectionType type = TypeOf(projection);
    if (!world::SameMapKind(type, planet.planet_->ProjectionType)) return Status::WrongMapKind;
    Reporter reporter{progress};
    const world::ViewChoice view{.ScrollDegrees = rotation, .ProjectionType = type};
    world::ThreadPool pool(threads - 1);
    return StatusOf(driver::WriteAnimation(
        stream, *planet.planet_, view, frames, delay,
        {.Threads = threads, .Reports = reporter.Reports(), .Pool = &pool},
        PaletteOf(look.Colours)));
}

// The fixed extent of 768 is 256 colours of three bytes each. The view is of the core's own table.
std::span<const std::uint8_t, 768> Palette() { return world::PackedRgb; }

PaletteColours DefaultColours() { return world::PackedRgb; }

Status ReadPalette(std::string_view text, PaletteColours& colours, std::string* problem) {
    // Parsing works on a local palette that starts as the built-in one; colours is assigned only
    // after success, so a bad text leaves the caller's palette as it was.
    world::Palette read = world::BuiltInPalette;
    if (const std::optional<driver::PaletteProblem> found = driver::ReadPalette(text, read)) {
        if (problem != nullptr)
            *problem = "line " + std::to_string(found->Line) + ": " + found->Reason;
        return Status::InvalidAnswer;
    }
    colours = world::PackedOf(read);
    return Status::Ok;
}

}  // namespace brenmoor
