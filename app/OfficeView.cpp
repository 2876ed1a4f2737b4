/*
 * Gives the 3D view its renderer and logo when it is constructed, and answers the framing
 * questions the base class leaves to overrides: plan extents, plan span and office box. With a
 * layout, each answer starts from the layout's display extents; the extents and the box then take
 * in the floor drawing, while the span does not. Without a layout they fall back to the bounds of
 * the scene. Nothing is cached, so a new layout or selection shows in the next call.
 */
#include "app/OfficeView.h"

#include "framework/Handles.h"
#include "kstIO/Drawing.h"
#include "kstIO/Wksurf.h"
#include "render/IScene.h"

#include <objbase.h>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNCREATE(C3DOfficeView, C3DOfficeAbstractView)

namespace
{

// Widens range to take in other; an empty other adds nothing.
void IncludeRange(CRange& range, const CRange& other) noexcept
{
    if (other.IsEmpty())
        return;
    range.Include(other.largest);
    range.Include(other.smallest);
}

// The picture in the module's data resource, or null when there is none or
// it cannot be decoded.
std::unique_ptr<XImage> LoadResourcePicture(UINT id)
{
    const HINSTANCE instance = AfxGetInstanceHandle();
    const HRSRC resource = ::FindResourceA(instance, MAKEINTRESOURCEA(id), RT_RCDATA);
    if (resource == nullptr)
        return nullptr;
    const DWORD size = ::SizeofResource(instance, resource);
    const HGLOBAL loaded = ::LoadResource(instance, resource);
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (bytes == nullptr || size == 0)
        return nullptr;
    // The stream needs a movable block from GlobalAlloc, which resource memory is not, so the
    // bytes are copied.
    kst::UniqueGlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, size));
    if (!memory)
        return nullptr;
    void* copy = ::GlobalLock(memory.get());
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, bytes, size);
    ::GlobalUnlock(memory.get());
    kst::ComRef<IStream> stream;
    // TRUE hands the block to the stream, but only on success; after a failure the handle still
    // owns it and frees it.
    if (FAILED(::CreateStreamOnHGlobal(memory.get(), TRUE, stream.put())))
        return nullptr;
    // The stream frees the memory from here on.
    (void)memory.release();
    auto image = std::make_unique<XImage>();
    if (FAILED(image->LoadFromStream(stream.get())) || image->GetBitmap() == nullptr)
        return nullptr;
    return image;
}

} // namespace

C3DOfficeView::C3DOfficeView()
{
    // The program's 3D renderer; the render view sets it up on the window at
    // the first initial update.
    IRenderer* pRenderer = nullptr;
    (void)DefaultRendererFactory().Create3DRenderer(&pRenderer);
    m_renderer.reset(pRenderer);

    m_logo = LoadResourcePicture(kLogoResource);
    if (m_logo)
        SetLogo(m_logo->GetBitmap(), 0, kLogoDivisor);
}

C3DOfficeView::~C3DOfficeView() = default;

void C3DOfficeView::OnInitialUpdate()
{
    // Sampled before the base's update, which can change the answer; later initial updates must
    // not hide a view that is already showing.
    const bool bFirst = !IsInitialised();
    C3DOfficeAbstractView::OnInitialUpdate();
    if (bFirst)
        ShowWindow(SW_HIDE);
}

CRegion3 C3DOfficeView::SceneBounds()
{
    CRegion3 box;
    IScene* pScene = GetScene();
    if (pScene == nullptr)
        return box;
    CPoint3 a;
    CPoint3 b;
    pScene->GetBounds(a, b);
    box.Include(a);
    box.Include(b);
    return box;
}

void C3DOfficeView::GetPlanExtents(CRegion2& extents)
{
    extents = CRegion2();
    if (m_pLayout == nullptr)
    {
        const CRegion3 bounds = SceneBounds();
        extents.x = bounds.x;
        extents.y = bounds.y;
        return;
    }
    const CRegion2 display = m_pLayout->GetDisplayExtents();
    IncludeRange(extents.x, display.x);
    IncludeRange(extents.y, display.y);
    const IDrawing* pDrawing = m_pLayout->GetFloorDrawing();
    // While only the selection is shown, the drawing must not widen the extents back to the whole
    // floor.
    if (pDrawing != nullptr && !m_pLayout->IsShowSelectedMode())
    {
        const CRegion2 placed = pDrawing->GetPlacedExtents();
        IncludeRange(extents.x, placed.x);
        IncludeRange(extents.y, placed.y);
    }
}

double C3DOfficeView::GetPlanSpan()
{
    CRegion2 extents;
    if (m_pLayout != nullptr)
        extents = m_pLayout->GetDisplayExtents();
    else
        GetPlanExtents(extents);
    if (extents.IsEmpty())
        return 0.0;
    // Four times the longer side: extents of 400 by 250 give 1600.
    return 4.0 *
           std::max(extents.x.largest - extents.x.smallest, extents.y.largest - extents.y.smallest);
}

void C3DOfficeView::GetOfficeBox(CRegion3& box)
{
    box = CRegion3();
    if (m_pLayout == nullptr)
    {
        box = SceneBounds();
        return;
    }
    const CRegion2 display = m_pLayout->GetDisplayExtents();
    IncludeRange(box.x, display.x);
    IncludeRange(box.y, display.y);
    const IDrawing* pDrawing = m_pLayout->GetFloorDrawing();
    // A missing drawing becomes an empty box, so it takes the same path below as a drawing without
    // heights.
    const CRegion3 placed = pDrawing != nullptr ? pDrawing->GetPlacedExtents3d() : CRegion3();
    // A drawing without heights leaves the office's own.
    if (placed.z.IsEmpty())
    {
        // CRange takes the largest value first. The return also leaves out the drawing's x and y,
        // so the box keeps the display extents there.
        box.z = CRange(kOfficeTop, kOfficeBottom);
        return;
    }
    box.z = placed.z;
    // The drawing's heights apply in either mode, but its x and y only count when the whole office
    // is shown.
    if (!m_pLayout->IsShowSelectedMode())
    {
        IncludeRange(box.x, placed.x);
        IncludeRange(box.y, placed.y);
    }
}

void C3DOfficeView::GetSceneBox(CRegion3& box)
{
    GetOfficeBox(box);
}
