// The sphere's vertices and triangles. Every float of the mesh comes from
// IEEE double arithmetic, +, -, *, / and sqrt alone, each step rounded once
// (on 32-bit x86 this file is built for SSE), so that the mesh is the same on
// every target. Longitude and latitude come from an arctangent of our own for
// that reason: the C libraries' atan2 differ from each other in the last bit,
// and glibc's between the code paths it picks for a processor.
#include "export/cube_sphere.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace exports {

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double HalfPi = Pi / 2;  // halving and doubling are exact
constexpr double QuarterPi = Pi / 4;
constexpr double TwoPi = 2 * Pi;
// tan(pi / 8), where the arctangent changes its reduction; any nearby value
// would do.
constexpr double TanEighthPi = 0.41421356237309503;
constexpr double HalfRootTwo = 0.7071067811865476;  // cos 45 degrees = sin 45 degrees
constexpr double ReliefScale = 0.05;

// The Taylor coefficients (-1)^k / (2k + 1) of atan.
constexpr std::size_t AtanTerms = 12;
constexpr std::array<double, AtanTerms> AtanCoefficients = [] {
    std::array<double, AtanTerms> c{};
    for (std::size_t k = 0; k < AtanTerms; ++k)
        c[k] = (k % 2 == 0 ? 1.0 : -1.0) / static_cast<double>(2 * k + 1);
    return c;
}();

// atan t for 0 <= t <= 1. Above tan(pi / 8) t is reduced by atan t = pi / 4
// + atan((t - 1) / (t + 1)); then the angle is halved, atan t = 2 atan(t /
// (1 + sqrt(1 + t^2))), to at most pi / 16, where the twelfth term of the
// series is below 1e-18.
double AtanUnit(double t) {
    double base = 0;
    if (t > TanEighthPi) {
        t = (t - 1) / (t + 1);
        base = QuarterPi;
    }
    const double half = t / (1 + std::sqrt(1 + t * t));
    const double z = half * half;
    double sum = AtanCoefficients[AtanTerms - 1];
    for (std::size_t k = AtanTerms - 1; k-- > 0;) sum = AtanCoefficients[k] + z * sum;
    return base + 2 * (half * sum);
}

// The angle of the point (x, y) from the x axis, -pi to pi: pi for x < 0 on
// the axis, 0 for the origin.
double Atan2(double y, double x) {
    const double a = std::fabs(y);
    const double b = std::fabs(x);
    if (a == 0 && b == 0) return 0;
    double angle = a <= b ? AtanUnit(a / b) : HalfPi - AtanUnit(b / a);
    if (x < 0) angle = Pi - angle;
    return y < 0 ? -angle : angle;
}

// A point of the grid: a point of the cube [0, n]^3 on its surface, its
// coordinates whole numbers. The cube is turned 45 degrees about y against
// the sphere's axes, so that its edge x = z = 0 lies on the meridian of 180
// degrees and its edge x = z = n on that of 0 degrees.
using Lattice = std::array<std::int32_t, 3>;

// A face of the cube: the axis it lies across and at which end, and the axes
// its grid runs along, U x V pointing out of the cube.
struct Face {
    std::size_t Across;
    bool AtFarEnd;
    std::size_t U, V;
};

constexpr std::array<Face, 6> Faces{{
    {0, true, 1, 2},
    {0, false, 2, 1},
    {1, true, 2, 0},
    {1, false, 0, 2},
    {2, true, 0, 1},
    {2, false, 1, 0},
}};

// The corners (i, j) of the two triangles of a quad, counter-clockwise seen
// from outside, split along the diagonal from (0, 0) to (1, 1). On the faces
// at the poles that diagonal runs along the line x = z, the meridians of 0
// and 180 degrees.
constexpr std::array<std::array<std::array<std::int32_t, 2>, 3>, 2> QuadTriangles{{
    {{{0, 0}, {1, 0}, {1, 1}}},
    {{{0, 0}, {1, 1}, {0, 1}}},
}};

// The points of the grid in the order of their vertices: the faces x = n
// and x = 0 whole, then the faces y = n and y = 0 without the points of
// those, then the faces z = n and z = 0 without the points of the others.
class GridOrder {
public:
    explicit GridOrder(std::int32_t n)
        : N(n),
          Row(static_cast<std::size_t>(n) + 1),
          Inner(static_cast<std::size_t>(n) - 1),
          Side(Row * Row),
          Ring(Inner * Row),
          Cap(Inner * Inner) {}

    // 6 n^2 + 2.
    std::size_t Count() const { return 2 * (Side + Ring + Cap); }

    std::size_t IdOf(const Lattice& p) const {
        const auto x = static_cast<std::size_t>(p[0]);
        const auto y = static_cast<std::size_t>(p[1]);
        const auto z = static_cast<std::size_t>(p[2]);
        if (p[0] == N) return y * Row + z;
        if (p[0] == 0) return Side + y * Row + z;
        if (p[1] == N) return 2 * Side + (x - 1) * Row + z;
        if (p[1] == 0) return 2 * Side + Ring + (x - 1) * Row + z;
        if (p[2] == N) return 2 * (Side + Ring) + (x - 1) * Inner + (y - 1);
        return 2 * (Side + Ring) + Cap + (x - 1) * Inner + (y - 1);
    }

    // Calls visit(p) for every point p, in the order of IdOf.
    template <class Visit>
    void ForEach(const Visit& visit) const {
        for (const std::int32_t x : {N, 0}) {
            for (std::int32_t y = 0; y <= N; ++y)
                for (std::int32_t z = 0; z <= N; ++z) visit(Lattice{x, y, z});
        }
        for (const std::int32_t y : {N, 0}) {
            for (std::int32_t x = 1; x < N; ++x)
                for (std::int32_t z = 0; z <= N; ++z) visit(Lattice{x, y, z});
        }
        for (const std::int32_t z : {N, 0}) {
            for (std::int32_t x = 1; x < N; ++x)
                for (std::int32_t y = 1; y < N; ++y) visit(Lattice{x, y, z});
        }
    }

private:
    std::int32_t N;
    std::size_t Row;    // n + 1 points along an edge
    std::size_t Inner;  // n - 1 of them inside it
    std::size_t Side;   // points of a whole face
    std::size_t Ring;   // points of a face y = 0 or n not on x = 0 or n
    std::size_t Cap;    // points of a face z = 0 or n inside it
};

// Where the points of the grid on the meridian of 180 degrees lie: the
// cube's edge x = z = 0 from y = 0 to n, and the diagonals x = z < n / 2 of
// the faces y = n and y = 0 without their corner.
std::int32_t DiagonalPoints(std::int32_t n) { return (n - 1) / 2; }

bool OnSeam(const Lattice& p, std::int32_t n) { return p[0] == p[2] && 2 * p[0] < n; }
bool IsPole(const Lattice& p, std::int32_t n) { return p[0] == p[2] && 2 * p[0] == n; }
// West of the meridian of 0 degrees (and so, next to the seam, on its east side).
bool IsWest(const Lattice& p) { return p[0] < p[2]; }

std::size_t SeamCopies(std::int32_t n) {
    return static_cast<std::size_t>(n + 1 + 2 * DiagonalPoints(n));
}
std::size_t PoleCopies(std::int32_t n) { return n % 2 == 0 ? 10 : 0; }

// The second vertex of a point on the seam, the one at u = 0.
std::size_t SeamCopyOf(const Lattice& p, std::int32_t n, std::size_t first) {
    if (p[0] == 0) return first + static_cast<std::size_t>(p[1]);
    const std::int32_t diagonal = p[1] == n ? 0 : DiagonalPoints(n);
    return first + static_cast<std::size_t>(n + 1 + diagonal + p[0] - 1);
}

// Calls visit(p) for every point p on the seam, in the order of their copies.
template <class Visit>
void ForEachSeamPoint(std::int32_t n, const Visit& visit) {
    for (std::int32_t y = 0; y <= n; ++y) visit(Lattice{0, y, 0});
    for (const std::int32_t y : {n, 0}) {
        for (std::int32_t k = 1; k <= DiagonalPoints(n); ++k) visit(Lattice{k, y, k});
    }
}

// A unit vector in the sphere's axes.
struct Direction {
    double X, Y, Z;
};

Direction DirectionOf(const Lattice& p, std::int32_t n) {
    const auto size = static_cast<double>(n);
    std::array<double, 3> c{};
    for (std::size_t i = 0; i < 3; ++i) c[i] = (2.0 * static_cast<double>(p[i]) - size) / size;
    const double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    const double x = c[0] / length;
    const double y = c[1] / length;
    const double z = c[2] / length;
    return {(x - z) * HalfRootTwo, y, (x + z) * HalfRootTwo};
}

// The texture coordinates of a direction: its longitude and latitude.
struct MapPoint {
    double U, V;
};

MapPoint MapPointOf(const Direction& d) {
    const double longitude = Atan2(d.X, d.Z);
    const double latitude = Atan2(d.Y, std::sqrt(d.X * d.X + d.Z * d.Z));
    return {0.5 + longitude / TwoPi, 0.5 - latitude / Pi};
}

// The height of the cell a map point lies in. u = 1 is the meridian of u =
// 0 again, column 0; v = 1, the South Pole, lies in the last row.
std::int32_t HeightAt(const MapPoint& m, const pipeline::Grid<std::int32_t>& heights) {
    const auto column = static_cast<std::int32_t>(std::floor(m.U * heights.Width));
    const auto row = static_cast<std::int32_t>(std::floor(m.V * heights.Height));
    return heights.At(column % heights.Width, std::min(row, heights.Height - 1));
}

double RadiusOf(std::int32_t h, const SurfaceRelief& relief) {
    if (h < relief.SeaLevel || relief.Highest == relief.Lowest) return 1;
    const auto above = static_cast<double>(std::int64_t{h} - relief.SeaLevel);
    const auto span = static_cast<double>(std::int64_t{relief.Highest} - relief.Lowest);
    return 1 + relief.Exaggeration * ReliefScale * above / span;
}

// The state of one build: the mesh being filled and where its copies go.
struct Builder {
    std::int32_t N;
    GridOrder Order;
    SphereMesh& Mesh;
    std::size_t FirstSeamCopy;        // after the points of the grid
    std::size_t FirstPoleCopy;        // after the seam's copies
    std::array<bool, 2> PoleTaken{};  // South, North: the grid's vertex is in use
    std::array<std::size_t, 10> CopiedPole{};  // the pole of each copy made
    std::size_t PoleCopiesMade = 0;
    std::size_t NextIndex = 0;
};

void PutVertex(Builder& b, std::size_t id, const Lattice& p, const SurfaceRelief& relief) {
    const Direction d = DirectionOf(p, b.N);
    const MapPoint m = MapPointOf(d);
    const double radius = RadiusOf(HeightAt(m, relief.Heights), relief);
    float* position = &b.Mesh.Positions[3 * id];
    position[0] = static_cast<float>(d.X * radius);
    position[1] = static_cast<float>(d.Y * radius);
    position[2] = static_cast<float>(d.Z * radius);
    b.Mesh.TexCoords[2 * id] = static_cast<float>(m.U);
    b.Mesh.TexCoords[2 * id + 1] = static_cast<float>(m.V);
}

// Adds the triangle's area vector (twice its area, pointing out) to the
// normal of each of its corners.
void AddFaceNormal(SphereMesh& mesh, const std::array<std::size_t, 3>& ids) {
    std::array<std::array<double, 3>, 3> corner{};
    for (std::size_t k = 0; k < 3; ++k) {
        for (std::size_t i = 0; i < 3; ++i)
            corner[k][i] = static_cast<double>(mesh.Positions[3 * ids[k] + i]);
    }
    std::array<double, 3> e1{}, e2{};
    for (std::size_t i = 0; i < 3; ++i) {
        e1[i] = corner[1][i] - corner[0][i];
        e2[i] = corner[2][i] - corner[0][i];
    }
    const std::array<double, 3> area{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                     e1[0] * e2[1] - e1[1] * e2[0]};
    for (const std::size_t id : ids) {
        for (std::size_t i = 0; i < 3; ++i) {
            float& sum = mesh.Normals[3 * id + i];
            sum = static_cast<float>(static_cast<double>(sum) + area[i]);
        }
    }
}

// The vertex of a pole in one of its triangles: the grid's own in the first,
// a copy in each other, with the mean longitude of the triangle's other two
// corners.
std::size_t PoleVertex(Builder& b, const Lattice& pole, std::size_t other1, std::size_t other2) {
    const std::size_t id = b.Order.IdOf(pole);
    bool& taken = b.PoleTaken[pole[1] == 0 ? 0 : 1];
    std::size_t vertex = id;
    if (taken) {
        b.CopiedPole[b.PoleCopiesMade] = id;
        vertex = b.FirstPoleCopy + b.PoleCopiesMade++;
    }
    taken = true;
    const double u1 = static_cast<double>(b.Mesh.TexCoords[2 * other1]);
    const double u2 = static_cast<double>(b.Mesh.TexCoords[2 * other2]);
    b.Mesh.TexCoords[2 * vertex] = static_cast<float>((u1 + u2) / 2);
    b.Mesh.TexCoords[2 * vertex + 1] = b.Mesh.TexCoords[2 * id + 1];
    return vertex;
}

// One triangle of the grid: its normal added to its corners, and its indices,
// the seam's copies at u = 0 on the west side of the seam.
void PutTriangle(Builder& b, const std::array<Lattice, 3>& corners) {
    std::array<std::size_t, 3> ids{};
    for (std::size_t k = 0; k < 3; ++k) ids[k] = b.Order.IdOf(corners[k]);
    AddFaceNormal(b.Mesh, ids);
    const bool west = std::any_of(corners.begin(), corners.end(), IsWest);
    std::array<std::size_t, 3> vertices = ids;
    for (std::size_t k = 0; k < 3; ++k) {
        if (west && OnSeam(corners[k], b.N))
            vertices[k] = SeamCopyOf(corners[k], b.N, b.FirstSeamCopy);
    }
    for (std::size_t k = 0; k < 3; ++k) {
        if (IsPole(corners[k], b.N))
            vertices[k] = PoleVertex(b, corners[k], vertices[(k + 1) % 3], vertices[(k + 2) % 3]);
    }
    for (const std::size_t vertex : vertices)
        b.Mesh.Indices[b.NextIndex++] = static_cast<std::uint32_t>(vertex);
}

void PutTriangles(Builder& b) {
    for (const Face& face : Faces) {
        for (std::int32_t i = 0; i < b.N; ++i) {
            for (std::int32_t j = 0; j < b.N; ++j) {
                for (const auto& triangle : QuadTriangles) {
                    std::array<Lattice, 3> corners{};
                    for (std::size_t k = 0; k < 3; ++k) {
                        Lattice& p = corners[k];
                        p[face.Across] = face.AtFarEnd ? b.N : 0;
                        p[face.U] = i + triangle[k][0];
                        p[face.V] = j + triangle[k][1];
                    }
                    PutTriangle(b, corners);
                }
            }
        }
    }
}

// The summed area vectors made unit length; where they cancel (they never do
// on a sphere), the direction of the vertex.
void Normalise(SphereMesh& mesh, std::size_t vertices) {
    auto squared = [](const float* w) {
        double sum = 0;
        for (std::size_t i = 0; i < 3; ++i)
            sum += static_cast<double>(w[i]) * static_cast<double>(w[i]);
        return sum;
    };
    for (std::size_t v = 0; v < vertices; ++v) {
        float* normal = &mesh.Normals[3 * v];
        const float* position = &mesh.Positions[3 * v];
        const float* along = normal;
        double length = std::sqrt(squared(normal));
        if (length == 0) {
            along = position;
            length = std::sqrt(squared(position));
        }
        std::array<double, 3> unit{};
        for (std::size_t i = 0; i < 3; ++i) unit[i] = static_cast<double>(along[i]) / length;
        for (std::size_t i = 0; i < 3; ++i) normal[i] = static_cast<float>(unit[i]);
    }
}

void CopyVertex(SphereMesh& mesh, std::size_t to, std::size_t from) {
    for (std::size_t i = 0; i < 3; ++i) {
        mesh.Positions[3 * to + i] = mesh.Positions[3 * from + i];
        mesh.Normals[3 * to + i] = mesh.Normals[3 * from + i];
    }
}

}  // namespace

std::size_t VertexCount(std::int32_t detail) {
    return GridOrder(detail).Count() + SeamCopies(detail) + PoleCopies(detail);
}

std::size_t IndexCount(std::int32_t detail) {
    const auto n = static_cast<std::size_t>(detail);
    return 6 * n * n * 2 * 3;
}

world::Result BuildSphereMesh(std::int32_t detail, const SurfaceRelief& relief, SphereMesh& mesh) {
    const std::size_t vertices = VertexCount(detail);
    if (!mesh.Positions.Allocate(3 * vertices) || !mesh.Normals.Allocate(3 * vertices) ||
        !mesh.TexCoords.Allocate(2 * vertices) || !mesh.Indices.Allocate(IndexCount(detail))) {
        mesh = SphereMesh{};
        return world::Result::OutOfMemory;
    }
    std::fill(mesh.Normals.begin(), mesh.Normals.end(), 0.0f);
    const GridOrder order(detail);
    Builder b{.N = detail,
              .Order = order,
              .Mesh = mesh,
              .FirstSeamCopy = order.Count(),
              .FirstPoleCopy = order.Count() + SeamCopies(detail)};
    std::size_t id = 0;
    order.ForEach([&](const Lattice& p) { PutVertex(b, id++, p, relief); });
    ForEachSeamPoint(detail, [&](const Lattice& p) {
        const std::size_t copy = SeamCopyOf(p, detail, b.FirstSeamCopy);
        mesh.TexCoords[2 * copy] = 0.0f;
        mesh.TexCoords[2 * copy + 1] = mesh.TexCoords[2 * order.IdOf(p) + 1];
    });
    PutTriangles(b);
    Normalise(mesh, order.Count());
    ForEachSeamPoint(detail, [&](const Lattice& p) {
        CopyVertex(mesh, SeamCopyOf(p, detail, b.FirstSeamCopy), order.IdOf(p));
    });
    for (std::size_t k = 0; k < b.PoleCopiesMade; ++k)
        CopyVertex(mesh, b.FirstPoleCopy + k, b.CopiedPole[k]);
    return world::Result::Done;
}

}  // namespace exports
