#pragma once
// The matrix and vector helpers of the Direct3D renderer. Matrices act on row
// vectors (a point p becomes p M), as the device's transforms do; the
// right-handed view and projections look down -z.

#include <d3d8.h>

struct D3DXVECTOR3 : D3DVECTOR
{
    D3DXVECTOR3() noexcept : D3DVECTOR{0.0f, 0.0f, 0.0f} {}
    D3DXVECTOR3(float x0, float y0, float z0) noexcept : D3DVECTOR{x0, y0, z0} {}
};

struct D3DXMATRIX : D3DMATRIX
{
    D3DXMATRIX() noexcept : D3DMATRIX{} {}
    explicit D3DXMATRIX(const D3DMATRIX& other) noexcept : D3DMATRIX(other) {}
    // Sixteen values in row order.
    explicit D3DXMATRIX(const float* values) noexcept;

    float& operator()(int row, int column) noexcept { return m[row][column]; }
    float operator()(int row, int column) const noexcept { return m[row][column]; }
};

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) noexcept;
// out = a b: a applies first. out may be a or b.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) noexcept;
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) noexcept;
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z) noexcept;
// Counter-clockwise by angle radians seen from the tip of the axis; the axis
// need not be unit. A zero axis gives identity.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle) noexcept;
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) noexcept;
// Null when the matrix has no inverse; the determinant goes to determinant
// when that is not null.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) noexcept;
// The view from eye towards at with up as the upward direction.
D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) noexcept;
// Vertical field of view fovY radians; depths near..far map to 0..1.
D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovY, float aspect, float zNear,
                                       float zFar) noexcept;
// left..right and bottom..top map to -1..1, -zNear..-zFar to 0..1.
D3DXMATRIX* D3DXMatrixOrthoOffCenterRH(D3DXMATRIX* out, float left, float right, float bottom,
                                       float top, float zNear, float zFar) noexcept;

// A zero vector stays zero.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) noexcept;
// The point transformed by m and divided by its w.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v,
                                    const D3DXMATRIX* m) noexcept;
// Window x and y (y down from the viewport's top) and depth MinZ..MaxZ of
// the point under world, view and projection (any null counts as
// identity).
D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT8* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view,
                             const D3DXMATRIX* world) noexcept;
// The inverse of D3DXVec3Project; null when the matrices have no inverse.
D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT8* viewport,
                               const D3DXMATRIX* projection, const D3DXMATRIX* view,
                               const D3DXMATRIX* world) noexcept;
