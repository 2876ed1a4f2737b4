#pragma once
// CD3DMesh and its two shapes: the meshes the Direct3D renderer hands out,
// owned by whoever asked for them. Each holds a reference to its D3DX mesh
// (none when it could not be made: it then draws nothing), and through it to
// the device, so it keeps the Direct3D library loaded as well.

#include "d3dx/D3DXMesh.h"
#include "framework/Handles.h"
#include "render/IMesh.h"

class CD3DMesh : public IMesh
{
public:
    explicit CD3DMesh(kst::ComRef<ID3DXMesh> mesh);
    void Draw(IRenderer&) override {}
    void DrawWithDevice(IRenderer& renderer) override;
    [[nodiscard]] ID3DXMesh* GetMesh() const noexcept { return m_mesh.get(); }

private:
    // Declared first, so that it goes last, after the mesh.
    kst::UniqueModule m_library;
    kst::ComRef<ID3DXMesh> m_mesh;
};

class CD3DCylinder : public CD3DMesh
{
public:
    using CD3DMesh::CD3DMesh;
};

class CD3DSphere : public CD3DMesh
{
public:
    using CD3DMesh::CD3DMesh;
};
