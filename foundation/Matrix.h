#pragma once
// The 4x4 transform matrix of doubles.
//
// Elements are row-major (element 4r + c is row r, column c) and points are
// row vectors multiplied on the left, p' = p x M, so a translation sits in
// elements 12, 13 and 14 and a product A x B applies A first, then B.
// Rotation angles are in degrees.

class CPoint3;

class CMatrix
{
public:
    static constexpr int kElementCount = 16;

    // A new matrix is all zeros.
    constexpr CMatrix() noexcept = default;

    [[nodiscard]] static CMatrix Identity() noexcept;
    // Moves points by (x, y, z).
    [[nodiscard]] static CMatrix Translation(double x, double y, double z = 0.0) noexcept;
    // Scales along the axes.
    [[nodiscard]] static CMatrix Scaling(double x, double y, double z = 1.0) noexcept;
    // a x b: a applies first.
    [[nodiscard]] static CMatrix Product(const CMatrix& a, const CMatrix& b) noexcept;

    [[nodiscard]] constexpr double& operator[](int i) noexcept { return m_elements[i]; }
    [[nodiscard]] constexpr double operator[](int i) const noexcept { return m_elements[i]; }
    [[nodiscard]] constexpr double& At(int row, int column) noexcept
    {
        return m_elements[4 * row + column];
    }
    [[nodiscard]] constexpr double At(int row, int column) const noexcept
    {
        return m_elements[4 * row + column];
    }
    [[nodiscard]] double* Elements() noexcept { return m_elements; }
    [[nodiscard]] const double* Elements() const noexcept { return m_elements; }

    void SetZero() noexcept;
    void SetIdentity() noexcept;

    // Copies sixteen values when count is 16; any other count leaves the
    // matrix as it is.
    void SetElements(const double* values, int count) noexcept;
    void CopyFrom(const double* values) noexcept;
    void SetFromFloats(const float* values) noexcept;

    // With row vectors, z turns towards x.
    void SetRotationY(double degrees) noexcept;
    // x turns towards y.
    void SetRotationZ(double degrees) noexcept;
    // Rotation about an axis through the origin; the axis is taken as given,
    // so callers pass a unit vector.
    void SetAxisRotation(const CPoint3& axis, double degrees) noexcept;

    // Moves the centre c to t and turns everything else about it: the
    // product T(-c) x Ry(angleY) x Rz(angleZ) x T(t). A rotation of
    // (almost) no angle is left out of the product.
    void SetTransform(double cx, double cy, double cz, double angleZ, double angleY, double tx,
                      double ty, double tz) noexcept;

    // out = this x other; out may be this or other.
    void Multiply(const CMatrix& other, CMatrix& out) const noexcept;

    // Fails, leaving out untouched, when the matrix is singular (determinant
    // below the smallest normal double). out may be this.
    [[nodiscard]] bool Invert(CMatrix& out) const noexcept;

    [[nodiscard]] double Determinant() const noexcept;

    // Within 1e-9 of the identity in every element.
    [[nodiscard]] bool IsIdentity() const noexcept;

private:
    // The 3x3 determinant of the matrix without the given row and column.
    [[nodiscard]] double Minor(int row, int column) const noexcept;

    double m_elements[kElementCount] = {};
};
