#include "d3dx/D3DXMatrixStack.h"

#include <new>

ID3DXMatrixStack::ID3DXMatrixStack()
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    m_stack.push_back(identity);
}

HRESULT ID3DXMatrixStack::Push()
{
    const D3DXMATRIX top = m_stack.back();
    m_stack.push_back(top);
    return S_OK;
}

HRESULT ID3DXMatrixStack::Pop()
{
    if (m_stack.size() > 1)
        m_stack.pop_back();
    return S_OK;
}

HRESULT ID3DXMatrixStack::LoadIdentity()
{
    D3DXMatrixIdentity(GetTop());
    return S_OK;
}

HRESULT ID3DXMatrixStack::LoadMatrix(const D3DXMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    *GetTop() = *matrix;
    return S_OK;
}

HRESULT ID3DXMatrixStack::MultMatrixLocal(const D3DXMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    D3DXMatrixMultiply(GetTop(), matrix, GetTop());
    return S_OK;
}

HRESULT ID3DXMatrixStack::TranslateLocal(float x, float y, float z)
{
    D3DXMATRIX t;
    return MultMatrixLocal(D3DXMatrixTranslation(&t, x, y, z));
}

HRESULT ID3DXMatrixStack::RotateAxisLocal(const D3DXVECTOR3* axis, float angle)
{
    if (!axis)
        return D3DERR_INVALIDCALL;
    D3DXMATRIX r;
    return MultMatrixLocal(D3DXMatrixRotationAxis(&r, axis, angle));
}

HRESULT ID3DXMatrixStack::ScaleLocal(float x, float y, float z)
{
    D3DXMATRIX s;
    return MultMatrixLocal(D3DXMatrixScaling(&s, x, y, z));
}

HRESULT D3DXCreateMatrixStack(DWORD flags, ID3DXMatrixStack** stack)
{
    if (!stack || flags != 0)
        return D3DERR_INVALIDCALL;
    *stack = new (std::nothrow) ID3DXMatrixStack();
    return *stack ? S_OK : E_OUTOFMEMORY;
}
