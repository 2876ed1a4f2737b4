// The matrix and vector helpers against the math they stand for: row
// vectors, right-handed views looking down -z, depths 0..1.

#include "d3dx/D3DXMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr float kPi = 3.14159265358979f;

D3DXVECTOR3 Apply(const D3DXMATRIX& m, float x, float y, float z)
{
    const D3DXVECTOR3 in(x, y, z);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &in, &m);
    return out;
}

void ExpectNear(const D3DXVECTOR3& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

} // namespace

TEST(D3DXMath, MultiplyAppliesTheLeftMatrixFirst)
{
    D3DXMATRIX translate;
    D3DXMATRIX scale;
    D3DXMatrixTranslation(&translate, 1, 2, 3);
    D3DXMatrixScaling(&scale, 2, 3, 4);
    D3DXMATRIX both;
    D3DXMatrixMultiply(&both, &translate, &scale);
    ExpectNear(Apply(both, 1, 1, 1), 4, 9, 16);
    D3DXMatrixMultiply(&both, &scale, &translate);
    ExpectNear(Apply(both, 1, 1, 1), 3, 5, 7);
    // In place.
    D3DXMatrixMultiply(&scale, &scale, &translate);
    ExpectNear(Apply(scale, 1, 1, 1), 3, 5, 7);
}

TEST(D3DXMath, RotationIsCounterClockwiseSeenFromTheAxisTip)
{
    D3DXMATRIX r;
    D3DXMatrixRotationZ(&r, kPi / 2);
    ExpectNear(Apply(r, 1, 0, 0), 0, 1, 0);
    const D3DXVECTOR3 x(2, 0, 0);
    D3DXMatrixRotationAxis(&r, &x, kPi / 2);
    ExpectNear(Apply(r, 0, 1, 0), 0, 0, 1);
    const D3DXVECTOR3 y(0, 1, 0);
    D3DXMatrixRotationAxis(&r, &y, kPi / 2);
    ExpectNear(Apply(r, 0, 0, 1), 1, 0, 0);
    // About the diagonal a third of a turn cycles the axes.
    const D3DXVECTOR3 diagonal(1, 1, 1);
    D3DXMatrixRotationAxis(&r, &diagonal, 2 * kPi / 3);
    ExpectNear(Apply(r, 1, 0, 0), 0, 1, 0);
}

TEST(D3DXMath, InverseUndoesTheMatrixAndRefusesASingularOne)
{
    D3DXMATRIX m;
    D3DXMATRIX r;
    D3DXMATRIX t;
    D3DXMatrixRotationZ(&r, 0.7f);
    D3DXMatrixTranslation(&t, 3, -2, 5);
    D3DXMatrixMultiply(&m, &r, &t);
    D3DXMATRIX inverse;
    float determinant = 0;
    ASSERT_NE(D3DXMatrixInverse(&inverse, &determinant, &m), nullptr);
    EXPECT_NEAR(determinant, 1.0f, 1e-5f);
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, &m, &inverse);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(product(i, j), i == j ? 1.0f : 0.0f, 1e-5f);
    D3DXMATRIX flat;
    D3DXMatrixScaling(&flat, 1, 0, 1);
    EXPECT_EQ(D3DXMatrixInverse(&inverse, &determinant, &flat), nullptr);
    EXPECT_EQ(determinant, 0.0f);
}

TEST(D3DXMath, LookAtPutsTheEyeAtTheOriginLookingDownMinusZ)
{
    const D3DXVECTOR3 eye(0, -10, 0);
    const D3DXVECTOR3 at(0, 0, 0);
    const D3DXVECTOR3 up(0, 0, 1);
    D3DXMATRIX view;
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    ExpectNear(Apply(view, 0, -10, 0), 0, 0, 0);
    ExpectNear(Apply(view, 0, 0, 0), 0, 0, -10);
    ExpectNear(Apply(view, 0, -10, 1), 0, 1, 0);
    // Right of the view is +x of the world here.
    ExpectNear(Apply(view, 1, -10, 0), 1, 0, 0);
}

TEST(D3DXMath, PerspectiveMapsTheNearAndFarPlanesToDepthsZeroAndOne)
{
    D3DXMATRIX p;
    D3DXMatrixPerspectiveFovRH(&p, kPi / 2, 2.0f, 1.0f, 100.0f);
    ExpectNear(Apply(p, 0, 0, -1), 0, 0, 0);
    ExpectNear(Apply(p, 0, 0, -100), 0, 0, 1);
    // At 45 degrees up the top edge; half as far sideways for aspect 2.
    ExpectNear(Apply(p, 0, 10, -10), 0, 1, Apply(p, 0, 0, -10).z);
    ExpectNear(Apply(p, 20, 0, -10), 1, 0, Apply(p, 0, 0, -10).z);
}

TEST(D3DXMath, OrthoOffCenterMapsTheExtentsToTheCube)
{
    D3DXMATRIX o;
    D3DXMatrixOrthoOffCenterRH(&o, 0, 64, 0, 32, -1, 1);
    ExpectNear(Apply(o, 0, 0, 1), -1, -1, 0);
    ExpectNear(Apply(o, 64, 32, -1), 1, 1, 1);
    ExpectNear(Apply(o, 32, 16, 0), 0, 0, 0.5f);
}

TEST(D3DXMath, ProjectAndUnprojectGoThroughTheViewport)
{
    D3DXMATRIX o;
    D3DXMatrixOrthoOffCenterRH(&o, 0, 64, 0, 64, -1, 1);
    const D3DVIEWPORT8 viewport{0, 0, 64, 64, 0.0f, 1.0f};
    const D3DXVECTOR3 point(16, 48, 0);
    D3DXVECTOR3 window;
    D3DXVec3Project(&window, &point, &viewport, &o, nullptr, nullptr);
    // Window y runs down from the top.
    ExpectNear(window, 16, 16, 0.5f);
    D3DXVECTOR3 back;
    ASSERT_NE(D3DXVec3Unproject(&back, &window, &viewport, &o, nullptr, nullptr), nullptr);
    ExpectNear(back, 16, 48, 0, 1e-4f);
}

TEST(D3DXMath, NormalizeKeepsTheZeroVector)
{
    const D3DXVECTOR3 v(3, 0, 4);
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, &v);
    ExpectNear(n, 0.6f, 0, 0.8f);
    const D3DXVECTOR3 zero;
    D3DXVec3Normalize(&n, &zero);
    ExpectNear(n, 0, 0, 0);
}
