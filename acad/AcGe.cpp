#include "acad/AcGe.h"

const AcGeVector3d AcGeVector3d::kZAxis{0, 0, 1};
const AcGePoint3d AcGePoint3d::kOrigin{0, 0, 0};

AcGeMatrix3d::AcGeMatrix3d() noexcept : entry{}
{
    for (int i = 0; i < 4; ++i)
        entry[i][i] = 1;
}

AcGePoint3d AcGeMatrix3d::operator*(const AcGePoint3d& p) const noexcept
{
    return {entry[0][0] * p.x + entry[0][1] * p.y + entry[0][2] * p.z + entry[0][3],
            entry[1][0] * p.x + entry[1][1] * p.y + entry[1][2] * p.z + entry[1][3],
            entry[2][0] * p.x + entry[2][1] * p.y + entry[2][2] * p.z + entry[2][3]};
}

AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& other) const noexcept
{
    AcGeMatrix3d r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += entry[i][k] * other.entry[k][j];
            r.entry[i][j] = s;
        }
    return r;
}

AcGeMatrix3d AcGeMatrix3d::translation(const AcGeVector3d& v) noexcept
{
    AcGeMatrix3d m;
    m.entry[0][3] = v.x;
    m.entry[1][3] = v.y;
    m.entry[2][3] = v.z;
    return m;
}

AcGeMatrix3d AcGeMatrix3d::rotationZ(double radians) noexcept
{
    AcGeMatrix3d m;
    double c = std::cos(radians), s = std::sin(radians);
    m.entry[0][0] = c;
    m.entry[0][1] = -s;
    m.entry[1][0] = s;
    m.entry[1][1] = c;
    return m;
}

AcGeMatrix3d AcGeMatrix3d::scaling(const AcGeScale3d& s) noexcept
{
    AcGeMatrix3d m;
    m.entry[0][0] = s.sx;
    m.entry[1][1] = s.sy;
    m.entry[2][2] = s.sz;
    return m;
}

AcGeMatrix3d AcGeMatrix3d::planeToWorld(const AcGeVector3d& n) noexcept
{
    double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    AcGeMatrix3d m;
    if (len < 1e-12)
        return m;
    AcGeVector3d z{n.x / len, n.y / len, n.z / len};
    // The arbitrary axis algorithm: world Y crossed with the normal when the
    // normal lies near the world Z axis, else world Z crossed with it.
    AcGeVector3d ax;
    if (std::fabs(z.x) < 1.0 / 64 && std::fabs(z.y) < 1.0 / 64)
        ax = {z.z, 0, -z.x}; // (0,1,0) x z
    else
        ax = {-z.y, z.x, 0}; // (0,0,1) x z
    double l = std::sqrt(ax.x * ax.x + ax.y * ax.y + ax.z * ax.z);
    ax = {ax.x / l, ax.y / l, ax.z / l};
    AcGeVector3d ay{z.y * ax.z - z.z * ax.y, z.z * ax.x - z.x * ax.z, z.x * ax.y - z.y * ax.x};
    m.entry[0][0] = ax.x;
    m.entry[1][0] = ax.y;
    m.entry[2][0] = ax.z;
    m.entry[0][1] = ay.x;
    m.entry[1][1] = ay.y;
    m.entry[2][1] = ay.z;
    m.entry[0][2] = z.x;
    m.entry[1][2] = z.y;
    m.entry[2][2] = z.z;
    return m;
}

bool AcGeMatrix3d::isIdentity(double tolerance) const noexcept
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (std::fabs(entry[i][j] - (i == j ? 1.0 : 0.0)) > tolerance)
                return false;
    return true;
}
