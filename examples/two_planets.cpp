// Builds two planets at once, one per thread, and writes a.gif and b.gif.
//   two_planets A1 ... A8 B1 ... B8
// Each planet takes the eight numeric answers in the dialogue's order: seed,
// map height, iterations, water, ice, rotation, colour mode, projection.
#include <brenmoor/brenmoor.hpp>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

constexpr int AnswersPerPlanet = 8;

// file must be set before ParseRequest, whose range message prints it; status is filled in later
// by the thread that makes the planet.
struct Request {
    brenmoor::PlanetAnswers answers;
    brenmoor::Projection projection = brenmoor::Projection::Square;
    std::int32_t rotation = 0;
    const char* file = nullptr;
    brenmoor::Status status = brenmoor::Status::Ok;
};

bool ParseNumber(const char* text, std::int32_t& value) {
    const char* end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(text, end, value);
    return error == std::errc() && rest == end;
}

// The eight answers from argv[first] on; false for a word that is not a number.
bool ParseRequest(char** argv, int first, Request& request) {
    std::array<std::int32_t, AnswersPerPlanet> v{};
    for (int i = 0; i < AnswersPerPlanet; ++i) {
        if (!ParseNumber(argv[first + i], v[static_cast<std::size_t>(i)])) {
            std::fprintf(stderr, "two_planets: not a number: %s\n", argv[first + i]);
            return false;
        }
    }
    // The rotation, v[5], stands between the ice and the colour mode on the command line but is no
    // part of PlanetAnswers, hence the jump from v[4] to v[6].
    request.answers = {.Seed = v[0], .MapHeight = v[1], .Iterations = v[2],
                       .WaterPercentage = v[3], .IceCapPercentage = v[4], .ColorMode = v[6]};
    request.rotation = v[5];
    // The cast is defined for every 32-bit value because the enum's underlying type is fixed;
    // Check then judges the result together with the other answers.
    request.projection = static_cast<brenmoor::Projection>(v[7]);
    if (brenmoor::Check(request.answers, request.projection, request.rotation) !=
        brenmoor::Status::Ok) {
        std::fprintf(stderr, "two_planets: answers out of range for %s\n", request.file);
        return false;
    }
    return true;
}

// Stops at the first failure and returns it. The map is built for the same projection that is
// drawn, so its shape fits. The file is opened only after drawing succeeds, so an earlier failure
// leaves an existing one untouched.
brenmoor::Status Make(const Request& request) {
    brenmoor::Planet planet;
    brenmoor::Status status = planet.Build(request.answers, request.projection);
    if (status != brenmoor::Status::Ok) return status;
    brenmoor::Picture picture;
    status = picture.Draw(planet, request.projection, request.rotation);
    if (status != brenmoor::Status::Ok) return status;
    std::FILE* file = std::fopen(request.file, "wb");
    if (file == nullptr) return brenmoor::Status::WriteError;
    status = picture.WriteGif(file);
    // Closing flushes the last bytes, so its result counts too, unless WriteGif has already
    // failed.
    if (std::fclose(file) != 0 && status == brenmoor::Status::Ok) status = brenmoor::Status::WriteError;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 1 + 2 * AnswersPerPlanet) {
        std::fputs("usage: two_planets A1 ... A8 B1 ... B8\n", stderr);
        return 2;
    }
    std::array<Request, 2> requests;
    requests[0].file = "a.gif";
    requests[1].file = "b.gif";
    // With eight answers each, the first planet reads argv[1] to argv[8] and the second argv[9] to
    // argv[16]. Both are parsed before either is built.
    if (!ParseRequest(argv, 1, requests[0]) || !ParseRequest(argv, 1 + AnswersPerPlanet, requests[1]))
        return 2;

    // Each thread writes only its own element of requests, so no lock is needed; the statuses are
    // read only after the join.
    std::thread second([&] { requests[1].status = Make(requests[1]); });
    requests[0].status = Make(requests[0]);
    second.join();

    // One planet's failure does not hide the other's: both are reported, and either makes the exit
    // status 1.
    int exit_status = 0;
    for (const Request& request : requests) {
        if (request.status == brenmoor::Status::Ok) continue;
        std::fprintf(stderr, "two_planets: %s: %s\n", request.file,
                     brenmoor::Describe(request.status));
        exit_status = 1;
    }
    return exit_status;
}
