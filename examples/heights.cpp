// Builds one planet and prints its lowest height, sea level and highest
// height, then writes its heights as a 16-bit PNG heightmap.
//   heights SEED MAP_HEIGHT ITERATIONS FILE.png
#include <brenmoor/brenmoor.hpp>

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

// The whole word must be a number: from_chars stops at the first character it cannot use, so "12x"
// leaves rest at the x, short of end. An empty word or a value beyond 32 bits sets error instead.
bool ParseNumber(const char* text, std::int32_t& value) {
    const char* end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(text, end, value);
    return error == std::errc() && rest == end;
}

}  // namespace

int main(int argc, char** argv) {
    brenmoor::PlanetAnswers answers;
    // The count is tested first, so argv[1] to argv[3] exist when they are parsed.
    if (argc != 5 || !ParseNumber(argv[1], answers.Seed) ||
        !ParseNumber(argv[2], answers.MapHeight) || !ParseNumber(argv[3], answers.Iterations)) {
        std::fputs("usage: heights SEED MAP_HEIGHT ITERATIONS FILE.png\n", stderr);
        return 2;
    }
    brenmoor::Planet planet;
    brenmoor::Status status = planet.Build(answers, brenmoor::Projection::Square);
    if (status != brenmoor::Status::Ok) {
        std::fprintf(stderr, "heights: %s\n", brenmoor::Describe(status));
        // An answer out of range exits with 2, like a usage error; other failures exit with 1.
        return status == brenmoor::Status::InvalidAnswer ? 2 : 1;
    }
    std::printf("lowest %d, sea level %d, highest %d\n", planet.MinHeight(), planet.SeaLevel(),
                planet.MaxHeight());
    std::FILE* file = std::fopen(argv[4], "wb");
    if (file == nullptr) {
        std::perror(argv[4]);
        return 1;
    }
    status = planet.WriteHeightmap(file, brenmoor::HeightmapFormat::Png);
    // The file is closed whatever the write returned, and a failed close, where buffered bytes may
    // be lost, never replaces an earlier error.
    if (std::fclose(file) != 0 && status == brenmoor::Status::Ok) status = brenmoor::Status::WriteError;
    if (status != brenmoor::Status::Ok) {
        std::fprintf(stderr, "heights: %s: %s\n", argv[4], brenmoor::Describe(status));
        return 1;
    }
    return 0;
}
