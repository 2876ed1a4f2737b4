/*
 * Does the matrix and vector arithmetic for row vectors: a point is multiplied from the left, so
 * transforms apply in the order they are written and translation sits in the last row. View and
 * projection are right-handed, with the camera looking along negative z and depth running from 0
 * to 1. Projecting and unprojecting share one combined matrix and undo each other.
 */
#include "d3dx/D3DXMath.h"

#include <cmath>
#include <cstring>

namespace
{

float Dot(const D3DVECTOR& a, const D3DVECTOR& b) noexcept
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

D3DXVECTOR3 Cross(const D3DVECTOR& a, const D3DVECTOR& b) noexcept
{
    return D3DXVECTOR3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

D3DXVECTOR3 Minus(const D3DVECTOR& a, const D3DVECTOR& b) noexcept
{
    return D3DXVECTOR3(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The product of the world, view and projection that are given.
D3DXMATRIX Combined(const D3DXMATRIX* projection, const D3DXMATRIX* view,
                    const D3DXMATRIX* world) noexcept
{
    // Starting from the identity lets a null matrix drop out. The order is world, view,
    // projection, the reverse of the parameters; m is both input and output, which
    // D3DXMatrixMultiply allows.
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    if (world)
        m = *world;
    if (view)
        D3DXMatrixMultiply(&m, &m, view);
    if (projection)
        D3DXMatrixMultiply(&m, &m, projection);
    return m;
}

} // namespace

D3DXMATRIX::D3DXMATRIX(const float* values) noexcept : D3DMATRIX{}
{
    std::memcpy(m, values, sizeof m);
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) noexcept
{
    *out = D3DXMATRIX();
    for (int i = 0; i < 4; ++i)
        out->m[i][i] = 1.0f;
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) noexcept
{
    // Built apart from out, which may be the same matrix as a or b.
    D3DXMATRIX product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a->m[r][k] * b->m[k][c];
            product.m[r][c] = sum;
        }
    *out = product;
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) noexcept
{
    D3DXMatrixIdentity(out);
    // A point has w = 1 and so picks up this row: x = 1 moved by 10 gives 11.
    out->m[3][0] = x;
    out->m[3][1] = y;
    out->m[3][2] = z;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z) noexcept
{
    D3DXMatrixIdentity(out);
    out->m[0][0] = x;
    out->m[1][1] = y;
    out->m[2][2] = z;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle) noexcept
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    D3DXMatrixIdentity(out);
    // A zero axis has no direction, so the result stays the identity.
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f)
        return out;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    // The transpose of the column-vector rotation, for row vectors.
    out->m[0][0] = t * n.x * n.x + c;
    // A quarter turn about z has c = 0, s = 1 and t = 1: this entry becomes 1 and its mirror -1,
    // so (1, 0, 0) turns into (0, 1, 0).
    out->m[0][1] = t * n.x * n.y + s * n.z;
    out->m[0][2] = t * n.x * n.z - s * n.y;
    out->m[1][0] = t * n.x * n.y - s * n.z;
    out->m[1][1] = t * n.y * n.y + c;
    out->m[1][2] = t * n.y * n.z + s * n.x;
    out->m[2][0] = t * n.x * n.z + s * n.y;
    out->m[2][1] = t * n.y * n.z - s * n.x;
    out->m[2][2] = t * n.z * n.z + c;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) noexcept
{
    const D3DXVECTOR3 z(0.0f, 0.0f, 1.0f);
    return D3DXMatrixRotationAxis(out, &z, angle);
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) noexcept
{
    // Gauss-Jordan elimination with partial pivoting, in double precision.
    double a[4][8];
    // The left half is a copy of the matrix, the right half the identity. Reducing the left to the
    // identity turns the right into the inverse. As m is copied first, out may be the same matrix.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            a[r][c] = m->m[r][c];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    double det = 1.0;
    for (int col = 0; col < 4; ++col)
    {
        // Takes the largest remaining entry in the column as pivot, which keeps rounding errors
        // small.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        // Only an exact zero counts as singular; out is then left untouched.
        if (a[pivot][col] == 0.0)
        {
            if (determinant)
                *determinant = 0.0f;
            return nullptr;
        }
        if (pivot != col)
        {
            for (int c = 0; c < 8; ++c)
                std::swap(a[pivot][c], a[col][c]);
            // Swapping two rows flips the determinant's sign. Otherwise it is the product of the
            // pivots: a diagonal of 2, 4, 1, 1 gives 8.
            det = -det;
        }
        // Kept in a variable because the loop below overwrites the pivot itself; the same holds
        // for f.
        const double p = a[col][col];
        det *= p;
        for (int c = 0; c < 8; ++c)
            a[col][c] /= p;
        for (int r = 0; r < 4; ++r)
        {
            if (r == col)
                continue;
            const double f = a[r][col];
            for (int c = 0; c < 8; ++c)
                a[r][c] -= f * a[col][c];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out->m[r][c] = static_cast<float>(a[r][c + 4]);
    if (determinant)
        *determinant = static_cast<float>(det);
    return out;
}

D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) noexcept
{
    // Points from the target to the eye. For an eye at (0, 0, 5) looking at the origin it is (0,
    // 0, 1), and the origin lands at z = -5 in view space.
    D3DXVECTOR3 zAxis = Minus(*eye, *at);
    D3DXVec3Normalize(&zAxis, &zAxis);
    // An up vector parallel to the view direction gives a zero cross product, and the x and y axes
    // then stay zero.
    D3DXVECTOR3 xAxis = Cross(*up, zAxis);
    D3DXVec3Normalize(&xAxis, &xAxis);
    const D3DXVECTOR3 yAxis = Cross(zAxis, xAxis);
    D3DXMatrixIdentity(out);
    const D3DVECTOR* axes[3] = {&xAxis, &yAxis, &zAxis};
    for (int c = 0; c < 3; ++c)
    {
        out->m[0][c] = axes[c]->x;
        out->m[1][c] = axes[c]->y;
        out->m[2][c] = axes[c]->z;
        out->m[3][c] = -Dot(*axes[c], *eye);
    }
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovY, float aspect, float zNear,
                                       float zFar) noexcept
{
    *out = D3DXMATRIX();
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    out->m[0][0] = yScale / aspect;
    out->m[1][1] = yScale;
    // Near and far must differ. With 1 and 101 both this entry and m[3][2] are -1.01: z = -1 gives
    // depth 0 / 1 = 0, and z = -101 gives 101 / 101 = 1.
    out->m[2][2] = zFar / (zNear - zFar);
    out->m[2][3] = -1.0f;
    out->m[3][2] = zNear * zFar / (zNear - zFar);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoOffCenterRH(D3DXMATRIX* out, float left, float right, float bottom,
                                       float top, float zNear, float zFar) noexcept
{
    D3DXMatrixIdentity(out);
    // Left and right, and likewise bottom and top, map to -1 and 1. From 0 to 640 the scale is 2 /
    // 640 and the shift -1, so x = 320 lands at 0.
    out->m[0][0] = 2.0f / (right - left);
    out->m[1][1] = 2.0f / (top - bottom);
    out->m[2][2] = 1.0f / (zNear - zFar);
    out->m[3][0] = (left + right) / (left - right);
    out->m[3][1] = (top + bottom) / (bottom - top);
    out->m[3][2] = zNear / (zNear - zFar);
    return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) noexcept
{
    // Computed before out is written, so out and v may be the same vector.
    const float length = std::sqrt(Dot(*v, *v));
    if (length == 0.0f)
        *out = D3DXVECTOR3();
    else
        *out = D3DXVECTOR3(v->x / length, v->y / length, v->z / length);
    return out;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v,
                                    const D3DXMATRIX* m) noexcept
{
    float r[4];
    for (int c = 0; c < 4; ++c)
        r[c] = v->x * m->m[0][c] + v->y * m->m[1][c] + v->z * m->m[2][c] + m->m[3][c];
    // Brings a perspective result back to a plain point; a w of zero counts as 1 to avoid the
    // division by zero.
    const float w = r[3] != 0.0f ? r[3] : 1.0f;
    *out = D3DXVECTOR3(r[0] / w, r[1] / w, r[2] / w);
    return out;
}

D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT8* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view,
                             const D3DXMATRIX* world) noexcept
{
    const D3DXMATRIX m = Combined(projection, view, world);
    D3DXVECTOR3 clip;
    D3DXVec3TransformCoord(&clip, v, &m);
    // Without a viewport the result stays in clip coordinates, from -1 to 1 across the view. With
    // one 640 wide at X = 0, a clip x of 0 becomes 320; y is flipped because screen rows count
    // downwards.
    if (!viewport)
    {
        *out = clip;
        return out;
    }
    *out = D3DXVECTOR3(viewport->X + (1.0f + clip.x) * viewport->Width / 2.0f,
                       viewport->Y + (1.0f - clip.y) * viewport->Height / 2.0f,
                       viewport->MinZ + clip.z * (viewport->MaxZ - viewport->MinZ));
    return out;
}

D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT8* viewport,
                               const D3DXMATRIX* projection, const D3DXMATRIX* view,
                               const D3DXMATRIX* world) noexcept
{
    const D3DXMATRIX m = Combined(projection, view, world);
    D3DXMATRIX inverse;
    // A combined matrix that cannot be inverted gives null and leaves out unchanged.
    if (!D3DXMatrixInverse(&inverse, nullptr, &m))
        return nullptr;
    D3DXVECTOR3 clip = *v;
    if (viewport)
    {
        const float depth = viewport->MaxZ - viewport->MinZ;
        // The viewport step of D3DXVec3Project backwards: 320 of 640 becomes 0, and the top row
        // becomes 1. A viewport without depth range takes depth 0 rather than dividing by zero.
        clip = D3DXVECTOR3(2.0f * (v->x - viewport->X) / viewport->Width - 1.0f,
                           1.0f - 2.0f * (v->y - viewport->Y) / viewport->Height,
                           depth != 0.0f ? (v->z - viewport->MinZ) / depth : 0.0f);
    }
    D3DXVec3TransformCoord(out, &clip, &inverse);
    return out;
}
