/*
 * Builds, multiplies and inverts 4x4 matrices of doubles, with the translation in elements 12 to
 * 14. The setters overwrite the whole matrix, and SetTransform chains them through Multiply.
 * Multiply and Invert compute into a local matrix before writing out, so the output may be one of
 * the operands. Determinant and Invert both rest on Minor, which leaves the alternating signs to
 * them.
 */
#include "foundation/Matrix.h"

#include "foundation/Point3.h"

#include <cfloat>
#include <cmath>
#include <numbers>

namespace
{

double ToRadians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

CMatrix CMatrix::Identity() noexcept
{
    CMatrix m;
    m.SetIdentity();
    return m;
}

CMatrix CMatrix::Translation(double x, double y, double z) noexcept
{
    CMatrix m = Identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

CMatrix CMatrix::Scaling(double x, double y, double z) noexcept
{
    CMatrix m = Identity();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

CMatrix CMatrix::Product(const CMatrix& a, const CMatrix& b) noexcept
{
    CMatrix out;
    a.Multiply(b, out);
    return out;
}

void CMatrix::SetZero() noexcept
{
    for (double& e : m_elements)
        e = 0.0;
}

void CMatrix::SetIdentity() noexcept
{
    SetZero();
    m_elements[0] = m_elements[5] = m_elements[10] = m_elements[15] = 1.0;
}

// Any other count leaves the matrix as it was, without a report.
void CMatrix::SetElements(const double* values, int count) noexcept
{
    if (count == kElementCount)
        CopyFrom(values);
}

void CMatrix::CopyFrom(const double* values) noexcept
{
    for (int i = 0; i < kElementCount; ++i)
        m_elements[i] = values[i];
}

void CMatrix::SetFromFloats(const float* values) noexcept
{
    for (int i = 0; i < kElementCount; ++i)
        m_elements[i] = values[i];
}

// The sine signs are the reverse of those in SetRotationZ, and the result equals SetAxisRotation
// about (0, 1, 0).
void CMatrix::SetRotationY(double degrees) noexcept
{
    const double c = std::cos(ToRadians(degrees));
    const double s = std::sin(ToRadians(degrees));
    SetZero();
    m_elements[0] = c;
    m_elements[2] = -s;
    m_elements[5] = 1.0;
    m_elements[8] = s;
    m_elements[10] = c;
    m_elements[15] = 1.0;
}

// At 90 degrees c is 0 and s is 1 up to rounding, so TransformPoint2 maps (1, 0) to (0, 1).
void CMatrix::SetRotationZ(double degrees) noexcept
{
    const double c = std::cos(ToRadians(degrees));
    const double s = std::sin(ToRadians(degrees));
    SetZero();
    m_elements[0] = c;
    m_elements[1] = s;
    m_elements[4] = -s;
    m_elements[5] = c;
    m_elements[10] = 1.0;
    m_elements[15] = 1.0;
}

// The axis must have length 1, since it is not normalised here; another length would distort as
// well as turn. For (0, 0, 1) the terms reduce to SetRotationZ.
void CMatrix::SetAxisRotation(const CPoint3& axis, double degrees) noexcept
{
    const double c = std::cos(ToRadians(degrees));
    const double s = std::sin(ToRadians(degrees));
    const double t = 1.0 - c;
    const double x = axis.x, y = axis.y, z = axis.z;
    SetIdentity();
    m_elements[0] = x * x * t + c;
    m_elements[1] = x * y * t + z * s;
    m_elements[2] = x * z * t - y * s;
    m_elements[4] = x * y * t - z * s;
    m_elements[5] = y * y * t + c;
    m_elements[6] = y * z * t + x * s;
    m_elements[8] = x * z * t + y * s;
    m_elements[9] = y * z * t - x * s;
    m_elements[10] = z * z * t + c;
}

void CMatrix::SetTransform(double cx, double cy, double cz, double angleZ, double angleY, double tx,
                           double ty, double tz) noexcept
{
    // The product is built in a fixed order: move by minus the centre, turn about Y, turn about Z,
    // final move. Matrix products do not commute, so reordering the steps changes the result. With
    // both angles 0, centre (1, 2, 3) and target (5, 5, 5), elements 12 to 14 become 4, 3, 2.
    CMatrix result = Translation(-cx, -cy, -cz);
    // Skipping a negligible angle keeps rounding errors of the rotation out of the result.
    if (std::fabs(angleY) >= 1e-9)
    {
        CMatrix rotation;
        rotation.SetRotationY(angleY);
        result.Multiply(rotation, result);
    }
    if (std::fabs(angleZ) >= 1e-9)
    {
        CMatrix rotation;
        rotation.SetRotationZ(angleZ);
        result.Multiply(rotation, result);
    }
    result.Multiply(Translation(tx, ty, tz), result);
    *this = result;
}

void CMatrix::Multiply(const CMatrix& other, CMatrix& out) const noexcept
{
    // Writing straight into out would spoil elements still to be read when out is this matrix or
    // other, as in SetTransform.
    CMatrix product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += At(r, k) * other.At(k, c);
            product.At(r, c) = sum;
        }
    out = product;
}

double CMatrix::Minor(int row, int column) const noexcept
{
    double m[3][3];
    // i and j advance only past kept rows and columns, which packs the remaining nine elements
    // into m.
    for (int r = 0, i = 0; r < 4; ++r)
    {
        if (r == row)
            continue;
        for (int c = 0, j = 0; c < 4; ++c)
        {
            if (c == column)
                continue;
            m[i][j++] = At(r, c);
        }
        ++i;
    }
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

double CMatrix::Determinant() const noexcept
{
    double determinant = 0.0;
    // Expands along row 0 with the signs +, -, +, -.
    for (int c = 0; c < 4; ++c)
    {
        const double term = At(0, c) * Minor(0, c);
        determinant += (c % 2 == 0) ? term : -term;
    }
    return determinant;
}

bool CMatrix::Invert(CMatrix& out) const noexcept
{
    const double determinant = Determinant();
    // DBL_MIN is the smallest normal double, so this stops only a determinant that is zero or next
    // to it. A uniform scaling by 0.001 has determinant 1e-9 and still inverts. On false, out is
    // untouched.
    if (std::fabs(determinant) < DBL_MIN)
        return false;
    CMatrix inverse;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            const double cofactor = ((r + c) % 2 == 0) ? Minor(r, c) : -Minor(r, c);
            // The swapped indices transpose the cofactors, as the inverse requires. For Scaling(2,
            // 4, 5) the determinant is 40 and the first minor 20, giving 0.5.
            inverse.At(c, r) = cofactor / determinant;
        }
    out = inverse;
    return true;
}

bool CMatrix::IsIdentity() const noexcept
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            const double e = At(r, c);
            // The tolerance is absolute and covers the translation elements too, so a move of 1e-8
            // is no identity. A NaN fails both comparisons and gives false.
            const bool ok =
                (r == c) ? (e > 0.999999999 && e < 1.000000001) : (e > -1e-9 && e < 1e-9);
            if (!ok)
                return false;
        }
    return true;
}
