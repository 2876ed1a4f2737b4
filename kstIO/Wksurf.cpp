/*
 * Builds the list of plan clusters, tracks which of them are selected, and turns that selection
 * into the area shown and the ids reported to a handler. GetOrCreateCluster keeps the cluster
 * list, the id index, the stored extents and the remembered flags in step, so one index fits the
 * list and both records. Picking and box selection read the stored extents rather than the
 * drawings, so MakeClusterExtents has to run once the clusters are filled. The selection methods
 * change the clusters' flags first, then the display state, and call the handler last. The floor,
 * its display lists and the notes are kept beside this and do not depend on the selection.
 */
#include "kstIO/Wksurf.h"

#include "framework/Exception.h"
#include "kstIO/Coordset.h"
#include "kstIO/Drawing.h"
#include "kstIO/FloorAndWallReader.h"
#include "kstIO/FormatVersion.h"
#include "kstIO/InPlaceEditStubManager.h"
#include "render/I2DRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{

// A cluster's extents lie wholly in the rectangle.
bool IsInside(const CRegion2& extents, const CRegion2& rect) noexcept
{
    // Testing the two extreme corners is enough, since both shapes are axis-aligned. With a box of
    // x from 0 to 100, extents from 90 to 110 fail because 110 lies outside.
    return rect.x.Contains(extents.x.smallest) && rect.x.Contains(extents.x.largest) &&
           rect.y.Contains(extents.y.smallest) && rect.y.Contains(extents.y.largest);
}

// A range dragged from its high end to its low one, put the right way
// round; an empty range stays empty.
CRange Ordered(const CRange& range) noexcept
{
    if (range.IsEmpty() || range.largest >= range.smallest)
        return range;
    // The constructor takes the upper end first. A drag from 50 down to 10 arrives as largest 10
    // and smallest 50, and leaves as largest 50 and smallest 10.
    return CRange(range.smallest, range.largest);
}

bool IsPoint(const CRange& range) noexcept
{
    // The tolerance treats ends that differ only by rounding as equal.
    return std::fabs(range.largest - range.smallest) <= 1e-9;
}

} // namespace

CWksurf::CWksurf() : m_pNotes(NewNotesList()), m_bOwnsNotes(true)
{
    m_displayExtents = FloorRectExtents();
}

CWksurf::~CWksurf()
{
    ReleaseNotes();
}

CStringList* CWksurf::NewNotesList()
{
    return new CStringList(10);
}

void CWksurf::ReleaseNotes() noexcept
{
    if (m_bOwnsNotes)
        delete m_pNotes;
    // Clearing both the pointer and the flag makes a second call harmless, as there is nothing
    // left to delete.
    m_pNotes = nullptr;
    m_bOwnsNotes = false;
}

void CWksurf::SetNotes(CStringList* pNotes, bool bOwns)
{
    if (pNotes == m_pNotes)
    {
        // The same list again: only who deletes it can change.
        m_bOwnsNotes = bOwns;
        // The current note position stays valid here because the list it points into is unchanged.
        return;
    }
    if (pNotes == nullptr)
    {
        // The replacement is allocated before the old list is released, so a failed allocation
        // leaves the model with its previous notes. The model made this list itself, so it owns it
        // whatever the caller passed.
        pNotes = NewNotesList();
        bOwns = true;
    }
    ReleaseNotes();
    m_pNotes = pNotes;
    m_bOwnsNotes = bOwns;
    m_posCurrentNote = nullptr;
}

void CWksurf::SetCurrentAnnotationText(const CString& text)
{
    // The position is not checked against the list, so it has to be one that came from the present
    // notes list.
    if (m_posCurrentNote != nullptr)
        m_pNotes->SetAt(m_posCurrentNote, text);
}

void CWksurf::SetFloorExtents(double a, double b, double c, double d) noexcept
{
    // The structure stores both x values before both y values, hence the changed order. The
    // arguments 0, 0, 100, 60 give x from 0 to 100, y from 0 to 60 and the centre 50, 30.
    m_floorRect = FloorRect{a, c, b, d};
    m_floorCenter = CPoint2((a + c) / 2.0, (b + d) / 2.0);
}

void CWksurf::SetFloorDrawing(std::unique_ptr<IDrawing> drawing)
{
    if (drawing.get() == m_pFloorDrawing.get())
    {
        // Already ours.
        (void)drawing.release();
        // Without the release, the parameter's destructor would delete the drawing that the member
        // still holds.
        return;
    }
    m_pFloorDrawing = std::move(drawing);
}

void CWksurf::ResetFloorMaterial()
{
    m_floorMaterial.SetDiffuse(200.0 / 255.0, 200.0 / 255.0, 200.0 / 255.0);
    m_floorMaterial.SetName(CString());
    m_floorMaterial.SetChannel(CRenderMaterial::kColorChannel, CString(), RGB(255, 255, 255));
    m_floorMaterial.ClearCachedKey();
}

void CWksurf::SetFloorAndWallLists(const RCXCacheObject& first, const RCXCacheObject& second,
                                   const RCXCacheObject& third, int variant)
{
    m_floorAndWall[solidList] = first;
    m_floorAndWall[transparentList] = second;
    m_floorAndWall[flatList] = third;
    // The current list is a separate handle, so without choosing again it would stay on the list
    // it was given before.
    ChooseFloorAndWallList(variant);
}

void CWksurf::ChooseFloorAndWallList(int variant)
{
    switch (variant)
    {
    case 1:
        m_currentFloorAndWall = m_floorAndWall[solidList];
        break;
    case 2:
        m_currentFloorAndWall = m_floorAndWall[flatList];
        break;
    default:
        m_currentFloorAndWall = m_floorAndWall[transparentList];
        break;
    }
}

void CWksurf::ReadFloorAndWallItems(CArchive& ar, IRenderer* pRenderer, RCXCacheObject& solid,
                                    RCXCacheObject& transparent, RCXCacheObject& flat) const
{
    CFloorAndWallReader(GetArchiveVersion(ar).version, pRenderer)
        .Read(ar, solid, transparent, flat);
}

const RCXCacheObject& CWksurf::GetFloorAndWallList(FloorAndWallList which) const
{
    // The count is itself a value of the enumeration, so it can be passed in and has to be
    // rejected with the other values outside the array.
    if (which < 0 || which >= floorAndWallListCount)
        AfxThrowInvalidArgException();
    return m_floorAndWall[which];
}

CViewCluster* CWksurf::GetOrCreateCluster(int id)
{
    // The index is the place the new cluster is about to take, so nothing may be appended between
    // here and the push below. For a known id, emplace changes nothing and returns the existing
    // entry.
    const auto [entry, bMade] = m_clusterIndexById.emplace(id, m_clusters.size());
    if (!bMade)
        return m_clusters[entry->second].get();
    try
    {
        // The per-cluster records grow with the list, so that a cluster made
        // at any time has its own; they grow by doubling, as the list does.
        const std::size_t nNeeded = m_clusters.size() + 1;
        // Room is reserved before the cluster is added, so the two appends after the try block
        // need no new memory and the three lists cannot end up with different lengths. With 4
        // clusters and a capacity of 4, 5 places are needed and 8 are reserved.
        if (m_clusterExtents.capacity() < nNeeded)
            m_clusterExtents.reserve(std::max(nNeeded, 2 * m_clusterExtents.capacity()));
        if (m_rememberedSelection.capacity() < nNeeded)
            m_rememberedSelection.reserve(std::max(nNeeded, 2 * m_rememberedSelection.capacity()));
        m_clusters.push_back(std::make_unique<CViewCluster>(id));
    }
    catch (...)
    {
        // An entry left behind would point past the end of the cluster list, and the next request
        // for this id would use it.
        m_clusterIndexById.erase(entry);
        throw;
    }
    m_clusterExtents.emplace_back();
    m_rememberedSelection.push_back(false);
    return m_clusters.back().get();
}

CViewCluster* CWksurf::GetCluster(int index) const
{
    if (index < 0 || index >= GetClusterCount())
        AfxThrowInvalidArgException();
    return m_clusters[static_cast<std::size_t>(index)].get();
}

void CWksurf::MakeClusterExtents()
{
    m_clusterExtents.assign(m_clusters.size(), CRegion2());
    m_rememberedSelection.assign(m_clusters.size(), false);
    for (std::size_t i = 0; i < m_clusters.size(); ++i)
        (void)m_clusters[i]->ComputeExtents(m_clusterExtents[i]);
}

const CRegion2& CWksurf::GetClusterExtents(int index) const
{
    if (index < 0 || index >= GetClusterCount())
        AfxThrowInvalidArgException();
    return m_clusterExtents[static_cast<std::size_t>(index)];
}

bool CWksurf::IsRemembered(int index) const
{
    if (index < 0 || index >= GetClusterCount())
        AfxThrowInvalidArgException();
    return m_rememberedSelection[static_cast<std::size_t>(index)];
}

void CWksurf::GetSelectedItemIds(ItemIdList& ids) const
{
    CollectSelectedIds(ids);
}

void CWksurf::CollectSelectedIds(ItemIdList& ids) const
{
    for (const auto& cluster : m_clusters)
    {
        // The ids are unsigned for the handler, so a negative cluster id wraps: -1 is reported as
        // 4294967295.
        if (cluster->IsSelected())
            ids.AddTail(static_cast<UINT>(cluster->GetId()));
    }
}

void CWksurf::NotifySelectionChanged(const ItemIdList& ids) const
{
    // Calling an empty std::function throws, so a model without a handler skips the call.
    if (m_onSelectionChanged)
        m_onSelectionChanged(ids);
}

void CWksurf::NotifyCurrentSelection() const
{
    ItemIdList ids;
    CollectSelectedIds(ids);
    NotifySelectionChanged(ids);
}

void CWksurf::SelectByPick(const CPoint2& point)
{
    bool hit = false;
    for (std::size_t i = 0; i < m_clusters.size(); ++i)
    {
        CViewCluster& cluster = *m_clusters[i];
        if (cluster.IsMarked())
            continue;
        // The stored extents first: the precise test only runs under them.
        const CRegion2& extents = m_clusterExtents[i];
        if (!extents.x.Contains(point.x) || !extents.y.Contains(point.y))
            continue;
        if (!cluster.HitTest(point))
            continue;
        // The loop goes on after a hit, so where clusters overlap one click toggles each of them
        // separately.
        cluster.SetSelected(!cluster.IsSelected());
        hit = true;
    }
    // A hit alone is not enough: clicking the only selected cluster switches it off, and with
    // nothing left selected the model has to leave show-selected mode.
    const bool anySelected = std::any_of(m_clusters.begin(), m_clusters.end(),
                                         [](const auto& cluster) { return cluster->IsSelected(); });
    if (hit && anySelected)
    {
        UpdateDisplayExtents();
        m_bShowSelected = true;
    }
    else
    {
        // A click on empty floor clears the selection.
        for (const auto& cluster : m_clusters)
            cluster->SetSelected(false);
        m_bShowSelected = false;
    }
    // The pick supersedes a selection saved by DisplayAll, so DisplaySelectedParts will no longer
    // bring that one back.
    m_bSelectionRemembered = false;
    NotifyCurrentSelection();
}

void CWksurf::SelectByRect(const CRegion2& rect)
{
    CRegion2 box;
    box.x = Ordered(rect.x);
    box.y = Ordered(rect.y);

    // The first pass adds and counts together. With three clusters inside and two of them
    // selected, it selects the third and ends with 2 against 3, so nothing is removed; the same
    // box again gives 3 against 3 and removes them.
    int selectedCount = 0;
    int insideCount = 0;
    int alreadySelected = 0;
    for (std::size_t i = 0; i < m_clusters.size(); ++i)
    {
        CViewCluster& cluster = *m_clusters[i];
        if (cluster.IsSelected())
            ++selectedCount;
        if (cluster.IsMarked() || !IsInside(m_clusterExtents[i], box))
            continue;
        ++insideCount;
        if (cluster.IsSelected())
        {
            ++alreadySelected;
        }
        else
        {
            cluster.SetSelected(true);
            ++selectedCount;
        }
    }
    // Nothing new inside: the same box again removes what it holds, and a box
    // holding nothing whole clears everything.
    if (alreadySelected == insideCount)
    {
        for (std::size_t i = 0; i < m_clusters.size(); ++i)
        {
            CViewCluster& cluster = *m_clusters[i];
            // When the box held no whole cluster both counts are 0, this test is skipped and the
            // loop clears the selection everywhere, not just inside the box.
            if (insideCount > 0 && !IsInside(m_clusterExtents[i], box))
                continue;
            if (cluster.IsSelected())
            {
                cluster.SetSelected(false);
                --selectedCount;
            }
        }
    }
    // The count followed each change in both passes, so it now equals the number of clusters still
    // selected, including those outside the box.
    m_bShowSelected = selectedCount > 0;
    UpdateDisplayExtents();
    m_bSelectionRemembered = false;
    NotifyCurrentSelection();
}

void CWksurf::SelectAllItems()
{
    ItemIdList ids;
    for (const auto& cluster : m_clusters)
    {
        if (cluster->IsMarked())
            continue;
        cluster->SetSelected(true);
        ids.AddTail(static_cast<UINT>(cluster->GetId()));
    }
    UpdateDisplayExtents();
    // A plan that is empty or has only marked clusters yields no ids and stays out of
    // show-selected mode.
    m_bShowSelected = !ids.IsEmpty();
    m_bSelectionRemembered = false;
    NotifySelectionChanged(ids);
}

void CWksurf::DisplayAll()
{
    if (!m_bShowSelected)
        return;
    // The clusters keep their selected flags here; what changes is the mode, and the handler is
    // told of an empty selection.
    for (std::size_t i = 0; i < m_clusters.size(); ++i)
        m_rememberedSelection[i] = m_clusters[i]->IsSelected();
    UpdateDisplayExtents();
    m_bSelectionRemembered = true;
    m_bShowSelected = false;
    NotifySelectionChanged(ItemIdList());
}

void CWksurf::DisplaySelectedParts()
{
    // Restoring makes sense only after DisplayAll; any selection made since then has cleared the
    // remembered flag, and this call then does nothing.
    if (m_bShowSelected || !m_bSelectionRemembered)
        return;
    ItemIdList ids;
    for (std::size_t i = 0; i < m_clusters.size(); ++i)
    {
        CViewCluster& cluster = *m_clusters[i];
        // The flag is written for unselected clusters too, so the result matches the remembered
        // state exactly instead of adding to the present one.
        cluster.SetSelected(m_rememberedSelection[i]);
        if (cluster.IsSelected())
            ids.AddTail(static_cast<UINT>(cluster.GetId()));
    }
    UpdateDisplayExtents();
    m_bSelectionRemembered = false;
    m_bShowSelected = true;
    NotifySelectionChanged(ids);
}

void CWksurf::UpdateDisplayExtents()
{
    // The region starts empty and grows to the union of the selected extents: x from 0 to 50 and
    // from 200 to 260 give 0 to 260. Only a result that is a point on both axes falls back to the
    // floor, so a thin item with length on one axis keeps its own extents.
    CRegion2 selected;
    for (std::size_t i = 0; i < m_clusters.size(); ++i)
    {
        if (!m_clusters[i]->IsSelected())
            continue;
        const CRegion2& extents = m_clusterExtents[i];
        if (extents.IsEmpty())
            continue;
        selected.x.Include(extents.x.smallest);
        selected.x.Include(extents.x.largest);
        selected.y.Include(extents.y.smallest);
        selected.y.Include(extents.y.largest);
    }
    // Selected clusters without extents (a plan not read to its end) show
    // the floor, as a single point does.
    if (selected.IsEmpty() || (IsPoint(selected.x) && IsPoint(selected.y)))
        m_displayExtents = FloorRectExtents();
    else
        m_displayExtents = selected;
}

CRegion2 CWksurf::FloorRectExtents() const noexcept
{
    const FloorRect& f = m_floorRect;
    // The stored floor may run either way, so the ends are sorted, upper one first: x1 = -20 and
    // x2 = 100 give largest 100 and smallest -20.
    return CRegion2{CRange(std::max(f.x1, f.x2), std::min(f.x1, f.x2)),
                    CRange(std::max(f.y1, f.y2), std::min(f.y1, f.y2))};
}

CRegion2 CWksurf::GetDisplayExtents() const noexcept
{
    return m_bShowSelected ? m_displayExtents : FloorRectExtents();
}

void CWksurf::GetDisplayCorners(double& xLow, double& yLow, double& xHigh,
                                double& yHigh) const noexcept
{
    if (m_bShowSelected)
    {
        xLow = m_displayExtents.x.smallest;
        yLow = m_displayExtents.y.smallest;
        xHigh = m_displayExtents.x.largest;
        yHigh = m_displayExtents.y.largest;
        return;
    }
    // These ends are not sorted, unlike those of GetDisplayExtents: a floor stored with x1 = 100
    // and x2 = 0 gives xLow 100 and xHigh 0, so callers must accept either direction.
    xLow = m_floorRect.x1;
    yLow = m_floorRect.y1;
    xHigh = m_floorRect.x2;
    yHigh = m_floorRect.y2;
}

void CWksurf::Draw2D(I2DRenderer& renderer)
{
    // Both conditions are needed: on screen the whole plan is drawn even in show-selected mode,
    // which leaves the other clusters visible.
    const bool printingSelection = m_bShowSelected && renderer.IsPrinting();
    for (const auto& cluster : m_clusters)
    {
        if (printingSelection && !cluster->IsSelected())
            continue;
        cluster->Draw2D(renderer);
    }
    // A print of the selection shows the selected items only.
    if (printingSelection)
        return;
    XInPlaceEditStubManager& annotations = XInPlaceEditStubManager::GetInstance();
    // The colour is set on the shared manager at each draw, because the same annotations serve the
    // screen in blue and the printer in black.
    annotations.SetColor(renderer.IsPrinting() ? RGB(0, 0, 0) : RGB(0, 0, 255));
    annotations.DrawAll(renderer);
}
