#pragma once
// CWksurf: the loaded layout, everything that a document's streams put on
// screen: the view clusters of the plan, the floor (rectangle, material,
// drawing), the recorded floor-and-wall display lists, the annotation notes
// and the plan's selection, which decides what the 3D office, the product
// order and printing show. The document makes one for each open and hands it
// to the main frame's scene, which owns it from then on.

#include "foundation/Point2.h"
#include "foundation/Region.h"
#include "framework/Array.h"
#include "framework/List.h"
#include "framework/String.h"
#include "kstIO/Minimal3DDrawInfo.h"
#include "kstIO/ViewCluster.h"
#include "kstIO/WksurfItemBatches.h"
#include "render/CacheObject.h"
#include "render/RenderMaterial.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CArchive;
class CCmtBlock;
class CCoordset;
class CDelta;
class CMatrix;
class CMesh;
class I2DRenderer;
class IDrawing;
class IRenderer;
class XPrimitiveSet;

class CWksurf
{
public:
    // The floor as stored: x runs from x1 to x2 and y from y1 to y2, in
    // either direction.
    struct FloorRect
    {
        double x1 = -180.0;
        double x2 = 180.0;
        double y1 = -180.0;
        double y2 = 180.0;
    };

    using ItemIdList = CList<UINT, UINT>;
    // Told the ids of the selected clusters after every change of the
    // selection; the main frame refreshes the 3D view and the product order.
    using SelectionChangedHandler = std::function<void(const ItemIdList& ids)>;

    // The floor-and-wall display lists as the reader numbers them.
    enum FloorAndWallList : int
    {
        solidList = 0,
        transparentList = 1,
        flatList = 2,
        floorAndWallListCount = 3,
    };

    CWksurf();
    ~CWksurf();
    CWksurf(const CWksurf&) = delete;
    CWksurf& operator=(const CWksurf&) = delete;

    // The annotation notes; never null.
    [[nodiscard]] CStringList* GetNotes() const noexcept { return m_pNotes; }
    // Replaces the notes list, deleting the old one when the model owns it;
    // bOwns says whether the model deletes the new one. A null list stands
    // for an empty one. A new list has no current note, as the position
    // belonged to the old one.
    void SetNotes(CStringList* pNotes, bool bOwns = true);

    // The note that the annotation pane edits; null for none.
    [[nodiscard]] POSITION GetCurrentNotePosition() const noexcept { return m_posCurrentNote; }
    void SetCurrentNotePosition(POSITION pos) noexcept { m_posCurrentNote = pos; }
    // Gives the current note the text; nothing without a current note.
    void SetCurrentAnnotationText(const CString& text);

    // Floor.
    [[nodiscard]] const FloorRect& GetFloorRect() const noexcept { return m_floorRect; }
    [[nodiscard]] const CPoint2& GetFloorCenter() const noexcept { return m_floorCenter; }
    // x1 = a, y1 = b, x2 = c, y2 = d as given; the centre is their midpoint.
    void SetFloorExtents(double a, double b, double c, double d) noexcept;
    // The extents given to a floor drawing made from an old document's
    // metafile.
    [[nodiscard]] const CRegion2& GetFloorRegion() const noexcept { return m_floorRegion; }
    void SetFloorRegion(const CRegion2& region) noexcept { m_floorRegion = region; }
    [[nodiscard]] IDrawing* GetFloorDrawing() const noexcept { return m_pFloorDrawing.get(); }
    // Deletes the previous floor drawing.
    void SetFloorDrawing(std::unique_ptr<IDrawing> drawing);
    [[nodiscard]] CRenderMaterial& GetFloorMaterial() noexcept { return m_floorMaterial; }
    [[nodiscard]] const CRenderMaterial& GetFloorMaterial() const noexcept
    {
        return m_floorMaterial;
    }
    // Plain grey (200 of 255 per channel) without texture.
    void ResetFloorMaterial();

    // Floor-and-wall display lists. The handles share the given cache
    // objects; the current list becomes the one of the variant.
    void SetFloorAndWallLists(const RCXCacheObject& first, const RCXCacheObject& second,
                              const RCXCacheObject& third, int variant);
    // Variant 0 (transparent) shows the second list, 1 (solid) the first and
    // 2 (flat) the third; any other value counts as 0.
    void ChooseFloorAndWallList(int variant);
    [[nodiscard]] const RCXCacheObject& GetFloorAndWallList(FloorAndWallList which) const;
    [[nodiscard]] const RCXCacheObject& GetCurrentFloorAndWallList() const noexcept
    {
        return m_currentFloorAndWall;
    }
    // Replays the floor-and-wall records of the loading archive, in the
    // format version of the document the archive belongs to, into cache
    // objects made by the 3D view's renderer (or without owner for none):
    // the solid, transparent and flat lists. A list the stream lacks leaves
    // its handle as it was, as does any failure, which is the archive's
    // exception (a damaged record fails as a corrupt file). The model takes
    // the lists with SetFloorAndWallLists.
    void ReadFloorAndWallItems(CArchive& ar, IRenderer* pRenderer, RCXCacheObject& solid,
                               RCXCacheObject& transparent, RCXCacheObject& flat) const;

    // View clusters, in the order in which their ids first appeared.
    // The first cluster with the id, else a new one appended; never null.
    [[nodiscard]] CViewCluster* GetOrCreateCluster(int id);
    [[nodiscard]] int GetClusterCount() const noexcept
    {
        return static_cast<int>(m_clusters.size());
    }
    // An index outside 0 .. count - 1 throws the invalid-argument exception.
    [[nodiscard]] CViewCluster* GetCluster(int index) const;
    // Computes every cluster's extents into the model's records and forgets
    // the remembered selection; the plan view's reader calls it at its end.
    void MakeClusterExtents();
    // The stored extents of a cluster, empty for a cluster added after they
    // were made.
    [[nodiscard]] const CRegion2& GetClusterExtents(int index) const;
    // Appends the id of every selected view cluster, in cluster order.
    void GetSelectedItemIds(ItemIdList& ids) const;

    // Selection of the 2D plan.
    // Toggles every unmarked cluster under the point; a click that selects
    // nothing clears the selection.
    void SelectByPick(const CPoint2& point);
    // Adds the unmarked clusters wholly inside the rectangle, or, when all of
    // them were selected already, removes them; a rectangle that holds no
    // whole cluster clears the selection. The corners may come in either
    // order on each axis.
    void SelectByRect(const CRegion2& rect);
    void SelectAllItems();
    // From show-selected mode to showing everything, remembering the
    // selection.
    void DisplayAll();
    // Back to the remembered selection after DisplayAll.
    void DisplaySelectedParts();
    void UpdateDisplayExtents();
    [[nodiscard]] bool IsShowSelectedMode() const noexcept { return m_bShowSelected; }
    [[nodiscard]] bool IsSelectionRemembered() const noexcept { return m_bSelectionRemembered; }
    [[nodiscard]] bool IsRemembered(int index) const;
    void SetSelectionChangedHandler(SelectionChangedHandler handler)
    {
        m_onSelectionChanged = std::move(handler);
    }
    void NotifySelectionChanged(const ItemIdList& ids) const;

    // In show-selected mode the selected clusters' extents, otherwise the
    // floor rectangle.
    [[nodiscard]] CRegion2 GetDisplayExtents() const noexcept;
    // Low and high corners; outside show-selected mode the floor rectangle as
    // stored.
    void GetDisplayCorners(double& xLow, double& yLow, double& xHigh, double& yHigh) const noexcept;

    // The plan: the clusters, then the in-place annotations.
    void Draw2D(I2DRenderer& renderer);

    // The 3D model of the items; null until a document gives one.
    [[nodiscard]] CMinimal3DDrawInfo* Get3DModel() const noexcept { return m_p3DModel.get(); }
    // Deletes the previous model.
    void Set3DModel(std::unique_ptr<CMinimal3DDrawInfo> model);
    // An empty model that owns its contents, for an old document's blocks.
    void NewMinimal3DDrawInfo();

    // Readers of the stream "Kestrin3D" of a document of format version
    // nVersion (below 2: two-byte tags, and the model in five blocks).
    // Failures are the archive's; what was read before one stays.
    // The whole stream: floor extents, model, link references.
    void ReadModel3D(CArchive& ar, int nVersion);
    // The floor rectangle as stored, and the floor region from it.
    void ReadFloorExtents(CArchive& ar, int nVersion);
    // Version 2 on: the model as an object record (null for the null object).
    void ReadMinimal3DDrawInfo(CArchive& ar);
    // Versions 0 and 1: the blocks, into the current model (a new one that
    // owns its contents when there is none).
    void ReadLegacyDeltas(CArchive& ar);
    void ReadLegacyMaterials(CArchive& ar);
    void ReadLegacyTransforms(CArchive& ar);
    void SkipLegacyImages(CArchive& ar);
    void ReadLegacyMeshes(CArchive& ar);
    [[nodiscard]] std::unique_ptr<CMesh> ReadLegacyMesh(CArchive& ar);
    // Every reference goes to the cluster of its id, made when the plan had
    // none.
    void ReadLinkReferences(CArchive& ar, int nVersion);
    [[nodiscard]] std::unique_ptr<CLncRef> ReadLinkReference(CArchive& ar, int nVersion);

    // The 3D office: pass 0 draws what is opaque, pass 1 what is blended, so
    // that blended surfaces come after the opaque ones; the floor-and-wall
    // items of the current variant go first, or, in the transparent variant,
    // between the passes. The render flags come back as they were and the
    // material is reset.
    void Render3D(IRenderer& renderer);
    // The current floor-and-wall list, unlit; not in show-selected mode.
    void DrawFloorAndWallItems(IRenderer& renderer);
    // The floor under the display extents (5 units wider on every side) and
    // the floor drawing.
    void DrawFloor(IRenderer& renderer, int pass);
    // The items: each shown cluster's 3D drawing, or its placed blocks. A
    // block that cannot be drawn (its mesh or material missing from the 3D
    // model, stretch values that do not fit its mesh, indices outside its
    // arrays) is skipped, logged once for the life of the model, and the
    // rest are drawn. For a renderer that draws sets from buffer objects the
    // opaque pass draws the clusters' 3D drawings, then every opaque block
    // of the other shown clusters merged into a few placed sets (one per
    // material, kind of primitive and treatment), kept until the model, the
    // variant, a cluster's selected or marked state, show-selected mode or a
    // link reference changes; the blended pass stays block by block.
    void Draw3DItems(IRenderer& renderer, int pass);
    // The mesh's coordinates stretched for the delta name, made from the mesh
    // and the delta on the first request and kept for later ones; a failure
    // to stretch is the mesh's exception, and nothing is kept then. A delta
    // name used with several meshes keeps one set per mesh, each the size of
    // its own mesh.
    [[nodiscard]] CCoordset* GetStretchedCoordset(const CString& deltaName, const CMesh& mesh,
                                                  const CDelta& delta);

private:
    [[nodiscard]] static CStringList* NewNotesList();
    void ReleaseNotes() noexcept;
    [[nodiscard]] CRegion2 FloorRectExtents() const noexcept;
    void CollectSelectedIds(ItemIdList& ids) const;
    void NotifyCurrentSelection() const;
    void DrawCluster(IRenderer& renderer, int pass, const CViewCluster& cluster);
    void DrawBlock(IRenderer& renderer, int pass, const CViewCluster& cluster,
                   const CCmtBlock& block);
    // A block's mesh, material and the arrays it is drawn from.
    struct BlockParts
    {
        CMesh* pMesh = nullptr;
        CRenderMaterial* pMaterial = nullptr;
        const CArray<float, float>* pVertices = nullptr;
        const CArray<float, float>* pTexCoords = nullptr;
        const CRegion3* pBounds = nullptr;
        CCoordset* pCoordset = nullptr;
    };
    // The block's mesh and material; false, logged, when either is missing.
    [[nodiscard]] bool FindBlockMeshAndMaterial(const CViewCluster& cluster, const CCmtBlock& block,
                                                BlockParts& parts);
    // The stretched or the mesh's own arrays and their bounds; what is
    // wrong, or null.
    [[nodiscard]] const char* FindBlockArrays(const CCmtBlock& block, BlockParts& parts);
    // The material a block of the cluster is drawn with, and its name: the
    // ghost of a marked cluster in the transparent variant.
    [[nodiscard]] static CString DrawnMaterialName(const CViewCluster& cluster,
                                                   const CCmtBlock& block);
    [[nodiscard]] CRenderMaterial* DrawnMaterial(const CViewCluster& cluster,
                                                 const CCmtBlock& block, CRenderMaterial& material);
    // The set of the block's arrays, without indices.
    static void FillBlockSet(const BlockParts& parts, XPrimitiveSet& set);
    // The merged opaque blocks, made again first when what they were made
    // from changed.
    void DrawItemBatches(IRenderer& renderer);
    void BuildItemBatches();
    void AddBlockToBatches(const CString& materialName, const BlockParts& parts,
                           const XPrimitiveSet& set, const CCmtBlock& block,
                           const CMatrix& placement, bool flat);
    // What the merged blocks depend on, value by value.
    void RecordItemSources(std::vector<std::uint64_t>& record) const;
    [[nodiscard]] CRenderMaterial* GetGhostMaterial(const CString& name,
                                                    const CRenderMaterial& material);
    [[nodiscard]] const CRegion3& MeshBounds(const CMesh& mesh);
    void LogSkippedBlock(const CViewCluster& cluster, const CCmtBlock& block, const char* reason);

    std::vector<std::unique_ptr<CViewCluster>> m_clusters;
    // Each cluster's place in m_clusters by its id, so that reading a plan
    // of thousands of clusters finds each one at once.
    std::unordered_map<int, std::size_t> m_clusterIndexById;
    // Stretched mesh coordinates by delta name and mesh.
    std::map<std::pair<std::string, const CMesh*>, std::unique_ptr<CCoordset>> m_coordsets;
    std::unique_ptr<CMinimal3DDrawInfo> m_p3DModel;
    // The renderer may keep a set's bounds until the frame ends, so a mesh's
    // own extents are kept here rather than on the stack.
    std::map<const CMesh*, CRegion3> m_meshBounds;
    // Ghost materials of a 3D model that does not own its contents.
    std::vector<std::unique_ptr<CRenderMaterial>> m_ownGhostMaterials;
    // Blocks whose failure is in the error log already, so a damaged item is
    // reported once and not in every frame.
    std::set<const CCmtBlock*> m_loggedBlocks;

    // Owned when m_bOwnsNotes: deleted when replaced and with the model.
    CStringList* m_pNotes = nullptr;
    bool m_bOwnsNotes = false;
    POSITION m_posCurrentNote = nullptr;

    FloorRect m_floorRect;
    CPoint2 m_floorCenter;
    RCXCacheObject m_floorAndWall[floorAndWallListCount];
    RCXCacheObject m_currentFloorAndWall;
    CRegion2 m_floorRegion{CRange(180.0, -180.0), CRange(180.0, -180.0)};
    // One record and one flag per cluster, always as many as there are
    // clusters: clusters made after the plan view ended (by the 3D items'
    // placements) get empty extents and no remembered selection.
    std::vector<CRegion2> m_clusterExtents;
    CRegion2 m_displayExtents;
    std::vector<bool> m_rememberedSelection;
    bool m_bSelectionRemembered = false;
    bool m_bShowSelected = false;
    CRenderMaterial m_floorMaterial;
    std::unique_ptr<IDrawing> m_pFloorDrawing;

    SelectionChangedHandler m_onSelectionChanged;
    // The opaque blocks merged, for renderers that keep them on the card.
    CWksurfItemBatches m_itemBatches;
};
