// Every output byte of the shading and the normals is decided here, in double
// arithmetic with only +, -, *, / and sqrt, which IEEE 754 rounds exactly on
// every target: the same bytes everywhere. No sine or cosine is called (libm's
// differ from one C library to the next): the light's direction is given by
// its sines and cosines as literals. The build compiles this file with
// double arithmetic in double registers (SSE on 32-bit x86, not the x87's
// extended ones) and no fused multiply-add, which would round differently.
#include "export/relief.hpp"

#include <cfloat>
#include <cmath>

static_assert(FLT_EVAL_METHOD == 0,
              "the relief must be computed in double precision: build relief.cpp with SSE "
              "arithmetic (-mfpmath=sse) on 32-bit x86");

namespace exports {

namespace {

// sin 45 = cos 45 = sqrt(2) / 2; the azimuth 315 has the cosine sqrt(2) / 2
// and the sine -sqrt(2) / 2. Each is the double nearest to it.
constexpr double SinAltitude = 0.70710678118654752440;
constexpr double CosAltitude = 0.70710678118654752440;
constexpr double SinAzimuth = -0.70710678118654752440;
constexpr double CosAzimuth = 0.70710678118654752440;

// The heights around a cell, a row above and below and a column either side:
// At(dx, dy) is the cell dx columns east and dy rows south.
struct Window {
    const pipeline::Grid<std::int32_t>& Heights;
    std::int32_t West, Centre, East;
    std::int32_t North, Row, South;

    Window(const pipeline::Grid<std::int32_t>& heights, std::int32_t x, std::int32_t y)
        : Heights(heights),
          West(x == 0 ? heights.Width - 1 : x - 1),
          Centre(x),
          East(x + 1 == heights.Width ? 0 : x + 1),
          North(y == 0 ? 0 : y - 1),
          Row(y),
          South(y + 1 == heights.Height ? y : y + 1) {}

    double At(std::int32_t dx, std::int32_t dy) const {
        const std::int32_t column = dx < 0 ? West : dx > 0 ? East : Centre;
        const std::int32_t row = dy < 0 ? North : dy > 0 ? South : Row;
        return static_cast<double>(Heights.At(column, row));
    }
};

// round(v) for 0 <= v < 255.5, halves up.
std::uint8_t Rounded(double v) { return static_cast<std::uint8_t>(v + 0.5); }

double Clamped(double v, double low, double high) { return v < low ? low : v > high ? high : v; }

}  // namespace

double Hillshade(const pipeline::Grid<std::int32_t>& heights, std::int32_t x, std::int32_t y,
                 double relief) {
    const Window w(heights, x, y);
    // Horn's weighted differences: west less east, north less south.
    const double west = w.At(-1, -1) + 2.0 * w.At(-1, 0) + w.At(-1, 1);
    const double east = w.At(1, -1) + 2.0 * w.At(1, 0) + w.At(1, 1);
    const double north = w.At(-1, -1) + 2.0 * w.At(0, -1) + w.At(1, -1);
    const double south = w.At(-1, 1) + 2.0 * w.At(0, 1) + w.At(1, 1);
    const double dx = west - east;
    const double dy = north - south;
    const double z = relief / 8.0;
    const double facing = dy * CosAzimuth - dx * SinAzimuth;
    const double lit = SinAltitude - z * CosAltitude * facing;
    if (lit <= 0.0) return 0.0;
    const double steepness = std::sqrt(1.0 + z * z * (dx * dx + dy * dy));
    return Clamped(lit / steepness, 0.0, 1.0);
}

std::uint8_t Shaded(std::int32_t channel, double shade) {
    return Rounded(static_cast<double>(channel) * (0.25 + 0.75 * shade));
}

std::array<std::uint8_t, 3> NormalOf(const pipeline::Grid<std::int32_t>& heights, std::int32_t x,
                                     std::int32_t y, double relief) {
    const Window w(heights, x, y);
    const double east = w.At(1, 0) - w.At(-1, 0);
    const double north = w.At(0, -1) - w.At(0, 1);
    const double nx = -relief * east / 2.0;
    const double ny = -relief * north / 2.0;
    const double length = std::sqrt(nx * nx + ny * ny + 1.0);
    const auto channel = [&](double n) {
        return Rounded(Clamped((n / length + 1.0) * 127.5, 0.0, 255.0));
    };
    return {channel(nx), channel(ny), channel(1.0)};
}

}  // namespace exports
