/*
 * Draws the floor plan on screen and on paper, and manages how the view parts from its controller.
 * Draw paints back to front: background, floor, imported drawing, grid, items, then the floor's
 * edge. OnPrint uses the same drawing and item steps through a viewport of its own, whose world
 * window PrintWindow computes. The layout is looked up afresh through GetWorkSurface each time, so
 * a null result has to be handled by each user. Ranges are built with the largest value first
 * throughout.
 */
#include "app/PlanView.h"

#include "app/Controller.h"
#include "app/KstDoc.h"
#include "foundation/Matrix.h"
#include "foundation/ProgramSettings.h"
#include "framework/DC.h"
#include "framework/PrintInfo.h"
#include "kstIO/Drawing.h"
#include "kstIO/Wksurf.h"
#include "render2d/GDIDraw.h"
#include "render2d/Viewport2D.h"
#include "resources/resource.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_DYNCREATE(C2DView, CView)

namespace
{

// The floor as largest and smallest x and y, whichever way it is stored.
CRegion2 FloorExtentsOf(const CWksurf& layout) noexcept
{
    const CWksurf::FloorRect& f = layout.GetFloorRect();
    return CRegion2{CRange(std::max(f.x1, f.x2), std::min(f.x1, f.x2)),
                    CRange(std::max(f.y1, f.y2), std::min(f.y1, f.y2))};
}

void FillBox(I2DRenderer& renderer, const CRegion2& box, int fillStyle)
{
    // Runs from the top left to the bottom right corner, as world y grows upwards.
    renderer.FillRect(CPoint2(box.x.smallest, box.y.largest),
                      CPoint2(box.x.largest, box.y.smallest), fillStyle);
}

// Lines across the floor at every multiple of spacing: from 0 up while
// below the largest value, and from -spacing down while above the smallest.
template <class DrawAt>
void ForEachMultiple(const CRange& range, double spacing, DrawAt drawAt)
{
    // Counting multiples instead of adding up spacing keeps far lines on
    // their places.
    if (range.largest > 0.0)
        for (long long k = 0; k * spacing < range.largest; ++k)
            drawAt(k * spacing);
    // Without a multiple below zero inside the range there is nothing to do. For -150 to 200 with
    // spacing 60, the first loop gives 0, 60, 120 and 180, this one -60 and -120.
    if (range.smallest < -spacing)
        for (long long k = 1; - k * spacing > range.smallest; ++k)
            drawAt(-k * spacing);
}

void DrawGridLines(I2DRenderer& renderer, const CRegion2& floor, double spacing)
{
    ForEachMultiple(
        floor.x, spacing,
        [&](double x)
        { renderer.DrawLine(CPoint2(x, floor.y.smallest), CPoint2(x, floor.y.largest)); });
    ForEachMultiple(
        floor.y, spacing,
        [&](double y)
        { renderer.DrawLine(CPoint2(floor.x.smallest, y), CPoint2(floor.x.largest, y)); });
}

// Points at every spacing inside the floor, counted from its low corner.
void DrawGridPoints(I2DRenderer& renderer, const CRegion2& floor, double spacing)
{
    // Both edges are left out: a floor from 0 to 60 with spacing 12 gets points at 12, 24, 36 and
    // 48 in each direction.
    for (long long i = 1; floor.x.smallest + i * spacing < floor.x.largest; ++i)
    {
        const double x = floor.x.smallest + i * spacing;
        for (long long j = 1; floor.y.smallest + j * spacing < floor.y.largest; ++j)
            renderer.DrawPoint(CPoint2(x, floor.y.smallest + j * spacing));
    }
}

} // namespace

C2DView::C2DView() : m_bShowGrid(ShowGridSetting.Get()) {}

C2DView::~C2DView()
{
    // Covers a view that goes away without OnDestroy having run; once no controller is set, this
    // does nothing.
    LetGoOfController();
}

const CMessageMap* C2DView::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_DESTROY, &C2DView::OnDestroy>(),
    };
    static const CMessageMap map{XControllableZoomScrollView::GetMessageMap(), entries};
    return &map;
}

void C2DView::OnDestroy()
{
    // Comes before the base's handler, while the window is still there for the controller to
    // finish with.
    LetGoOfController();
    XControllableZoomScrollView::OnDestroy();
}

void C2DView::LetGoOfController()
{
    // The selection controller lives on after the view; released the way the
    // bridge does it, without the menu's turn, as nothing follows here.
    if (CController* pController = GetController())
    {
        // The qualified call bypasses this class's override, so the released handler does not run
        // and cannot install a new controller on a view that is going away. The pointer was
        // fetched beforehand because it is still needed for the next line.
        ControllerViewBridge::ReleaseController();
        pController->SetBridge(nullptr);
    }
}

CWksurf* C2DView::GetWorkSurface() const
{
    if (m_pWorkSurface != nullptr)
        return m_pWorkSurface;
    // The cast gives null both for no document and for a document of another type, so either case
    // ends as no layout.
    auto* pDoc = dynamic_cast<CKstDoc*>(GetDocument());
    return pDoc != nullptr ? pDoc->GetWorkSurface() : nullptr;
}

CRegion2 C2DView::GetWorldLimits()
{
    const CWksurf* pLayout = GetWorkSurface();
    return pLayout != nullptr ? FloorExtentsOf(*pLayout) : CRegion2();
}

bool C2DView::ReleaseController()
{
    // Asked before the release, which changes the answer. The handler runs last, so a controller
    // it sets is not released again here.
    const bool bHadController = HasController();
    const bool result = XControllableZoomScrollView::ReleaseController();
    if (bHadController && m_onControllerReleased)
        m_onControllerReleased();
    return result;
}

void C2DView::SetShowGrid(bool bShow)
{
    m_bShowGrid = bShow;
    // No erasing is needed, because Draw fills the whole client area first.
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

bool C2DView::IsWideEnough(double spacing) const noexcept
{
    const CPoint origin = m_viewport.WorldToDevice(CPoint2(0.0, 0.0));
    const CPoint step = m_viewport.WorldToDevice(CPoint2(spacing, 0.0));
    // Subtracting the origin's position removes the scroll offset and leaves the width in pixels.
    // The test is strict: at half a pixel per unit, a spacing of 12 is 6 pixels and passes, while
    // exactly 5 pixels does not.
    return std::abs(step.x - origin.x) > kGridMinimumPixels;
}

void C2DView::DrawFloorDrawing(I2DRenderer& renderer, CWksurf& layout)
{
    IDrawing* pDrawing = layout.GetFloorDrawing();
    if (pDrawing == nullptr)
        return;
    // The group opens only after the null check, so BeginGroup and EndGroup stay paired.
    renderer.BeginGroup(IDS_IMPORTED_FLOOR);
    CMatrix identity;
    identity.SetIdentity();
    pDrawing->Render(renderer, kFloorColor, kFloorDrawingOpacity, identity);
    renderer.EndGroup();
}

void C2DView::DrawGrid(I2DRenderer& renderer, const CRegion2& floor)
{
    // The levels are tested separately. At 0.05 pixels per unit the widths are about 3, 15 and 0.6
    // pixels, so only the coarse lines appear. Where both line levels show, the coarse ones must
    // come second, since each of them lies on a fine line.
    if (IsWideEnough(kFineGridSpacing))
    {
        renderer.SetPenColor(kFineGridColor);
        DrawGridLines(renderer, floor, kFineGridSpacing);
    }
    if (IsWideEnough(kCoarseGridSpacing))
    {
        renderer.SetPenColor(kCoarseGridColor);
        DrawGridLines(renderer, floor, kCoarseGridSpacing);
    }
    if (IsWideEnough(kGridPointSpacing))
    {
        renderer.SetPenColor(kGridPointColor);
        DrawGridPoints(renderer, floor, kGridPointSpacing);
    }
}

void C2DView::Draw(I2DRenderer& renderer, int)
{
    const COLORREF background = ::GetSysColor(COLOR_SCROLLBAR);
    renderer.SetPenColor(background);
    renderer.SetFillColor(background);
    CRect client;
    GetClientRect(&client);
    // The client area is converted to world units because the renderer takes world coordinates;
    // the viewport's extents are filled as well, as they can differ from it.
    FillBox(renderer, m_viewport.DeviceRectToWorld(client), FillStyle::Solid);
    if (!m_viewport.m_extents.IsEmpty())
        FillBox(renderer, m_viewport.m_extents, FillStyle::Solid);

    CWksurf* pLayout = GetWorkSurface();
    if (pLayout == nullptr)
        return;
    const CRegion2 floor = FloorExtentsOf(*pLayout);
    renderer.SetPenColor(kFloorColor);
    renderer.SetFillColor(kFloorColor);
    FillBox(renderer, floor, FillStyle::Solid);
    DrawFloorDrawing(renderer, *pLayout);
    if (m_bShowGrid)
        DrawGrid(renderer, floor);
    pLayout->Draw2D(renderer);
    renderer.SetPenColor(kFloorEdgeColor);
    renderer.SetFillColor(kFloorEdgeColor);
    // Drawn last and hollow, so that the items cannot cover the edge and the edge does not cover
    // them.
    FillBox(renderer, floor, FillStyle::Hollow);
}

CRegion2 C2DView::PrintWindow(const CRegion2& extents, double pageWidth, double pageHeight) noexcept
{
    // Written as a negated comparison so that a page size that is not a number is turned away too;
    // the extents then come back unchanged.
    if (extents.IsEmpty() || !(pageWidth > 0.0) || !(pageHeight > 0.0))
        return extents;
    const double g = extents.x.largest - extents.x.smallest;
    const double m = extents.y.largest - extents.y.smallest;
    double t = 0.0;
    double o = 0.0;
    // Compares g / pageWidth with m / pageHeight without dividing, to find the side that limits
    // the scale.
    if (g * pageHeight > m * pageWidth)
    {
        // Width decides: extents of 480 by 120 on a page of 8 by 10 inches give t = 480 * 1.05 =
        // 504 and o = 504 * 10 / 8 = 630.
        t = std::max(g, kMinimumUnitsPerPrintedInch * pageWidth) * kPrintMargin;
        o = t * pageHeight / pageWidth;
    }
    else
    {
        // Height decides, here with the minimum scale: for 100 by 200 on the same page, 24 * 10 =
        // 240 exceeds 200, so o = 252 and t = 201.6.
        o = std::max(m, kMinimumUnitsPerPrintedInch * pageHeight) * kPrintMargin;
        t = o * pageWidth / pageHeight;
    }
    // Half of the spare room goes on each side: with x from 0 to 480 and t = 504, the window runs
    // from -12 to 492.
    const double left = extents.x.smallest - (t - g) / 2.0;
    const double top = extents.y.largest + (o - m) / 2.0;
    return CRegion2{CRange(left + t, left), CRange(top, top - o)};
}

void C2DView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    CWksurf* pLayout = GetWorkSurface();
    if (pDC == nullptr || pLayout == nullptr)
        return;
    // The page's drawing rectangle (inside the header and footer of a
    // printout), else the whole printable area.
    const CRect printable =
        pInfo != nullptr && !pInfo->m_rectDraw.IsRectEmpty()
            ? pInfo->m_rectDraw
            : CRect(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
    const int width = printable.Width();
    const int height = printable.Height();
    const int pixelsPerInchX = pDC->GetDeviceCaps(LOGPIXELSX);
    const int pixelsPerInchY = pDC->GetDeviceCaps(LOGPIXELSY);
    // The resolutions are divisors below, and an empty rectangle would give no page to fit to.
    if (width <= 0 || height <= 0 || pixelsPerInchX <= 0 || pixelsPerInchY <= 0)
        return;
    C2DViewport viewport;
    // Device y grows downwards, so the bottom is the largest value here.
    viewport.m_deviceRect =
        CRegion2{CRange(printable.right, printable.left), CRange(printable.bottom, printable.top)};
    // Pixels over pixels per inch give the page in inches: 4800 at 600 per inch is 8. Only the
    // display extents are fitted, so a floor drawing that reaches further does not shrink the
    // plan.
    viewport.m_worldWindow =
        PrintWindow(pLayout->GetDisplayExtents(), static_cast<double>(width) / pixelsPerInchX,
                    static_cast<double>(height) / pixelsPerInchY);
    CGDIDraw draw(pDC, &viewport);
    DrawFloorDrawing(draw, *pLayout);
    pLayout->Draw2D(draw);
}
