#pragma once
// ID3DXMesh: an indexed triangle mesh in buffers of the device's managed pool
// (so it lives through a device reset), with the shapes the Direct3D renderer
// draws. Every vertex holds a position and a normal (D3DFVF_XYZ |
// D3DFVF_NORMAL, 24 bytes); triangles are counter-clockwise seen from
// outside, the front faces of the renderer's right-handed view.

#include "d3dx/D3DXRefCounted.h"
#include "framework/Handles.h"

#include <d3d8.h>

#include <cstdint>
#include <vector>

inline constexpr DWORD kD3DXMeshFormat = D3DFVF_XYZ | D3DFVF_NORMAL;
inline constexpr UINT kD3DXMeshStride = 24;

class ID3DXBaseMesh : public XD3DXRefCounted
{
public:
    // All faces belong to attribute 0; any other attribute draws nothing.
    HRESULT DrawSubset(DWORD attribute);
    // A new reference to the vertex buffer.
    HRESULT GetVertexBuffer(IDirect3DVertexBuffer8** buffer);
    [[nodiscard]] DWORD GetNumVertices() const noexcept { return m_vertexCount; }
    [[nodiscard]] DWORD GetNumFaces() const noexcept { return m_faceCount; }
    [[nodiscard]] DWORD GetFVF() const noexcept { return kD3DXMeshFormat; }
    HRESULT GetDevice(IDirect3DDevice8** device);

    // The vertices as positions and normals, six floats each; read back from
    // the vertex buffer.
    [[nodiscard]] std::vector<float> ReadVertices();
    [[nodiscard]] std::vector<std::uint16_t> ReadIndices();

protected:
    friend HRESULT MakeD3DXMesh(IDirect3DDevice8*, const std::vector<float>&,
                                const std::vector<std::uint16_t>&, class ID3DXMesh**);
    kst::ComRef<IDirect3DDevice8> m_device;
    kst::ComRef<IDirect3DVertexBuffer8> m_vertices;
    kst::ComRef<IDirect3DIndexBuffer8> m_indices;
    DWORD m_vertexCount = 0;
    DWORD m_faceCount = 0;
};

class ID3DXMesh : public ID3DXBaseMesh
{
};

// A box of the three side lengths centred on the origin, a flat normal per
// face.
HRESULT D3DXCreateBox(IDirect3DDevice8* device, float width, float height, float depth,
                      ID3DXMesh** mesh, void* adjacency = nullptr);
// A sphere about the origin with its poles on the z axis.
HRESULT D3DXCreateSphere(IDirect3DDevice8* device, float radius, UINT slices, UINT stacks,
                         ID3DXMesh** mesh, void* adjacency = nullptr);
// An open tube along z from -length / 2 (radius1) to +length / 2 (radius2);
// a radius of 0 makes a cone. Slices at least 3, stacks at least 1, radii not
// negative.
HRESULT D3DXCreateCylinder(IDirect3DDevice8* device, float radius1, float radius2, float length,
                           UINT slices, UINT stacks, ID3DXMesh** mesh, void* adjacency = nullptr);
// A regular polygon of sides sides of the given length in the plane z = 0,
// facing +z: vertex 0 is the centre, vertices 1 to sides the corners, the
// first on +x.
HRESULT D3DXCreatePolygon(IDirect3DDevice8* device, float length, UINT sides, ID3DXMesh** mesh,
                          void* adjacency = nullptr);
