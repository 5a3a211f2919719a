// The library interface over the run sequence.
#include "brenmoor/brenmoor.hpp"

#include <array>

#include "heap/heap.hpp"
#include "pipeline/palette.hpp"
#include "pipeline/run_sequence.hpp"

namespace brenmoor {

namespace {


bool InRange(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }

bool Valid(const PlanetAnswers& a) {
    return InRange(a.Seed, 0, pipeline::MaxSeed) && InRange(a.MapHeight, 1, pipeline::MaxMapHeight) &&
           InRange(a.Iterations, 1, pipeline::MaxIterations) &&
           InRange(a.WaterPercentage, 0, 100) && InRange(a.IceCapPercentage, 0, 100) &&
           InRange(a.ColorMode, 0, 1);
}

bool Valid(Projection p) {
    return InRange(static_cast<std::int32_t>(p), 0, pipeline::ProjectionCount - 1);
}

static_assert(MaxThreads == pipeline::MaxThreads);

bool ValidThreads(std::int32_t threads) { return InRange(threads, 1, MaxThreads); }

pipeline::Execution InThreads(std::int32_t threads) { return {.Threads = threads, .Reports = {}}; }

Status StatusOf(pipeline::SetUpError error) {
    return error == pipeline::SetUpError::None ? Status::Ok : Status::OutOfMemory;
}

// A fresh object in place of the one held, or false when memory is short.
template <class T>
bool Renew(std::unique_ptr<T, Release>& held) {
    held.reset(heap::Make<T>().release());
    return held != nullptr;
}

}  // namespace

void Release::operator()(pipeline::Planet* planet) const { heap::Deleter<pipeline::Planet>()(planet); }

void Release::operator()(pipeline::Picture* picture) const {
    heap::Deleter<pipeline::Picture>()(picture);
}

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
    }
    return "unknown status";
}

Status Check(const PlanetAnswers& answers, Projection projection, std::int32_t rotation) {
    const bool valid = Valid(answers) && Valid(projection) && InRange(rotation, 0, 360);
    return valid ? Status::Ok : Status::InvalidAnswer;
}

Planet::Planet() = default;
Planet::~Planet() = default;
Planet::Planet(Planet&&) noexcept = default;
Planet& Planet::operator=(Planet&&) noexcept = default;

Status Planet::Build(const PlanetAnswers& answers, Projection projection, std::int32_t threads) {
    planet_.reset();
    if (!Valid(answers) || !Valid(projection) || !ValidThreads(threads))
        return Status::InvalidAnswer;
    if (!Renew(planet_)) return Status::OutOfMemory;
    pipeline::Answers asked;
    asked.Seed = answers.Seed;
    asked.MapHeight = answers.MapHeight;
    asked.Iterations = answers.Iterations;
    asked.WaterPercentage = answers.WaterPercentage;
    asked.IceCapPercentage = answers.IceCapPercentage;
    asked.ColorMode = answers.ColorMode;
    const Status status =
        StatusOf(pipeline::BuildWorldMap(*planet_, asked, static_cast<std::int32_t>(projection),
                                         InThreads(threads)));
    if (status != Status::Ok) planet_.reset();
    return status;
}

Picture::Picture() = default;
Picture::~Picture() = default;
Picture::Picture(Picture&&) noexcept = default;
Picture& Picture::operator=(Picture&&) noexcept = default;

Status Picture::Draw(const Planet& planet, Projection projection, std::int32_t rotation,
                     std::int32_t threads) {
    picture_.reset();
    if (!Valid(projection) || !InRange(rotation, 0, 360) || !ValidThreads(threads))
        return Status::InvalidAnswer;
    if (!planet.planet_) return Status::NotBuilt;
    const auto type = static_cast<std::int32_t>(projection);
    if (!pipeline::SameMapKind(type, planet.planet_->ProjectionType)) return Status::WrongMapKind;
    if (!Renew(picture_)) return Status::OutOfMemory;
    const pipeline::ViewChoice view{.ScrollDegrees = rotation, .ProjectionType = type};
    const Status status =
        StatusOf(pipeline::DrawPicture(*planet.planet_, view, *picture_, InThreads(threads)));
    if (status != Status::Ok) picture_.reset();
    return status;
}

std::int32_t Picture::Width() const { return picture_ ? picture_->Image.Width : 0; }

std::int32_t Picture::Height() const { return picture_ ? picture_->Image.Height : 0; }

std::span<const std::uint8_t> Picture::Pixels() const {
    if (!picture_) return {};
    const pipeline::HeapBlock<std::uint8_t>& pixels = picture_->Image.Pixels;
    return {pixels.data(), pixels.size()};
}

Status Picture::WriteGif(std::FILE* stream) const {
    if (!picture_) return Status::NotBuilt;
    switch (pipeline::WritePicture(stream, *picture_)) {
        case gif::WriteResult::Written:
            return Status::Ok;
        case gif::WriteResult::OutOfMemory:
            return Status::OutOfMemory;
        case gif::WriteResult::WriteError:
            break;
    }
    return Status::WriteError;
}

std::span<const std::uint8_t, 768> Palette() { return pipeline::PackedRgb; }

}  // namespace brenmoor
