// The small layout model that the 3D drawing tests place their items in:
// mesh "tri" (one triangle facing +z with one stretch plane along x),
// materials "red" and "green" (opaque) and "glass" (transparent), deltas
// "wide" (+2 along x) and "short" (no values), and transform 0, a
// translation by (0, 0, 7).
#pragma once

#include "foundation/Matrix.h"
#include "kstIO/Delta.h"
#include "kstIO/FloorAndWallVariant.h"
#include "kstIO/LncRef.h"
#include "kstIO/Mesh.h"
#include "kstIO/Wksurf.h"
#include "render/RenderMaterial.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace layout_test
{

template <class T, class A, class V>
void Set(CArray<T, A>& array, std::initializer_list<V> values)
{
    array.RemoveAll();
    for (V value : values)
        array.Add(static_cast<T>(value));
}

// One triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) facing +z with one stretch
// plane along x: the second vertex on its positive side, the others on its
// negative side.
inline CMesh* TriangleMesh()
{
    auto* mesh = new CMesh;
    Set(mesh->m_CSPlanes, {1.0, 0.0, 0.0, 0.0, 0.0});
    Set(mesh->m_CSPlanesTV, {0});
    Set(mesh->m_SideMasks, {DWORD{0}, DWORD{1}, DWORD{0}});
    Set(mesh->m_FixedMasks, {DWORD{0}, DWORD{0}, DWORD{0}});
    Set(mesh->m_Vertices, {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f});
    Set(mesh->m_Normals, {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f});
    Set(mesh->m_TexCoords, {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f});
    Set(mesh->m_TriangleIndices, {0u, 1u, 2u});
    mesh->UpdateVertexCount();
    mesh->ComputeExtents();
    return mesh;
}

inline CDelta* Delta(std::initializer_list<double> values)
{
    auto* delta = new CDelta;
    for (double value : values)
        delta->Add(value);
    return delta;
}

inline CRenderMaterial* Material(float r, float g, float b, bool transparent = false)
{
    auto* material = new CRenderMaterial(r, g, b, 1.0f);
    material->SetTransparent(transparent);
    return material;
}

// The layout with the model above, drawn into a renderer of the test's kind.
template <class Renderer>
class LayoutTestModel : public ::testing::Test
{
protected:
    LayoutTestModel()
    {
        SetFloorAndWallVariant(nullptr, kFloorAndWallTransparent);
        auto owned = std::make_unique<CMinimal3DDrawInfo>(true);
        owned->AddMesh("tri", TriangleMesh());
        owned->AddMaterial("red", Material(1.0f, 0.0f, 0.0f));
        owned->AddMaterial("green", Material(0.0f, 1.0f, 0.0f));
        owned->AddMaterial("glass", Material(0.0f, 0.0f, 1.0f, true));
        owned->AddDelta("wide", Delta({2.0}));
        owned->AddDelta("short", Delta({}));
        auto* transform = new CMatrix;
        transform->SetIdentity();
        (*transform)[14] = 7.0;
        owned->AddTransform(transform);
        model = owned.get();
        layout.Set3DModel(std::move(owned));
    }
    ~LayoutTestModel() override { SetFloorAndWallVariant(nullptr, kFloorAndWallTransparent); }

    // An item placed by one link reference holding the blocks.
    CViewCluster* AddItem(int id, std::initializer_list<CCmtBlock> blocks, double x = 0.0,
                          double y = 0.0, double z = 0.0, double angle = 0.0)
    {
        CViewCluster* cluster = layout.GetOrCreateCluster(id);
        auto ref = std::make_unique<CLncRef>(id);
        ref->SetPlacement(x, y, z, angle);
        for (const CCmtBlock& block : blocks)
            ref->AddBlock(std::make_unique<CCmtBlock>(block));
        cluster->AddLinkRef(std::move(ref));
        return cluster;
    }

    CRenderMaterial* Lookup(const char* name) const
    {
        CRenderMaterial* material = nullptr;
        return model->LookupMaterial(name, material) ? material : nullptr;
    }

    CWksurf layout;
    CMinimal3DDrawInfo* model = nullptr;
    Renderer renderer;
};

} // namespace layout_test
