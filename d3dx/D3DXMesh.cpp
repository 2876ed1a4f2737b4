#include "d3dx/D3DXMesh.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{

constexpr float kPi = 3.14159265358979f;

void PushVertex(std::vector<float>& v, float x, float y, float z, float nx, float ny, float nz)
{
    v.insert(v.end(), {x, y, z, nx, ny, nz});
}

void PushTriangle(std::vector<std::uint16_t>& i, std::size_t a, std::size_t b, std::size_t c)
{
    i.insert(i.end(), {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b),
                       static_cast<std::uint16_t>(c)});
}

} // namespace

HRESULT MakeD3DXMesh(IDirect3DDevice8* device, const std::vector<float>& vertices,
                     const std::vector<std::uint16_t>& indices, ID3DXMesh** mesh)
{
    if (!device || !mesh)
        return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    const std::size_t vertexCount = vertices.size() / 6;
    if (vertexCount == 0 || indices.empty() || vertexCount > 0xFFFF)
        return D3DERR_INVALIDCALL;
    kst::ComRef<ID3DXMesh> made = kst::ComRef<ID3DXMesh>::Attach(new (std::nothrow) ID3DXMesh());
    if (!made)
        return E_OUTOFMEMORY;
    const UINT vertexBytes = static_cast<UINT>(vertices.size() * sizeof(float));
    const UINT indexBytes = static_cast<UINT>(indices.size() * sizeof(std::uint16_t));
    HRESULT hr = device->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, kD3DXMeshFormat,
                                            D3DPOOL_MANAGED, made->m_vertices.put());
    if (FAILED(hr))
        return hr;
    hr = device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                   made->m_indices.put());
    if (FAILED(hr))
        return hr;
    BYTE* bytes = nullptr;
    if (FAILED(hr = made->m_vertices->Lock(0, vertexBytes, &bytes, 0)))
        return hr;
    std::memcpy(bytes, vertices.data(), vertexBytes);
    made->m_vertices->Unlock();
    if (FAILED(hr = made->m_indices->Lock(0, indexBytes, &bytes, 0)))
        return hr;
    std::memcpy(bytes, indices.data(), indexBytes);
    made->m_indices->Unlock();
    made->m_device = kst::ComRef<IDirect3DDevice8>::Copy(device);
    made->m_vertexCount = static_cast<DWORD>(vertexCount);
    made->m_faceCount = static_cast<DWORD>(indices.size() / 3);
    *mesh = made.detach();
    return D3D_OK;
}

HRESULT ID3DXBaseMesh::DrawSubset(DWORD attribute)
{
    if (attribute != 0)
        return D3D_OK;
    m_device->SetVertexShader(kD3DXMeshFormat);
    m_device->SetStreamSource(0, m_vertices.get(), kD3DXMeshStride);
    m_device->SetIndices(m_indices.get(), 0);
    return m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, m_vertexCount, 0, m_faceCount);
}

HRESULT ID3DXBaseMesh::GetVertexBuffer(IDirect3DVertexBuffer8** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = kst::ComRef<IDirect3DVertexBuffer8>(m_vertices).detach();
    return D3D_OK;
}

HRESULT ID3DXBaseMesh::GetDevice(IDirect3DDevice8** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = kst::ComRef<IDirect3DDevice8>(m_device).detach();
    return D3D_OK;
}

std::vector<float> ID3DXBaseMesh::ReadVertices()
{
    std::vector<float> values(static_cast<std::size_t>(m_vertexCount) * 6);
    BYTE* bytes = nullptr;
    if (SUCCEEDED(m_vertices->Lock(0, 0, &bytes, D3DLOCK_READONLY)))
    {
        std::memcpy(values.data(), bytes, values.size() * sizeof(float));
        m_vertices->Unlock();
    }
    return values;
}

std::vector<std::uint16_t> ID3DXBaseMesh::ReadIndices()
{
    std::vector<std::uint16_t> values(static_cast<std::size_t>(m_faceCount) * 3);
    BYTE* bytes = nullptr;
    if (SUCCEEDED(m_indices->Lock(0, 0, &bytes, D3DLOCK_READONLY)))
    {
        std::memcpy(values.data(), bytes, values.size() * sizeof(std::uint16_t));
        m_indices->Unlock();
    }
    return values;
}

HRESULT D3DXCreateBox(IDirect3DDevice8* device, float width, float height, float depth,
                      ID3DXMesh** mesh, void*)
{
    if (width < 0.0f || height < 0.0f || depth < 0.0f)
        return D3DERR_INVALIDCALL;
    const float half[3] = {width / 2.0f, height / 2.0f, depth / 2.0f};
    std::vector<float> v;
    std::vector<std::uint16_t> i;
    // Each face: its normal axis n with sign s, and two axes u, v with
    // u x v = s n, so that the corners run counter-clockwise seen from
    // outside.
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = 1; sign >= -1; sign -= 2)
        {
            const int u = (axis + 1) % 3;
            const int w = (axis + 2) % 3;
            const std::size_t first = v.size() / 6;
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& corner : corners)
            {
                float p[3];
                float n[3] = {0, 0, 0};
                p[axis] = sign * half[axis];
                p[u] = corner[0] * sign * half[u];
                p[w] = corner[1] * half[w];
                n[axis] = static_cast<float>(sign);
                PushVertex(v, p[0], p[1], p[2], n[0], n[1], n[2]);
            }
            PushTriangle(i, first, first + 1, first + 2);
            PushTriangle(i, first, first + 2, first + 3);
        }
    return MakeD3DXMesh(device, v, i, mesh);
}

HRESULT D3DXCreateSphere(IDirect3DDevice8* device, float radius, UINT slices, UINT stacks,
                         ID3DXMesh** mesh, void*)
{
    if (radius < 0.0f || slices < 2 || stacks < 2)
        return D3DERR_INVALIDCALL;
    std::vector<float> v;
    std::vector<std::uint16_t> i;
    PushVertex(v, 0, 0, radius, 0, 0, 1);
    for (UINT stack = 1; stack < stacks; ++stack)
    {
        const float phi = kPi * stack / stacks;
        for (UINT slice = 0; slice < slices; ++slice)
        {
            const float theta = 2.0f * kPi * slice / slices;
            const float nx = std::sin(phi) * std::cos(theta);
            const float ny = std::sin(phi) * std::sin(theta);
            const float nz = std::cos(phi);
            PushVertex(v, radius * nx, radius * ny, radius * nz, nx, ny, nz);
        }
    }
    PushVertex(v, 0, 0, -radius, 0, 0, -1);
    const std::size_t bottom = v.size() / 6 - 1;
    const auto ring = [slices](UINT stack, UINT slice) -> std::size_t
    { return 1 + static_cast<std::size_t>(stack - 1) * slices + slice % slices; };
    for (UINT slice = 0; slice < slices; ++slice)
        PushTriangle(i, 0, ring(1, slice), ring(1, slice + 1));
    for (UINT stack = 1; stack + 1 < stacks; ++stack)
        for (UINT slice = 0; slice < slices; ++slice)
        {
            PushTriangle(i, ring(stack, slice), ring(stack + 1, slice), ring(stack + 1, slice + 1));
            PushTriangle(i, ring(stack, slice), ring(stack + 1, slice + 1), ring(stack, slice + 1));
        }
    for (UINT slice = 0; slice < slices; ++slice)
        PushTriangle(i, bottom, ring(stacks - 1, slice + 1), ring(stacks - 1, slice));
    return MakeD3DXMesh(device, v, i, mesh);
}

HRESULT D3DXCreateCylinder(IDirect3DDevice8* device, float radius1, float radius2, float length,
                           UINT slices, UINT stacks, ID3DXMesh** mesh, void*)
{
    if (radius1 < 0.0f || radius2 < 0.0f || length < 0.0f || slices < 3 || stacks < 1)
        return D3DERR_INVALIDCALL;
    std::vector<float> v;
    std::vector<std::uint16_t> i;
    // The side's normal leans towards the narrow end by the slope.
    const float slope = length > 0.0f ? (radius1 - radius2) / length : 0.0f;
    const float scale = 1.0f / std::sqrt(1.0f + slope * slope);
    for (UINT stack = 0; stack <= stacks; ++stack)
    {
        const float t = static_cast<float>(stack) / stacks;
        const float z = -length / 2.0f + t * length;
        const float r = radius1 + t * (radius2 - radius1);
        for (UINT slice = 0; slice < slices; ++slice)
        {
            const float theta = 2.0f * kPi * slice / slices;
            const float c = std::cos(theta);
            const float s = std::sin(theta);
            PushVertex(v, r * c, r * s, z, c * scale, s * scale, slope * scale);
        }
    }
    const auto at = [slices](UINT stack, UINT slice) -> std::size_t
    { return static_cast<std::size_t>(stack) * slices + slice % slices; };
    for (UINT stack = 0; stack < stacks; ++stack)
        for (UINT slice = 0; slice < slices; ++slice)
        {
            PushTriangle(i, at(stack, slice), at(stack, slice + 1), at(stack + 1, slice + 1));
            PushTriangle(i, at(stack, slice), at(stack + 1, slice + 1), at(stack + 1, slice));
        }
    return MakeD3DXMesh(device, v, i, mesh);
}

HRESULT D3DXCreatePolygon(IDirect3DDevice8* device, float length, UINT sides, ID3DXMesh** mesh,
                          void*)
{
    if (length < 0.0f || sides < 3)
        return D3DERR_INVALIDCALL;
    const float radius = length / (2.0f * std::sin(kPi / sides));
    std::vector<float> v;
    std::vector<std::uint16_t> i;
    PushVertex(v, 0, 0, 0, 0, 0, 1);
    for (UINT side = 0; side < sides; ++side)
    {
        const float theta = 2.0f * kPi * side / sides;
        PushVertex(v, radius * std::cos(theta), radius * std::sin(theta), 0, 0, 0, 1);
    }
    for (UINT side = 0; side < sides; ++side)
        PushTriangle(i, 0, 1 + side, 1 + (side + 1) % sides);
    return MakeD3DXMesh(device, v, i, mesh);
}
