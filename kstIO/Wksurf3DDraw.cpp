// CWksurf's 3D drawing: the floor, the floor drawing, the floor-and-wall
// items of the current variant and the furniture items placed by their link
// references.
#include "kstIO/Wksurf.h"

#include "foundation/Point3.h"
#include "framework/Exception.h"
#include "kstIO/Coordset.h"
#include "kstIO/Delta.h"
#include "kstIO/Drawing.h"
#include "kstIO/FloorAndWallVariant.h"
#include "kstIO/LncRef.h"
#include "kstIO/Mesh.h"
#include "log/ErrorLog.h"
#include "render/IRenderer.h"
#include "render/PrimitiveSet.h"

#include <algorithm>

namespace
{

// The floor reaches this far beyond the shown extents, and the floor
// drawing's clip box as far beyond its own.
constexpr double kFloorMargin = 5.0;
constexpr double kFloorHeight = -0.5;
// Marked items and the floor drawing in the flat variant.
constexpr float kFlatScale = 0.001f;
// The see-through treatment of marked items in the transparent variant.
constexpr float kGhostAlpha = 0.25f;
constexpr float kFloorOverlayAlpha = 0.3f;
constexpr COLORREF kWhite = RGB(255, 255, 255);

void Widen(CRange& range, double margin) noexcept
{
    if (range.IsEmpty())
        return;
    range.largest += margin;
    range.smallest -= margin;
}

void IncludeRange(CRange& range, const CRange& other) noexcept
{
    if (other.IsEmpty())
        return;
    range.Include(other.largest);
    range.Include(other.smallest);
}

} // namespace

void CWksurf::Render3D(IRenderer& renderer)
{
    const int flags = renderer.GetRenderFlags();
    const int variant = GetFloorAndWallVariant();
    if (variant != kFloorAndWallTransparent)
        DrawFloorAndWallItems(renderer);
    DrawFloor(renderer, 0);
    Draw3DItems(renderer, 0);
    if (variant == kFloorAndWallTransparent)
        DrawFloorAndWallItems(renderer);
    DrawFloor(renderer, 1);
    Draw3DItems(renderer, 1);
    renderer.SetRenderFlags(flags);
    renderer.SetMaterial(nullptr);
}

void CWksurf::DrawFloorAndWallItems(IRenderer& renderer)
{
    renderer.SetMaterial(nullptr);
    renderer.SetPickName(0);
    const int flags = renderer.GetRenderFlags();
    renderer.SetRenderFlags(flags & ~RenderFlag::Lighting);
    if (!m_bShowSelected && m_currentFloorAndWall)
        m_currentFloorAndWall->Render(&renderer);
    renderer.SetRenderFlags(flags);
    renderer.SetMaterial(nullptr);
    renderer.SetPickName(0);
}

void CWksurf::DrawFloor(IRenderer& renderer, int pass)
{
    const int flags = renderer.GetRenderFlags();
    const int variant = GetFloorAndWallVariant();
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    GetDisplayCorners(x1, y1, x2, y2);
    const CPoint3 corners[4] = {
        CPoint3(x1 - kFloorMargin, y1 - kFloorMargin, kFloorHeight),
        CPoint3(x2 + kFloorMargin, y1 - kFloorMargin, kFloorHeight),
        CPoint3(x2 + kFloorMargin, y2 + kFloorMargin, kFloorHeight),
        CPoint3(x1 - kFloorMargin, y2 + kFloorMargin, kFloorHeight),
    };
    // One texture repeat per plan unit.
    const double w = x2 - x1 + 2.0 * kFloorMargin;
    const double h = y2 - y1 + 2.0 * kFloorMargin;
    const double texCoords[8] = {0.0, 0.0, w, 0.0, w, h, 0.0, h};

    if (pass == 0)
    {
        renderer.SetRenderFlags(flags & ~RenderFlag::Lighting);
        renderer.SetMaterial(&m_floorMaterial);
        renderer.BeginQuads();
        renderer.DrawQuad(corners, nullptr, texCoords);
        renderer.EndQuads();
    }
    renderer.SetMaterial(nullptr);
    renderer.SetPickName(0);

    IDrawing* pDrawing = m_pFloorDrawing.get();
    const bool drawingPass = variant == kFloorAndWallTransparent ? pass == 1 : pass == 0;
    if (pDrawing != nullptr && drawingPass)
    {
        renderer.PushMatrix();
        renderer.Translate(0.0f, 0.0f, 1.0f);
        const CRegion2 display = GetDisplayExtents();
        const CRegion3 placed = pDrawing->GetPlacedExtents3d();
        CRegion3 clip;
        clip.x = display.x;
        clip.y = display.y;
        if (!m_bShowSelected)
        {
            IncludeRange(clip.x, placed.x);
            IncludeRange(clip.y, placed.y);
        }
        IncludeRange(clip.z, placed.z);
        Widen(clip.x, kFloorMargin);
        Widen(clip.y, kFloorMargin);
        Widen(clip.z, kFloorMargin);
        renderer.SetClipBox(&clip);
        renderer.SetRenderFlags(flags);
        const bool flat = variant == kFloorAndWallFlat;
        if (flat)
        {
            renderer.SetRenderFlags(flags & ~RenderFlag::Lighting);
            renderer.PushMatrix();
            renderer.Scale(1.0f, 1.0f, kFlatScale);
        }
        renderer.EnableAlpha(variant == kFloorAndWallTransparent);
        pDrawing->Render3D(&renderer);
        renderer.EnableAlpha(false);
        if (flat)
            renderer.PopMatrix();
        renderer.PopMatrix();
        renderer.SetClipBox(nullptr);
    }

    if (pass == 1)
    {
        renderer.SetRenderFlags(flags & ~RenderFlag::Lighting);
        renderer.EnableAlpha(true);
        renderer.SetMaterial(&m_floorMaterial);
        const MaterialColor& diffuse = m_floorMaterial.GetDiffuse();
        renderer.SetColor(static_cast<float>(diffuse.r), static_cast<float>(diffuse.g),
                          static_cast<float>(diffuse.b), kFloorOverlayAlpha);
        const CPoint3 reversed[4] = {corners[3], corners[2], corners[1], corners[0]};
        renderer.BeginQuads();
        renderer.DrawQuadColored(reversed, nullptr);
        renderer.EndQuads();
        renderer.EnableAlpha(false);
    }
    renderer.SetMaterial(nullptr);
    renderer.SetPickName(0);
    renderer.SetRenderFlags(flags);
}

void CWksurf::Draw3DItems(IRenderer& renderer, int pass)
{
    for (const auto& cluster : m_clusters)
        DrawCluster(renderer, pass, *cluster);
}

void CWksurf::DrawCluster(IRenderer& renderer, int pass, const CViewCluster& cluster)
{
    renderer.EnableAlpha(false);
    if (m_bShowSelected && !cluster.IsSelected())
        return;
    const bool flat = cluster.IsMarked() && GetFloorAndWallVariant() == kFloorAndWallFlat;
    const int flags = renderer.GetRenderFlags();
    if (flat)
    {
        renderer.PushMatrix();
        renderer.SetRenderFlags(flags & ~RenderFlag::Lighting);
        renderer.Scale(1.0f, 1.0f, kFlatScale);
    }
    if (IDrawing* pDrawing = cluster.Get3DDrawing())
    {
        pDrawing->Render3D(&renderer);
    }
    else
    {
        for (int i = 0; i < cluster.GetLinkRefCount(); ++i)
        {
            const CLncRef& ref = *cluster.GetLinkRef(i);
            double x = 0.0;
            double y = 0.0;
            double z = 0.0;
            double angle = 0.0;
            ref.GetPlacement(x, y, z, angle);
            renderer.PushMatrix();
            renderer.Translate(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
            renderer.Rotate(static_cast<float>(angle), 0.0f, 0.0f, 1.0f);
            for (int b = 0; b < ref.GetBlockCount(); ++b)
                DrawBlock(renderer, pass, cluster, ref.GetBlock(b));
            renderer.PopMatrix();
        }
    }
    if (flat)
    {
        renderer.SetRenderFlags(flags);
        renderer.PopMatrix();
    }
}

void CWksurf::DrawBlock(IRenderer& renderer, int pass, const CViewCluster& cluster,
                        const CCmtBlock& block)
{
    CMinimal3DDrawInfo* pModel = m_p3DModel.get();
    CMesh* pMesh = nullptr;
    CRenderMaterial* pMaterial = nullptr;
    if (pModel == nullptr || !pModel->LookupMesh(block.GetMeshName(), pMesh) || pMesh == nullptr)
    {
        LogSkippedBlock(cluster, block, "its mesh is not in the 3D model");
        return;
    }
    if (!pModel->LookupMaterial(block.GetMaterialName(), pMaterial) || pMaterial == nullptr)
    {
        LogSkippedBlock(cluster, block, "its material is not in the 3D model");
        return;
    }

    const int flags = renderer.GetRenderFlags();
    renderer.PushMatrix();
    if (const CMatrix* pTransform = pModel->GetTransform(block.GetTransformIndex()))
        renderer.MultMatrix(*pTransform);

    const CArray<float, float>* pVertices = &pMesh->m_Vertices;
    const CArray<float, float>* pTexCoords = &pMesh->m_TexCoords;
    const CRegion3* pBounds = nullptr;
    CCoordset* pCoordset = nullptr;
    const char* fault = nullptr;
    try
    {
        CDelta* pDelta = nullptr;
        if (block.IsStretched() && pModel->LookupDelta(block.GetDeltaName(), pDelta) &&
            pDelta != nullptr)
        {
            CCoordset* pSet = GetStretchedCoordset(block.GetDeltaName(), *pMesh, *pDelta);
            pVertices = &pSet->m_Vertices;
            pTexCoords = &pSet->m_TexCoords;
            pBounds = &pSet->GetExtents();
            pCoordset = pSet;
        }
        else
        {
            pBounds = &MeshBounds(*pMesh);
        }
    }
    catch (CInvalidArgException* e)
    {
        e->Delete();
        fault = "its stretch values do not fit its mesh";
    }
    catch (const CString& text)
    {
        fault = "its stretch values do not fit its mesh";
    }

    if (fault == nullptr)
    {
        if (cluster.IsMarked() && GetFloorAndWallVariant() == kFloorAndWallTransparent)
            pMaterial = GetGhostMaterial(block.GetMaterialName() + "_COLOR", *pMaterial);
        const bool transparent = pMaterial->IsTransparent();
        if (transparent == (pass == 1))
        {
            if (transparent)
            {
                renderer.EnableAlpha(true);
                renderer.SetBlendFunc(BlendFactor::SourceAlpha, BlendFactor::OneMinusSourceAlpha);
            }
            const bool hasTexCoords = pTexCoords->GetSize() > 0;
            if (!hasTexCoords)
                renderer.SetRenderFlags(flags & ~RenderFlag::Texturing);
            const int vertexCount = pMesh->GetVertexCount() >= 0
                                        ? pMesh->GetVertexCount()
                                        : static_cast<int>(pMesh->m_Vertices.GetSize() / 3);
            const bool hasNormals = pMesh->m_Normals.GetSize() > 0;
            // The set claims no more values than its arrays hold, so the
            // mesh's index check keeps every read inside them.
            const auto valueCount = [vertexCount](const CArray<float, float>& values, int perVertex)
            {
                return static_cast<std::int32_t>(
                    std::min<INT_PTR>(INT_PTR{perVertex} * vertexCount, values.GetSize()));
            };
            XPrimitiveSet set;
            set.Init(PrimitiveType::Triangles, 0, nullptr, valueCount(*pVertices, 3),
                     pVertices->GetData(),
                     hasNormals ? static_cast<std::uint32_t>(valueCount(pMesh->m_Normals, 3)) : 0u,
                     hasNormals ? pMesh->m_Normals.GetData() : nullptr,
                     hasTexCoords ? static_cast<std::uint32_t>(valueCount(*pTexCoords, 2)) : 0u,
                     hasTexCoords ? pTexCoords->GetData() : nullptr, 2, false, 0);
            set.material = pMaterial;
            set.bounds = pBounds;
            // The arrays stay the same frame after frame: the renderer keeps
            // them on the graphics card.
            const auto named = [](XGLBufferObject& buffer, const CArray<float, float>& values)
            {
                buffer.SetSource(values.GetData(),
                                 static_cast<std::size_t>(values.GetSize()) * sizeof(float));
                return &buffer;
            };
            set.vertexBuffer = pCoordset ? named(pCoordset->m_vertexBuffer, *pVertices)
                                         : &pMesh->GetVertexBuffer();
            set.normalBuffer = hasNormals ? &pMesh->GetNormalBuffer() : nullptr;
            if (hasTexCoords)
                set.texCoordBuffer = pCoordset ? named(pCoordset->m_texCoordBuffer, *pTexCoords)
                                               : &pMesh->GetTexCoordBuffer();
            fault = pMesh->Draw(renderer, set);
        }
    }
    renderer.SetRenderFlags(flags);
    renderer.PopMatrix();
    if (fault != nullptr)
        LogSkippedBlock(cluster, block, fault);
}

CCoordset* CWksurf::GetStretchedCoordset(const CString& deltaName, const CMesh& mesh,
                                         const CDelta& delta)
{
    const std::pair<std::string, const CMesh*> key(static_cast<LPCSTR>(deltaName), &mesh);
    if (auto found = m_coordsets.find(key); found != m_coordsets.end())
        return found->second.get();
    auto pSet = std::make_unique<CCoordset>();
    mesh.GetStretchedCoords(delta, pSet->m_Vertices);
    mesh.GetStretchedTexCoords(delta, pSet->m_TexCoords);
    pSet->SetExtremeVertices(mesh.GetExtremeVertices());
    CCoordset* pKept = pSet.get();
    m_coordsets.emplace(key, std::move(pSet));
    return pKept;
}

CRenderMaterial* CWksurf::GetGhostMaterial(const CString& name, const CRenderMaterial& material)
{
    CRenderMaterial* pGhost = nullptr;
    if (m_p3DModel->LookupMaterial(name, pGhost) && pGhost != nullptr)
        return pGhost;
    auto ghost = std::make_unique<CRenderMaterial>(material);
    if (ghost->GetAlpha() != kGhostAlpha)
    {
        ghost->SetAlpha(kGhostAlpha);
        ghost->ClearCachedKey();
    }
    ghost->SetTransparent(true);
    ghost->SetChannelColor(CRenderMaterial::kColorChannel, kWhite);
    ghost->ClearCachedKey();
    pGhost = ghost.get();
    m_p3DModel->AddMaterial(name, pGhost);
    if (m_p3DModel->OwnsContents())
        (void)ghost.release();
    else
        m_ownGhostMaterials.push_back(std::move(ghost));
    return pGhost;
}

const CRegion3& CWksurf::MeshBounds(const CMesh& mesh)
{
    auto found = m_meshBounds.find(&mesh);
    if (found == m_meshBounds.end())
        found = m_meshBounds.emplace(&mesh, mesh.GetExtents()).first;
    return found->second;
}

void CWksurf::LogSkippedBlock(const CViewCluster& cluster, const CCmtBlock& block,
                              const char* reason)
{
    if (!m_loggedBlocks.insert(&block).second)
        return;
    CString line;
    line.Format("CWksurf::Draw3DItems: item %d, mesh \"%s\" with delta \"%s\" and material "
                "\"%s\" is not drawn: %s",
                cluster.GetId(), static_cast<LPCSTR>(block.GetMeshName()),
                static_cast<LPCSTR>(block.GetDeltaName()),
                static_cast<LPCSTR>(block.GetMaterialName()), reason);
    static_cast<void>(CErrorLog::GetInstance().LogError(line));
}
