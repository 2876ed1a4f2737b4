#pragma once
// IDragRectController<TBase>: a controller (TBase is CController or one of
// its subclasses) that tracks a rubber band while the left button is held.
// The press captures the mouse for the view's window, the band follows the
// mouse inside the client area and is drawn dotted over the picture, and the
// release drops it. A right press, focus loss, cancelling or deactivation
// abandon the gesture. A derived controller gives the band its meaning in its
// own release handler; KeepTracking lets a gesture continue past one release.
//
// Every operation is ignored while the bridge has no window.

#include "app/Controller.h"
#include "app/ControllerViewBridge.h"
#include "foundation/Region.h"
#include "framework/Types.h"
#include "framework/Wnd.h"
#include "render/I2DRenderer.h"

#include <windows.h>

#include <algorithm>

template <class TBase>
class IDragRectController : public TBase
{
public:
    IDragRectController() = default;
    ~IDragRectController() override = default;

    // Drops the band and the capture and returns to idle.
    void Cancel() override;
    void Deactivate() override { Cancel(); }
    // The band, dotted black on a transparent background.
    void Draw2D(I2DRenderer& renderer) override;
    void OnLButtonDown(UINT nFlags, int x, int y) override;
    // Drops the band; the capture goes unless KeepTracking asked for one
    // more release.
    void OnLButtonUp(UINT nFlags, int x, int y) override;
    void OnRButtonDown(UINT nFlags, int x, int y) override;
    void OnMouseMove(UINT nFlags, int x, int y) override;
    void OnKillFocus(CWnd* pNewWnd) override;

    // Replaces the band (client pixels; empty for none), repainting the
    // areas of the old and the new one.
    virtual void SetDragRect(const RECT& rect);
    // The gesture in progress goes on past the next release and ends at the
    // one after.
    virtual void KeepTracking() { m_nKeepTracking = 1; }

    [[nodiscard]] const CRect& GetDragRect() const noexcept { return m_rcDrag; }
    [[nodiscard]] bool IsDragging() const noexcept { return m_bDragging; }

protected:
    // The bridge's window while it exists, else null.
    [[nodiscard]] HWND ViewWindow() const noexcept;
    // The band from the press to the point, normalised and clamped to the
    // client area.
    [[nodiscard]] CRect BandTo(HWND hWnd, int x, int y) const noexcept;
    void ReleaseViewCapture(HWND hWnd) const noexcept;
    // The dotted outline reaches a pixel beyond the band.
    static void InvalidateAround(HWND hWnd, const CRect& rect) noexcept;

    // Client position of the last left press.
    CPoint m_ptDown;
    bool m_bDragging = false;
    CRect m_rcDrag;
    // 0 normal; 1 the next release keeps tracking; 2 that release happened
    // and the next one ends the gesture.
    int m_nKeepTracking = 0;
};

template <class TBase>
HWND IDragRectController<TBase>::ViewWindow() const noexcept
{
    if (this->m_pBridge == nullptr)
        return nullptr;
    CWnd* pWnd = this->m_pBridge->GetBridgeWindow();
    HWND hWnd = pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr;
    return hWnd != nullptr && ::IsWindow(hWnd) ? hWnd : nullptr;
}

template <class TBase>
CRect IDragRectController<TBase>::BandTo(HWND hWnd, int x, int y) const noexcept
{
    CRect client;
    ::GetClientRect(hWnd, &client);
    CRect band(m_ptDown.x, m_ptDown.y, x, y);
    band.NormalizeRect();
    band.left = std::clamp<LONG>(band.left, client.left, client.right);
    band.right = std::clamp<LONG>(band.right, client.left, client.right);
    band.top = std::clamp<LONG>(band.top, client.top, client.bottom);
    band.bottom = std::clamp<LONG>(band.bottom, client.top, client.bottom);
    return band;
}

template <class TBase>
void IDragRectController<TBase>::ReleaseViewCapture(HWND hWnd) const noexcept
{
    // Another window's capture is not ours to end.
    if (::GetCapture() == hWnd)
        ::ReleaseCapture();
}

template <class TBase>
void IDragRectController<TBase>::InvalidateAround(HWND hWnd, const CRect& rect) noexcept
{
    CRect area = rect;
    area.InflateRect(1, 1);
    ::InvalidateRect(hWnd, &area, TRUE);
}

template <class TBase>
void IDragRectController<TBase>::SetDragRect(const RECT& rect)
{
    HWND hWnd = ViewWindow();
    if (hWnd == nullptr)
        return;
    if (!m_rcDrag.IsRectEmpty())
        InvalidateAround(hWnd, m_rcDrag);
    m_rcDrag = rect;
    if (!m_rcDrag.IsRectEmpty())
        InvalidateAround(hWnd, m_rcDrag);
}

template <class TBase>
void IDragRectController<TBase>::Cancel()
{
    HWND hWnd = ViewWindow();
    if (hWnd == nullptr)
        return;
    SetDragRect(CRect());
    ReleaseViewCapture(hWnd);
    m_nKeepTracking = 0;
    m_bDragging = false;
}

template <class TBase>
void IDragRectController<TBase>::Draw2D(I2DRenderer& renderer)
{
    if (ViewWindow() == nullptr || m_rcDrag.IsRectEmpty())
        return;
    const int oldStyle = renderer.SetLineStyle(LineStyle::Dot);
    const COLORREF oldPen = renderer.SetPenColor(RGB(0, 0, 0));
    const int oldMode = renderer.SetBkMode(TRANSPARENT);
    CRect device = m_rcDrag;
    CRegion2 box;
    this->m_pBridge->ConvertRect(ConvertDirection::DeviceToWorld, device, box);
    // A window without a world mapping leaves the box empty: nothing to
    // outline then.
    if (!box.IsEmpty())
        renderer.FillRect(CPoint2(box.x.smallest, box.y.largest),
                          CPoint2(box.x.largest, box.y.smallest), FillStyle::Hollow);
    renderer.SetLineStyle(oldStyle);
    renderer.SetPenColor(oldPen);
    renderer.SetBkMode(oldMode);
}

template <class TBase>
void IDragRectController<TBase>::OnLButtonDown(UINT, int x, int y)
{
    HWND hWnd = ViewWindow();
    if (hWnd == nullptr)
        return;
    m_ptDown = CPoint(x, y);
    m_bDragging = true;
    SetDragRect(CRect(x, y, x, y));
    ::SetCapture(hWnd);
}

template <class TBase>
void IDragRectController<TBase>::OnLButtonUp(UINT, int, int)
{
    HWND hWnd = ViewWindow();
    if (hWnd == nullptr)
        return;
    SetDragRect(CRect());
    if ((m_bDragging && m_nKeepTracking == 0) || m_nKeepTracking == 2)
        ReleaseViewCapture(hWnd);
    m_nKeepTracking = m_nKeepTracking == 1 ? 2 : 0;
    m_bDragging = false;
}

template <class TBase>
void IDragRectController<TBase>::OnRButtonDown(UINT, int, int)
{
    if (ViewWindow() != nullptr)
        Cancel();
}

template <class TBase>
void IDragRectController<TBase>::OnMouseMove(UINT, int x, int y)
{
    HWND hWnd = ViewWindow();
    if (hWnd == nullptr || (!m_bDragging && m_nKeepTracking == 0))
        return;
    SetDragRect(BandTo(hWnd, x, y));
}

template <class TBase>
void IDragRectController<TBase>::OnKillFocus(CWnd*)
{
    Cancel();
}
