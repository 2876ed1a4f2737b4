#pragma once
// Geometry values of the kit: points, vectors and the 4x4 transform of block
// references (column vectors: a point is the matrix times (x, y, z, 1)).

#include <cmath>

struct AcGeVector3d
{
    double x = 0, y = 0, z = 0;
    constexpr AcGeVector3d() = default;
    constexpr AcGeVector3d(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    static const AcGeVector3d kZAxis;
};

struct AcGePoint3d
{
    double x = 0, y = 0, z = 0;
    constexpr AcGePoint3d() = default;
    constexpr AcGePoint3d(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    static const AcGePoint3d kOrigin;
    bool operator==(const AcGePoint3d&) const = default;
};

struct AcGeScale3d
{
    double sx = 1, sy = 1, sz = 1;
};

class AcGeMatrix3d
{
public:
    AcGeMatrix3d() noexcept;
    double entry[4][4];

    [[nodiscard]] AcGePoint3d operator*(const AcGePoint3d& p) const noexcept;
    [[nodiscard]] AcGeMatrix3d operator*(const AcGeMatrix3d& other) const noexcept;
    static AcGeMatrix3d translation(const AcGeVector3d& v) noexcept;
    static AcGeMatrix3d rotationZ(double radians) noexcept;
    static AcGeMatrix3d scaling(const AcGeScale3d& s) noexcept;
    // The arbitrary-axis frame of an extrusion direction, as DXF defines it
    // for object coordinates.
    static AcGeMatrix3d planeToWorld(const AcGeVector3d& normal) noexcept;
    [[nodiscard]] bool isIdentity(double tolerance = 1e-12) const noexcept;
};
