// CWksurf's 3D drawing: the floor, the floor drawing, the floor-and-wall
// items of the current variant and the furniture items placed by their link
// references.
#include "kstIO/Wksurf.h"

#include "foundation/Matrix.h"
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
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace
{

// The floor reaches this far beyond the shown extents, and the floor
// drawing's clip box as far beyond its own.
constexpr double kFloorMargin = 5.0;
// The z of all four floor corners, so both passes' quads lie in one plane. The floor drawing's
// origin is lifted to z = 1 and so stands 1.5 above it.
constexpr double kFloorHeight = -0.5;
// Marked items and the floor drawing in the flat variant.
constexpr float kFlatScale = 0.001f;
// The see-through treatment of marked items in the transparent variant.
constexpr float kGhostAlpha = 0.25f;
// Replaces the floor material's own alpha in the second pass only; the first pass draws the floor
// with the material as it is.
constexpr float kFloorOverlayAlpha = 0.3f;
// Goes into the colour channel of ghost materials.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The rotation that IRenderer::Rotate makes about (0, 0, 1), in degrees.
CMatrix RotationAboutZ(float degrees) noexcept
{
    // For 90 degrees c is 0 and s is 1 (up to rounding), so elements 0 and 1 become 0 and 1 and
    // elements 4 and 5 become -1 and 0: the x axis turns onto the y axis. The signs must agree
    // with the renderer's own rotation, or merged blocks would stand differently from blocks drawn
    // one by one.
    const double radians = double{degrees} * std::numbers::pi / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    CMatrix m = CMatrix::Identity();
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
    return m;
}

// Moves both ends outwards: 0 to 10 with margin 5 becomes -5 to 15.
void Widen(CRange& range, double margin) noexcept
{
    // An empty range has no ends to move; pushing them apart could make it count as filled.
    if (range.IsEmpty())
        return;
    range.largest += margin;
    range.smallest -= margin;
}

// Grows the range to cover both ends of the other one: 0 to 10 with 8 to 20 gives 0 to 20.
void IncludeRange(CRange& range, const CRange& other) noexcept
{
    // The end values of an empty range are not real points and must not stretch the result.
    if (other.IsEmpty())
        return;
    range.Include(other.largest);
    range.Include(other.smallest);
}

} // namespace

// Draws the scene in two passes: pass 0 for opaque blocks and the textured floor, pass 1 for
// blended blocks and the floor overlay, so that blending finds the opaque picture already there.
// The floor-and-wall items come first, except in the transparent variant, where they are drawn
// between the passes. The render flags are put back at the end and no material stays set.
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
    // Material and pick name are reset on both sides of the call, so the items do not inherit them
    // from earlier drawing and leave none of their own behind.
    renderer.SetMaterial(nullptr);
    renderer.SetPickName(0);
    const int flags = renderer.GetRenderFlags();
    renderer.SetRenderFlags(flags & ~RenderFlag::Lighting);
    // Nothing is drawn here while only the selection is shown, or when there is no current variant
    // object; the state is still restored below.
    if (!m_bShowSelected && m_currentFloorAndWall)
        m_currentFloorAndWall->Render(&renderer);
    renderer.SetRenderFlags(flags);
    renderer.SetMaterial(nullptr);
    renderer.SetPickName(0);
}

// Draws the textured floor quad in pass 0 and the see-through overlay in pass 1. The floor
// drawing, if there is one, goes into just one of the two passes, chosen by the variant.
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
    // The coordinates follow the order of the corners. Extents of 100 by 50 give w = 110 and h =
    // 60, so the third corner gets (110, 60).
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
    // Exactly one pass matches for each variant, so Render3D draws the floor drawing once. In the
    // transparent variant that is pass 1, where it comes before the overlay below.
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
        // With only the selection shown, x and y stay clipped to the display extents. Otherwise
        // the box also takes in the drawing's own extents, so parts beyond the display area are
        // not cut off.
        if (!m_bShowSelected)
        {
            IncludeRange(clip.x, placed.x);
            IncludeRange(clip.y, placed.y);
        }
        // The display extents are two-dimensional, so the z range can only come from the drawing.
        IncludeRange(clip.z, placed.z);
        Widen(clip.x, kFloorMargin);
        Widen(clip.y, kFloorMargin);
        Widen(clip.z, kFloorMargin);
        renderer.SetClipBox(&clip);
        // Turns lighting back on if the caller had it on, since the floor quad of pass 0 switched
        // it off.
        renderer.SetRenderFlags(flags);
        const bool flat = variant == kFloorAndWallFlat;
        if (flat)
        {
            // The scale is applied inside the lift by 1, so heights shrink towards the lifted
            // plane: z = 500 ends at 1 + 500 x 0.001 = 1.5.
            renderer.SetRenderFlags(flags & ~RenderFlag::Lighting);
            renderer.PushMatrix();
            renderer.Scale(1.0f, 1.0f, kFlatScale);
        }
        renderer.EnableAlpha(variant == kFloorAndWallTransparent);
        pDrawing->Render3D(&renderer);
        renderer.EnableAlpha(false);
        // Pops the matrix of the flat scale; the next pop removes the lift. Each must match its
        // push, or later drawing would be misplaced.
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
        // The opposite corner order turns the quad's winding round, so it faces the other way from
        // the quad of pass 0.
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

// Draws the items of one pass. With buffer objects, pass 0 uses merged batches; in all other cases
// the clusters are drawn one by one, and DrawBlock picks the blocks that belong to the pass.
void CWksurf::Draw3DItems(IRenderer& renderer, int pass)
{
    // Pass 1 never takes this way: the batches leave blended blocks out, so those must still come
    // through DrawCluster.
    if (pass == 0 && renderer.DrawsSetsFromBufferObjects())
    {
        // The clusters' 3D drawings one by one, then the blocks of all the
        // others merged.
        for (const auto& cluster : m_clusters)
            if (cluster->Get3DDrawing() != nullptr)
                DrawCluster(renderer, pass, *cluster);
        DrawItemBatches(renderer);
        return;
    }
    for (const auto& cluster : m_clusters)
        DrawCluster(renderer, pass, *cluster);
}

// Draws a cluster's 3D drawing or, if it has none, the blocks of its link references. The matrices
// nest from the outside in: flat scale, placement of the reference, transform of the block.
// BuildItemBatches repeats the same choices and order, so a change here is needed there too.
void CWksurf::DrawCluster(IRenderer& renderer, int pass, const CViewCluster& cluster)
{
    // DrawBlock switches alpha on for a blended block and leaves it on, so each cluster starts by
    // switching it off.
    renderer.EnableAlpha(false);
    // Returns before anything is pushed, which keeps the matrix stack balanced.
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
            // The rotation is issued last and so acts first, about the reference's own origin.
            // With position (10, 0, 0) and angle 90, the point (1, 0, 0) turns to (0, 1, 0) and
            // lands at (10, 1, 0).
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

// Fills in the mesh and material by looking up the block's names, or logs the block and returns
// false. True also means that the 3D model exists, which callers rely on when they use it without
// a check.
bool CWksurf::FindBlockMeshAndMaterial(const CViewCluster& cluster, const CCmtBlock& block,
                                       BlockParts& parts)
{
    CMinimal3DDrawInfo* pModel = m_p3DModel.get();
    if (pModel == nullptr || !pModel->LookupMesh(block.GetMeshName(), parts.pMesh) ||
        parts.pMesh == nullptr)
    {
        LogSkippedBlock(cluster, block, "its mesh is not in the 3D model");
        return false;
    }
    if (!pModel->LookupMaterial(block.GetMaterialName(), parts.pMaterial) ||
        parts.pMaterial == nullptr)
    {
        LogSkippedBlock(cluster, block, "its material is not in the 3D model");
        return false;
    }
    return true;
}

// Chooses the coordinate arrays and bounds for a block whose mesh is already in parts. Returns
// null on success, otherwise the reason for the log, so that one bad block is left out and the
// rest of the frame goes on.
const char* CWksurf::FindBlockArrays(const CCmtBlock& block, BlockParts& parts)
{
    CMesh& mesh = *parts.pMesh;
    // The mesh's own arrays are the default. They stay in use when the block is not stretched or
    // its delta is not found, and pCoordset is set only for stretched blocks.
    parts.pVertices = &mesh.m_Vertices;
    parts.pTexCoords = &mesh.m_TexCoords;
    try
    {
        CDelta* pDelta = nullptr;
        if (block.IsStretched() && m_p3DModel->LookupDelta(block.GetDeltaName(), pDelta) &&
            pDelta != nullptr)
        {
            CCoordset* pSet = GetStretchedCoordset(block.GetDeltaName(), mesh, *pDelta);
            parts.pVertices = &pSet->m_Vertices;
            parts.pTexCoords = &pSet->m_TexCoords;
            parts.pBounds = &pSet->GetExtents();
            parts.pCoordset = pSet;
        }
        else
        {
            parts.pBounds = &MeshBounds(mesh);
        }
    }
    catch (CInvalidArgException* e)
    {
        // This exception is thrown as a pointer, so the handler has to free it.
        e->Delete();
        return "its stretch values do not fit its mesh";
    }
    catch (const CString&)
    {
        return "its stretch values do not fit its mesh";
    }
    return nullptr;
}

// The name under which the material actually drawn is found in the model: for a marked item in the
// transparent variant "12" becomes "12_COLOR". The ghost lookup and the batches both use it, so
// they must get it from here.
CString CWksurf::DrawnMaterialName(const CViewCluster& cluster, const CCmtBlock& block)
{
    if (cluster.IsMarked() && GetFloorAndWallVariant() == kFloorAndWallTransparent)
        return block.GetMaterialName() + "_COLOR";
    return block.GetMaterialName();
}

// Gives the ghost copy under the same condition as DrawnMaterialName, otherwise the material
// passed in. The two conditions have to stay alike, or a batch would carry the name of another
// material.
CRenderMaterial* CWksurf::DrawnMaterial(const CViewCluster& cluster, const CCmtBlock& block,
                                        CRenderMaterial& material)
{
    if (cluster.IsMarked() && GetFloorAndWallVariant() == kFloorAndWallTransparent)
        return GetGhostMaterial(DrawnMaterialName(cluster, block), material);
    return &material;
}

void CWksurf::FillBlockSet(const BlockParts& parts, XPrimitiveSet& set)
{
    const CMesh& mesh = *parts.pMesh;
    const bool hasTexCoords = parts.pTexCoords->GetSize() > 0;
    // A negative count from the mesh is replaced by one derived from its coordinates: 12 values
    // make 4 vertices.
    const int vertexCount = mesh.GetVertexCount() >= 0
                                ? mesh.GetVertexCount()
                                : static_cast<int>(mesh.m_Vertices.GetSize() / 3);
    const bool hasNormals = mesh.m_Normals.GetSize() > 0;
    // The set claims no more values than its arrays hold, so the mesh's index
    // check keeps every read inside them.
    const auto valueCount = [vertexCount](const CArray<float, float>& values, int perVertex)
    {
        // The product is formed in the wider type before the smaller value is taken. With 10
        // vertices and 2 values each, an array of only 16 values gives 16, not 20.
        return static_cast<std::int32_t>(
            std::min<INT_PTR>(INT_PTR{perVertex} * vertexCount, values.GetSize()));
    };
    set.Init(PrimitiveType::Triangles, 0, nullptr, valueCount(*parts.pVertices, 3),
             parts.pVertices->GetData(),
             hasNormals ? static_cast<std::uint32_t>(valueCount(mesh.m_Normals, 3)) : 0u,
             hasNormals ? mesh.m_Normals.GetData() : nullptr,
             hasTexCoords ? static_cast<std::uint32_t>(valueCount(*parts.pTexCoords, 2)) : 0u,
             hasTexCoords ? parts.pTexCoords->GetData() : nullptr, 2, false, 0);
    set.material = parts.pMaterial;
    set.bounds = parts.pBounds;
    // The arrays stay the same frame after frame: the renderer keeps them on
    // the graphics card.
    const auto named = [](XGLBufferObject& buffer, const CArray<float, float>& values)
    {
        buffer.SetSource(values.GetData(),
                         static_cast<std::size_t>(values.GetSize()) * sizeof(float));
        return &buffer;
    };
    CCoordset* pCoordset = parts.pCoordset;
    // Stretched coordinates differ from the mesh's, so they need the buffers of their coordset;
    // sharing the mesh's buffers would mix up the two shapes.
    set.vertexBuffer =
        pCoordset ? named(pCoordset->m_vertexBuffer, *parts.pVertices) : &mesh.GetVertexBuffer();
    // Normals come from the mesh even for a stretched block, so its buffer serves both cases.
    set.normalBuffer = hasNormals ? &mesh.GetNormalBuffer() : nullptr;
    if (hasTexCoords)
        set.texCoordBuffer = pCoordset ? named(pCoordset->m_texCoordBuffer, *parts.pTexCoords)
                                       : &mesh.GetTexCoordBuffer();
}

// Draws one block if it belongs to the pass. Missing parts end the call before any state changes;
// later faults are kept and logged only after flags and matrix are restored.
void CWksurf::DrawBlock(IRenderer& renderer, int pass, const CViewCluster& cluster,
                        const CCmtBlock& block)
{
    BlockParts parts;
    if (!FindBlockMeshAndMaterial(cluster, block, parts))
        return;

    const int flags = renderer.GetRenderFlags();
    renderer.PushMatrix();
    // Without a transform the block stands where its link reference puts it.
    if (const CMatrix* pTransform = m_p3DModel->GetTransform(block.GetTransformIndex()))
        renderer.MultMatrix(*pTransform);

    const char* fault = FindBlockArrays(block, parts);
    if (fault == nullptr)
    {
        // The ghost must be chosen before the transparency test: it is always transparent, so a
        // marked item with an opaque material moves to pass 1.
        parts.pMaterial = DrawnMaterial(cluster, block, *parts.pMaterial);
        const bool transparent = parts.pMaterial->IsTransparent();
        // Opaque blocks match only pass 0 and transparent ones only pass 1, so no block is drawn
        // in both.
        if (transparent == (pass == 1))
        {
            if (transparent)
            {
                renderer.EnableAlpha(true);
                renderer.SetBlendFunc(BlendFactor::SourceAlpha, BlendFactor::OneMinusSourceAlpha);
            }
            // Without texture coordinates there is nothing to place a texture with, so texturing
            // is off for this block; the flags are restored below.
            if (parts.pTexCoords->GetSize() == 0)
                renderer.SetRenderFlags(flags & ~RenderFlag::Texturing);
            XPrimitiveSet set;
            FillBlockSet(parts, set);
            fault = parts.pMesh->Draw(renderer, set);
        }
    }
    renderer.SetRenderFlags(flags);
    renderer.PopMatrix();
    if (fault != nullptr)
        LogSkippedBlock(cluster, block, fault);
}

// Writes down, as a flat list of 64-bit words, what the batches are built from: model, variant,
// selection, clusters, placements and blocks. DrawItemBatches compares it with the stored list, so
// any new input to BuildItemBatches must be added here or the batches go stale.
void CWksurf::RecordItemSources(std::vector<std::uint64_t>& record) const
{
    const auto add = [&record](auto value) { record.push_back(static_cast<std::uint64_t>(value)); };
    const auto addPointer = [&add](const void* pointer)
    { add(reinterpret_cast<std::uintptr_t>(pointer)); };
    // The bit pattern is kept because a plain conversion to an integer drops the fraction: 0.25
    // and 0.75 would both become 0, and a small move would go unnoticed.
    const auto addDouble = [&add](double value) { add(std::bit_cast<std::uint64_t>(value)); };
    record.clear();
    const CMinimal3DDrawInfo* pModel = m_p3DModel.get();
    addPointer(pModel);
    if (pModel != nullptr)
    {
        // Materials are not counted here. Building can itself add ghost materials to the model,
        // and DrawItemBatches compares materials separately.
        add(pModel->GetMeshCount());
        add(pModel->GetDeltaCount());
        add(pModel->GetTransformCount());
    }
    add(GetFloorAndWallVariant());
    add(m_bShowSelected);
    add(m_clusters.size());
    for (const auto& pCluster : m_clusters)
    {
        const CViewCluster& cluster = *pCluster;
        addPointer(&cluster);
        // Two flags in one word: 1 for selected, 2 for marked, 3 for both.
        add((cluster.IsSelected() ? 1 : 0) | (cluster.IsMarked() ? 2 : 0));
        addPointer(cluster.Get3DDrawing());
        add(cluster.GetLinkRefCount());
        for (int i = 0; i < cluster.GetLinkRefCount(); ++i)
        {
            const CLncRef& ref = *cluster.GetLinkRef(i);
            double x = 0.0;
            double y = 0.0;
            double z = 0.0;
            double angle = 0.0;
            ref.GetPlacement(x, y, z, angle);
            addPointer(&ref);
            addDouble(x);
            addDouble(y);
            addDouble(z);
            addDouble(angle);
            add(ref.GetBlockCount());
            // Blocks are never changed nor taken away, only added.
            for (int b = 0; b < ref.GetBlockCount(); ++b)
                addPointer(&ref.GetBlock(b));
        }
    }
}

// Merges the opaque blocks of all shown clusters without a 3D drawing. It walks them as
// DrawCluster does, but works out each placement as a matrix instead of sending it to the
// renderer.
void CWksurf::BuildItemBatches()
{
    m_itemBatches.Clear();
    const bool flatVariant = GetFloorAndWallVariant() == kFloorAndWallFlat;
    for (const auto& pCluster : m_clusters)
    {
        const CViewCluster& cluster = *pCluster;
        if ((m_bShowSelected && !cluster.IsSelected()) || cluster.Get3DDrawing() != nullptr)
            continue;
        // Flat blocks are only flagged; the scale itself is handed over when the batches are
        // drawn.
        const bool flat = cluster.IsMarked() && flatVariant;
        for (int i = 0; i < cluster.GetLinkRefCount(); ++i)
        {
            const CLncRef& ref = *cluster.GetLinkRef(i);
            double x = 0.0;
            double y = 0.0;
            double z = 0.0;
            double angle = 0.0;
            ref.GetPlacement(x, y, z, angle);
            // As the renderer would place it: the translation and the
            // rotation are given to it as floats.
            const CMatrix placed =
                CMatrix::Product(RotationAboutZ(static_cast<float>(angle)),
                                 CMatrix::Translation(static_cast<float>(x), static_cast<float>(y),
                                                      static_cast<float>(z)));
            for (int b = 0; b < ref.GetBlockCount(); ++b)
            {
                const CCmtBlock& block = ref.GetBlock(b);
                BlockParts parts;
                if (!FindBlockMeshAndMaterial(cluster, block, parts))
                    continue;
                const char* fault = FindBlockArrays(block, parts);
                if (fault == nullptr)
                {
                    parts.pMaterial = DrawnMaterial(cluster, block, *parts.pMaterial);
                    const CString materialName = DrawnMaterialName(cluster, block);
                    // Blended blocks are drawn one by one in their pass.
                    if (parts.pMaterial->IsTransparent())
                        continue;
                    XPrimitiveSet set;
                    FillBlockSet(parts, set);
                    // The check comes before merging, so a faulty block is logged and left out and
                    // cannot spoil a batch shared with others.
                    fault = parts.pMesh->CheckSet(set);
                    if (fault == nullptr)
                        AddBlockToBatches(materialName, parts, set, block, placed, flat);
                }
                if (fault != nullptr)
                    LogSkippedBlock(cluster, block, fault);
            }
        }
    }
    // Set even if no block was added, so an empty result also counts as built and is not made
    // again each frame.
    m_itemBatches.SetBuilt();
}

void CWksurf::AddBlockToBatches(const CString& materialName, const BlockParts& parts,
                                const XPrimitiveSet& set, const CCmtBlock& block,
                                const CMatrix& placement, bool flat)
{
    CWksurfItemBatches::BlockArrays arrays;
    arrays.vertices = set.vertices;
    arrays.normals = set.normals;
    arrays.texCoords = set.texCoords;
    // Only vertices that have a value in each array present are counted: 30 coordinates, 27 normal
    // values and 20 texture values give min(10, 9, 10) = 9.
    std::int32_t count = set.vertexValueCount / 3;
    if (set.normals != nullptr)
        count = std::min(count, static_cast<std::int32_t>(set.normalValueCount / 3));
    if (set.texCoords != nullptr)
        count = std::min(count, static_cast<std::int32_t>(set.texValueCount / 2));
    arrays.count = count;

    CMatrix placed = placement;
    // The block's transform is the first factor and acts before the reference's placement, as in
    // DrawBlock, where it is multiplied in last.
    if (const CMatrix* pTransform = m_p3DModel->GetTransform(block.GetTransformIndex()))
        placed = CMatrix::Product(*pTransform, placement);
    CWksurfItemBatches::Placement elements{};
    std::copy(placed.Elements(), placed.Elements() + CMatrix::kElementCount, elements.begin());

    const CMesh& mesh = *parts.pMesh;
    // One mesh can hold several kinds of primitives; each index list is added under its own type
    // and shares the same arrays and placement.
    const std::pair<const CUIntArray*, std::uint32_t> kinds[] = {
        {&mesh.m_PointIndices, PrimitiveType::Points},
        {&mesh.m_LineIndices, PrimitiveType::Lines},
        {&mesh.m_TriangleIndices, PrimitiveType::Triangles},
        {&mesh.m_QuadIndices, PrimitiveType::Quads}};
    for (const auto& [indices, type] : kinds)
        m_itemBatches.Add(materialName, *parts.pMaterial, type, flat, arrays, indices->GetData(),
                          indices->GetSize(), elements, parts.pBounds);
}

// Draws the merged blocks and rebuilds them first when they are not built, when the recorded
// sources differ or when a material no longer matches.
void CWksurf::DrawItemBatches(IRenderer& renderer)
{
    std::vector<std::uint64_t> record;
    RecordItemSources(record);
    // Gives null for a name that is gone or when there is no model, so the comparison can see that
    // a material has vanished.
    const auto lookup = [this](const CString& name) -> const CRenderMaterial*
    {
        CRenderMaterial* pMaterial = nullptr;
        if (m_p3DModel == nullptr || !m_p3DModel->LookupMaterial(name, pMaterial))
            return nullptr;
        return pMaterial;
    };
    if (!m_itemBatches.IsBuilt() || record != m_itemBatches.Record() ||
        !m_itemBatches.MaterialsMatch(lookup))
    {
        BuildItemBatches();
        m_itemBatches.Record() = std::move(record);
    }
    m_itemBatches.Draw(renderer, kFlatScale);
}

// Computes the stretched coordinates once for each pair of delta name and mesh and returns the
// kept set from then on. The cache owns the set; Set3DModel empties it, so the pointer must not
// outlive the model.
CCoordset* CWksurf::GetStretchedCoordset(const CString& deltaName, const CMesh& mesh,
                                         const CDelta& delta)
{
    const std::pair<std::string, const CMesh*> key(static_cast<LPCSTR>(deltaName), &mesh);
    if (auto found = m_coordsets.find(key); found != m_coordsets.end())
        return found->second.get();
    auto pSet = std::make_unique<CCoordset>();
    // If the stretching throws, nothing has entered the cache yet, so no half-filled set is found
    // later.
    mesh.GetStretchedCoords(delta, pSet->m_Vertices);
    mesh.GetStretchedTexCoords(delta, pSet->m_TexCoords);
    pSet->SetExtremeVertices(mesh.GetExtremeVertices());
    CCoordset* pKept = pSet.get();
    m_coordsets.emplace(key, std::move(pSet));
    return pKept;
}

// Finds the see-through copy under its name in the model, or makes it on first use. The source
// material is not changed, so unmarked items that share it keep their look.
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
    // This flag sends the block to the blended pass and keeps it out of the batches, whatever the
    // source material was.
    ghost->SetTransparent(true);
    ghost->SetChannelColor(CRenderMaterial::kColorChannel, kWhite);
    // Cleared after the last change, so that no key cached before it stays in use.
    ghost->ClearCachedKey();
    pGhost = ghost.get();
    m_p3DModel->AddMaterial(name, pGhost);
    // The copy must have one owner. A model that owns its contents takes it over; otherwise it is
    // kept in this object's list, which Set3DModel clears after it has replaced the model.
    if (m_p3DModel->OwnsContents())
        (void)ghost.release();
    else
        m_ownGhostMaterials.push_back(std::move(ghost));
    return pGhost;
}

// Works out a mesh's extents on first request and keeps them by the mesh's address. Set3DModel
// clears them with the old model, since a new mesh could get the same address.
const CRegion3& CWksurf::MeshBounds(const CMesh& mesh)
{
    auto found = m_meshBounds.find(&mesh);
    if (found == m_meshBounds.end())
        found = m_meshBounds.emplace(&mesh, mesh.GetExtents()).first;
    return found->second;
}

// Logs a block only the first time it is left out. Blocks are met again in each pass and frame,
// and a later, different reason for the same block is not logged either.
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
