#include "app/ZoomScrollView.h"

#include "app/Controller.h"
#include "app/ControllerViewBridge.h"
#include "framework/DC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// The viewport's form of a device rectangle.
CRegion2 DeviceRegion(int width, int height) noexcept
{
    return CRegion2{CRange{static_cast<double>(width), 0.0},
                    CRange{static_cast<double>(height), 0.0}};
}

double WidthOf(const CRange& range) noexcept
{
    return range.largest - range.smallest;
}

void Grow(CRange& range, double by) noexcept
{
    range.smallest -= by / 2.0;
    range.largest += by / 2.0;
}

} // namespace

XControllableZoomScrollView::XControllableZoomScrollView() = default;

XControllableZoomScrollView::~XControllableZoomScrollView() = default;

const CMessageMap* XControllableZoomScrollView::GetMessageMap() const
{
    using V = XControllableZoomScrollView;
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_CREATE, &V::OnCreate>(),
        CMsgEntry::On<WM_SIZE, &V::OnSize>(),
        CMsgEntry::On<WM_HSCROLL, &V::OnHScroll>(),
        CMsgEntry::On<WM_VSCROLL, &V::OnVScroll>(),
        CMsgEntry::On<WM_LBUTTONDOWN, &V::OnLButtonDown>(),
        CMsgEntry::On<WM_LBUTTONUP, &V::OnLButtonUp>(),
        CMsgEntry::On<WM_MBUTTONDOWN, &V::OnMButtonDown>(),
        CMsgEntry::On<WM_MBUTTONUP, &V::OnMButtonUp>(),
        CMsgEntry::On<WM_MOUSEMOVE, &V::OnMouseMove>(),
        CMsgEntry::On<WM_MOUSEWHEEL, &V::OnMouseWheel>(),
        CMsgEntry::On<WM_KILLFOCUS, &V::OnKillFocus>(),
    };
    static const CMessageMap map{RenderView<CView, I2DRenderer>::GetMessageMap(), entries};
    return &map;
}

int XControllableZoomScrollView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (RenderView<CView, I2DRenderer>::OnCreate(lpCreateStruct) == -1)
        return -1;
    constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    const CRect none;
    if (m_horzScrollBar.Create(kBarStyle | SBS_HORZ, none, this, 0))
        m_horzScrollBar.EnableScrollBar(ESB_ENABLE_BOTH);
    if (m_vertScrollBar.Create(kBarStyle | SBS_VERT, none, this, 1))
        m_vertScrollBar.EnableScrollBar(ESB_ENABLE_BOTH);
    return 0;
}

void XControllableZoomScrollView::OnSize(UINT nType, int cx, int cy)
{
    RenderView<CView, I2DRenderer>::OnSize(nType, cx, cy);
    UpdateScrollBars();
    const int barHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    const int barWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    if (m_horzScrollBar.GetSafeHwnd() != nullptr)
        m_horzScrollBar.MoveWindow(0, cy - barHeight, cx - barWidth, barHeight);
    if (m_vertScrollBar.GetSafeHwnd() != nullptr)
        m_vertScrollBar.MoveWindow(cx - barWidth, 0, barWidth, cy);
}

void XControllableZoomScrollView::UpdateScrollBars()
{
    if (m_horzScrollBar.GetSafeHwnd() == nullptr || m_vertScrollBar.GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    const int clientWidth = client.Width();
    const int clientHeight = client.Height();
    const int barWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    const CRegion2& limits = m_viewport.m_extents;

    // The device rectangle is what the bars shown leave of the client area;
    // answers the limits in pixels there.
    const auto layout = [&](bool bVert, bool bHorz)
    {
        m_viewport.SetDeviceRect(DeviceRegion(clientWidth - (bVert ? barWidth : 0),
                                              clientHeight - (bHorz ? barHeight : 0)));
        return m_viewport.WorldSizeToDevice(WidthOf(limits.x), WidthOf(limits.y));
    };

    bool bVert = false;
    bool bHorz = false;
    CSize size = layout(false, false);
    if (size.cy > clientHeight)
    {
        bVert = true;
        size = layout(true, false);
    }
    if (size.cx > clientWidth)
    {
        bHorz = true;
        size = layout(bVert, true);
    }
    // One bar may take the room the other direction needed: then both are
    // tried, and each goes again when the drawing fits without it.
    if (bVert != bHorz &&
        (bVert ? size.cx > clientWidth - barWidth : size.cy > clientHeight - barHeight))
    {
        bVert = bHorz = true;
        size = layout(true, true);
        CSize without = layout(false, true);
        if (without.cy <= clientHeight - barHeight)
        {
            bVert = false;
            size = without;
        }
        else
            size = layout(true, true);
        without = layout(bVert, false);
        if (without.cx <= clientWidth - (bVert ? barWidth : 0))
        {
            bHorz = false;
            size = without;
        }
        else
            size = layout(bVert, true);
    }

    // Measured in the final layout: each new device rectangle refits the
    // window, so pixels of an earlier one would misplace the thumbs.
    const CRegion2& window = m_viewport.m_worldWindow;
    const CSize offset = m_viewport.WorldSizeToDevice(window.x.smallest - limits.x.smallest,
                                                      limits.y.largest - window.y.largest);
    const int visibleWidth = static_cast<int>(WidthOf(m_viewport.m_deviceRect.x));
    const int visibleHeight = static_cast<int>(WidthOf(m_viewport.m_deviceRect.y));
    const auto fit = [](CScrollBar& bar, bool bShown, int range, int page, int position)
    {
        if (!bShown)
        {
            bar.ShowWindow(SW_HIDE);
            return;
        }
        SCROLLINFO info{};
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = range;
        info.nPage = static_cast<UINT>(std::max(page, 0));
        info.nPos = std::max(0, std::min(position, range - page - 1));
        bar.SetScrollInfo(&info, TRUE);
        bar.ShowWindow(SW_SHOW);
        bar.RedrawWindow();
    };
    fit(m_horzScrollBar, bHorz, size.cx, visibleWidth, offset.cx);
    fit(m_vertScrollBar, bVert, size.cy, visibleHeight, offset.cy);

    if (m_renderer)
        m_renderer->SetViewport(0, 0, visibleWidth, visibleHeight);
}

int XControllableZoomScrollView::ScrollBy(CScrollBar& bar, UINT nSBCode)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    bar.GetScrollInfo(&info, SIF_ALL);
    const int limit = bar.GetScrollLimit();
    const int old = info.nPos;
    int wanted = old;
    switch (nSBCode)
    {
    case SB_LINEUP:
        wanted = old - kLineScroll;
        break;
    case SB_LINEDOWN:
        wanted = old + kLineScroll;
        break;
    case SB_PAGEUP:
        wanted = old - static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        wanted = old + static_cast<int>(info.nPage);
        break;
    case SB_TOP:
        wanted = info.nMin;
        break;
    case SB_BOTTOM:
        wanted = limit;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        wanted = info.nTrackPos;
        break;
    default:
        break;
    }
    info.fMask = SIF_POS;
    info.nPos = std::clamp(wanted, info.nMin, std::max(info.nMin, limit));
    info.nTrackPos = info.nPos;
    bar.SetScrollInfo(&info, TRUE);
    // The viewport keeps the window on the drawing, so the full request goes
    // on to it.
    return wanted - old;
}

void XControllableZoomScrollView::OnHScroll(UINT nSBCode, UINT, CScrollBar*)
{
    const int d = ScrollBy(m_horzScrollBar, nSBCode);
    const CPoint2 by = m_viewport.DeviceSizeToWorld(d, 0);
    m_viewport.Pan(by.x, by.y);
    Invalidate(FALSE);
}

void XControllableZoomScrollView::OnVScroll(UINT nSBCode, UINT, CScrollBar*)
{
    const int d = ScrollBy(m_vertScrollBar, nSBCode);
    const CPoint2 by = m_viewport.DeviceSizeToWorld(0, -d);
    m_viewport.Pan(by.x, by.y);
    Invalidate(FALSE);
}

CRect XControllableZoomScrollView::BandTo(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    CRect band(m_bandStartX, m_bandStartY, point.x, point.y);
    band.NormalizeRect();
    band.left = std::clamp<int>(band.left, client.left, client.right);
    band.right = std::clamp<int>(band.right, client.left, client.right);
    band.top = std::clamp<int>(band.top, client.top, client.bottom);
    band.bottom = std::clamp<int>(band.bottom, client.top, client.bottom);
    return band;
}

void XControllableZoomScrollView::SetZoomBand(const CRect& band)
{
    if (!m_zoomBand.IsRectEmpty())
    {
        CRect old = m_zoomBand;
        old.InflateRect(1, 1);
        InvalidateRect(&old, TRUE);
    }
    m_zoomBand = band;
    if (!m_zoomBand.IsRectEmpty())
    {
        // The dotted outline reaches a pixel beyond the band.
        m_zoomBand.InflateRect(1, 1);
        InvalidateRect(&m_zoomBand, TRUE);
        m_zoomBand.DeflateRect(1, 1);
    }
}

void XControllableZoomScrollView::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bandStartX = point.x;
    m_bandStartY = point.y;
    m_bLButtonDown = true;
    if (m_bZoomWindowMode)
    {
        SetZoomBand(CRect(point, point));
        SetCapture();
        return;
    }
    RenderView<CView, I2DRenderer>::OnLButtonDown(nFlags, point);
}

void XControllableZoomScrollView::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_bLButtonDown = false;
    if (m_bZoomWindowMode)
    {
        ZoomToBand(nFlags, point);
        return;
    }
    RenderView<CView, I2DRenderer>::OnLButtonUp(nFlags, point);
}

void XControllableZoomScrollView::ZoomToBand(UINT nFlags, CPoint point)
{
    m_bZoomWindowMode = false;
    SetZoomBand(CRect());
    if (GetCapture() == this)
        ::ReleaseCapture();

    const CRect band = BandTo(point);
    m_viewport.ZoomToDeviceRect(band.left, band.top, band.right, band.bottom);

    // However small the band, the window keeps a usable size, growing about
    // its centre in its own proportions.
    const double minimum = (nFlags & MK_SHIFT) ? kMinimumWindowShift : kMinimumWindow;
    CRegion2& window = m_viewport.m_worldWindow;
    const double w = WidthOf(window.x);
    const double h = WidthOf(window.y);
    if (w > 0.0 && h > 0.0 && std::min(w, h) < minimum)
    {
        if (h > w)
        {
            Grow(window.x, minimum - w);
            Grow(window.y, (minimum - w) * h / w);
        }
        else
        {
            Grow(window.y, minimum - h);
            Grow(window.x, (minimum - h) * w / h);
        }
        m_viewport.ClampToExtents();
    }

    OnViewportChanged();
    UpdateScrollBars();
    Invalidate(FALSE);
}

void XControllableZoomScrollView::OnMButtonDown(UINT, CPoint point)
{
    SetCapture();
    m_panAnchor = m_viewport.DeviceToWorld(point);
    m_bPanning = true;
}

void XControllableZoomScrollView::OnMButtonUp(UINT, CPoint)
{
    if (GetCapture() == this)
        ::ReleaseCapture();
    m_bPanning = false;
}

void XControllableZoomScrollView::OnMouseMove(UINT nFlags, CPoint point)
{
    m_lastMoveX = point.x;
    m_lastMoveY = point.y;
    if (m_bLButtonDown && m_bZoomWindowMode)
    {
        SetZoomBand(BandTo(point));
        return;
    }
    if (m_bPanning)
    {
        // The grabbed world point follows the mouse.
        const CPoint2 now = m_viewport.DeviceToWorld(point);
        m_viewport.Pan(m_panAnchor.x - now.x, m_panAnchor.y - now.y);
        UpdateScrollBars();
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return;
    }
    RenderView<CView, I2DRenderer>::OnMouseMove(nFlags, point);
}

BOOL XControllableZoomScrollView::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    const CPoint mouse(m_lastMoveX, m_lastMoveY);
    const CPoint2 anchor = m_viewport.DeviceToWorld(mouse);
    int d = zDelta;
    const int magnitude = std::abs(d);
    // A wheel that reports finer steps than the usual one zooms by them.
    if (magnitude > 0 && magnitude < m_wheelStep)
        m_wheelStep = magnitude;
    const double limit = (nFlags & MK_SHIFT) ? kWheelZoomLimitShift : kWheelZoomLimit;
    while (d != 0)
    {
        double factor = kWheelZoomFactor;
        if (d < 0)
        {
            d += m_wheelStep;
            factor = 1.0 / kWheelZoomFactor;
        }
        if (d > 0)
            d -= m_wheelStep;
        const double zoom = std::min(m_viewport.GetZoomPercent() * factor, limit);
        (void)SetZoom(static_cast<int>(zoom + 1e-9), false);
        // The point under the mouse stays there.
        const CPoint2 now = m_viewport.DeviceToWorld(mouse);
        m_viewport.Pan(anchor.x - now.x, anchor.y - now.y);
        UpdateScrollBars();
        if (std::abs(d) < m_wheelStep)
            d = 0;
    }
    return TRUE;
}

void XControllableZoomScrollView::OnKillFocus(CWnd* pNewWnd)
{
    if (m_bLButtonDown && m_bZoomWindowMode)
    {
        SetZoomBand(CRect());
        if (GetCapture() == this)
            ::ReleaseCapture();
    }
    m_bZoomWindowMode = false;
    m_bLButtonDown = false;
    RenderView<CView, I2DRenderer>::OnKillFocus(pNewWnd);
}

void XControllableZoomScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    RenderView<CView, I2DRenderer>::OnPrepareDC(pDC, pInfo);
    pDC->SetMapMode(MM_TEXT);
}

void XControllableZoomScrollView::OnInitialUpdate()
{
    RenderView<CView, I2DRenderer>::OnInitialUpdate();
    m_bandStartX = 0;
    m_bandStartY = 0;
    m_bLButtonDown = false;
    m_bPanning = false;
    m_viewport.SetExtents(GetWorldLimits());
}

void XControllableZoomScrollView::OnSpaceMouseMotion(long tx, long ty, long tz, long, long, long)
{
    const CPoint2 by =
        m_viewport.DeviceSizeToWorld(static_cast<int>(tx / 3), static_cast<int>(tz / 3));
    m_viewport.Pan(by.x, by.y);
    // A hard push would make the factor negative: the whole drawing then.
    const double zoom = std::clamp(
        m_viewport.GetZoomPercent() * (1.0 - static_cast<double>(ty) * 0.003), 100.0, 1000000.0);
    m_viewport.SetZoomPercent(zoom);
    OnViewportChanged();
    UpdateScrollBars();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void XControllableZoomScrollView::OnSpaceMouseButton()
{
    ZoomAll();
}

void XControllableZoomScrollView::PrepareDraw(I2DRenderer& renderer)
{
    renderer.SetWorldWindow(m_viewport.m_worldWindow);
}

void XControllableZoomScrollView::DrawOverlay(I2DRenderer& renderer)
{
    if (m_pController != nullptr)
        m_pController->Draw2D(renderer);
    if (!m_zoomBand.IsRectEmpty())
    {
        const int oldStyle = renderer.SetLineStyle(LineStyle::Dot);
        const int oldWidth = renderer.SetLineWidth(1);
        const COLORREF oldPen = renderer.SetPenColor(RGB(0, 0, 0));
        const CRegion2 box = m_viewport.DeviceRectToWorld(m_zoomBand);
        renderer.FillRect(CPoint2(box.x.smallest, box.y.largest),
                          CPoint2(box.x.largest, box.y.smallest), FillStyle::Hollow);
        renderer.SetPenColor(oldPen);
        renderer.SetLineWidth(oldWidth);
        renderer.SetLineStyle(oldStyle);
    }
    // The frame may have covered the bars.
    if (m_horzScrollBar.GetSafeHwnd() != nullptr)
        m_horzScrollBar.RedrawWindow();
    if (m_vertScrollBar.GetSafeHwnd() != nullptr)
        m_vertScrollBar.RedrawWindow();
}

void XControllableZoomScrollView::ZoomAll()
{
    m_bZoomWindowMode = false;
    m_viewport.SetExtents(GetWorldLimits());
    UpdateScrollBars();
    Invalidate(FALSE);
}

bool XControllableZoomScrollView::ToggleZoomWindowMode()
{
    m_bZoomWindowMode = !m_bZoomWindowMode;
    return m_bZoomWindowMode;
}

int XControllableZoomScrollView::SetZoom(int percent, bool bUpdateScrollBars)
{
    const int reached = static_cast<int>(std::lround(m_viewport.SetZoomPercent(percent)));
    if (bUpdateScrollBars)
        UpdateScrollBars();
    Invalidate(FALSE);
    return reached;
}

bool XControllableZoomScrollView::IsCursorInside()
{
    POINT screen{};
    if (!::GetCursorPos(&screen))
        return false;
    CPoint point(screen);
    ScreenToClient(&point);
    CRect client;
    GetClientRect(&client);
    return client.PtInRect(point) && ::WindowFromPoint(screen) == m_hWnd;
}

void XControllableZoomScrollView::ConvertLength(int direction, int& deviceLength,
                                                double& worldLength)
{
    if (direction == ConvertDirection::DeviceToWorld)
        worldLength = m_viewport.DeviceLengthToWorld(deviceLength);
    else if (direction == ConvertDirection::WorldToDevice)
        deviceLength = static_cast<int>(m_viewport.WorldLengthToDevice(worldLength) + 0.5 + 1e-9);
}

void XControllableZoomScrollView::ConvertPoint(int direction, CPoint& devicePoint,
                                               CPoint2& worldPoint)
{
    if (direction == ConvertDirection::DeviceToWorld)
        worldPoint = m_viewport.DeviceToWorld(devicePoint);
    else if (direction == ConvertDirection::WorldToDevice)
        devicePoint = m_viewport.WorldToDevice(worldPoint);
}

void XControllableZoomScrollView::ConvertRect(int direction, CRect& deviceRect, CRegion2& worldBox)
{
    if (direction == ConvertDirection::DeviceToWorld)
        worldBox = m_viewport.DeviceRectToWorld(deviceRect);
    else if (direction == ConvertDirection::WorldToDevice)
        deviceRect = m_viewport.WorldRectToDevice(worldBox);
}
