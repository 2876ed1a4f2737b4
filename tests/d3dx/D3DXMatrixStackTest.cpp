// The matrix stack: its top is the world transform, and the local operations
// act in the model's own space, before what the top already does.

#include "d3dx/D3DXMatrixStack.h"

#include "framework/Handles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

D3DXVECTOR3 Apply(const D3DXMATRIX& m, float x, float y, float z)
{
    const D3DXVECTOR3 in(x, y, z);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &in, &m);
    return out;
}

} // namespace

TEST(D3DXMatrixStack, StartsWithIdentityAndKeepsItsLastMatrix)
{
    kst::ComRef<ID3DXMatrixStack> stack;
    ASSERT_EQ(D3DXCreateMatrixStack(0, stack.put()), D3D_OK);
    EXPECT_EQ(stack->GetDepth(), 1u);
    const D3DXVECTOR3 p = Apply(*stack->GetTop(), 1, 2, 3);
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.z, 3);
    EXPECT_EQ(stack->Pop(), D3D_OK);
    EXPECT_EQ(stack->GetDepth(), 1u);
    kst::ComRef<ID3DXMatrixStack> refused;
    EXPECT_EQ(D3DXCreateMatrixStack(1, refused.put()), D3DERR_INVALIDCALL);
}

TEST(D3DXMatrixStack, LocalOperationsApplyBeforeTheTop)
{
    kst::ComRef<ID3DXMatrixStack> stack;
    ASSERT_EQ(D3DXCreateMatrixStack(0, stack.put()), D3D_OK);
    // As glTranslate then glRotate: the point turns first, then moves.
    stack->TranslateLocal(10, 0, 0);
    const D3DXVECTOR3 z(0, 0, 1);
    stack->RotateAxisLocal(&z, 3.14159265f / 2);
    D3DXVECTOR3 p = Apply(*stack->GetTop(), 1, 0, 0);
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
    stack->Push();
    stack->ScaleLocal(2, 2, 2);
    p = Apply(*stack->GetTop(), 1, 0, 0);
    EXPECT_NEAR(p.y, 2, 1e-5);
    stack->Pop();
    p = Apply(*stack->GetTop(), 1, 0, 0);
    EXPECT_NEAR(p.y, 1, 1e-5);
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, 0, 0, 5);
    stack->MultMatrixLocal(&t);
    p = Apply(*stack->GetTop(), 0, 0, 0);
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.z, 5, 1e-5);
    stack->LoadIdentity();
    p = Apply(*stack->GetTop(), 1, 2, 3);
    EXPECT_NEAR(p.x, 1, 1e-6);
    stack->LoadMatrix(&t);
    p = Apply(*stack->GetTop(), 0, 0, 0);
    EXPECT_NEAR(p.z, 5, 1e-6);
}
