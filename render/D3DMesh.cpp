#include "render/D3DMesh.h"

#include "render/D3D9Renderer.h"
#include "render/D3DRuntime.h"

CD3DMesh::CD3DMesh(kst::ComRef<ID3DXMesh> mesh)
    : m_library(mesh ? HoldD3DLibrary() : kst::UniqueModule()), m_mesh(std::move(mesh))
{
}

void CD3DMesh::DrawWithDevice(IRenderer& renderer)
{
    if (m_mesh)
        if (auto* d3d = dynamic_cast<CD3D9Renderer*>(&renderer))
            d3d->DrawD3DXMesh(m_mesh.get());
}
