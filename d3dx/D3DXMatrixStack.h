#pragma once
// ID3DXMatrixStack: a stack of matrices whose top is the world transform of
// the Direct3D renderer. The "Local" operations apply their transform before
// the top (in the model's own space), as OpenGL's matrix calls do.

#include "d3dx/D3DXMath.h"
#include "d3dx/D3DXRefCounted.h"

#include <vector>

class ID3DXMatrixStack : public XD3DXRefCounted
{
public:
    // One identity matrix.
    ID3DXMatrixStack();

    // The top is copied onto a new top.
    HRESULT Push();
    // The last matrix stays: popping it changes nothing.
    HRESULT Pop();
    HRESULT LoadIdentity();
    HRESULT LoadMatrix(const D3DXMATRIX* matrix);
    // top = matrix top.
    HRESULT MultMatrixLocal(const D3DXMATRIX* matrix);
    HRESULT TranslateLocal(float x, float y, float z);
    HRESULT RotateAxisLocal(const D3DXVECTOR3* axis, float angle);
    HRESULT ScaleLocal(float x, float y, float z);
    [[nodiscard]] D3DXMATRIX* GetTop() noexcept { return &m_stack.back(); }
    [[nodiscard]] std::size_t GetDepth() const noexcept { return m_stack.size(); }

private:
    std::vector<D3DXMATRIX> m_stack;
};

// flags must be 0.
HRESULT D3DXCreateMatrixStack(DWORD flags, ID3DXMatrixStack** stack);
