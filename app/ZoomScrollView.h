#pragma once
// XControllableZoomScrollView: the 2D view with a world-to-device viewport,
// scroll bars of its own, zoom and pan. The wheel zooms about the point
// under the mouse, the middle button drags the drawing, a band drawn with
// the left button in zoom-window mode becomes the visible window, and the
// 3D mouse pans and zooms. Everything else the mouse and keyboard do goes to
// the current controller, which sees the view's world through the bridge's
// conversions.
//
// Zoom percentages are the viewport's: 100 shows the whole drawing.

#include "app/RenderView.h"
#include "foundation/Point2.h"
#include "foundation/Region.h"
#include "framework/Controls.h"
#include "framework/Types.h"
#include "render/I2DRenderer.h"
#include "render2d/Viewport2D.h"

#include <windows.h>

class CDC;
struct CPrintInfo;

class XControllableZoomScrollView : public RenderView<CView, I2DRenderer>
{
public:
    XControllableZoomScrollView();
    ~XControllableZoomScrollView() override;

    // The world rectangle the view can show: the extents of its drawing.
    [[nodiscard]] virtual CRegion2 GetWorldLimits() = 0;
    // Shows the whole drawing and ends zoom-window mode.
    virtual void ZoomAll();
    // Answers the new state.
    virtual bool ToggleZoomWindowMode();
    // Answers the zoom the viewport reached, rounded to a whole percentage.
    virtual int SetZoom(int percent, bool bUpdateScrollBars);
    // After the user moved or zoomed the visible window; the base does
    // nothing.
    virtual void OnViewportChanged() {}
    // The cursor is over this view's client area and no window covers it.
    [[nodiscard]] virtual bool IsCursorInside();

    // Between device pixels and the view's world (ConvertDirection).
    void ConvertLength(int direction, int& deviceLength, double& worldLength) override;
    void ConvertPoint(int direction, CPoint& devicePoint, CPoint2& worldPoint) override;
    void ConvertRect(int direction, CRect& deviceRect, CRegion2& worldBox) override;

    // Pans by a third of the sideways motion and zooms with the push/pull.
    void OnSpaceMouseMotion(long tx, long ty, long tz, long rx, long ry, long rz) override;
    void OnSpaceMouseButton() override;

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    // The render view's initial update, then the viewport is fitted to the
    // world limits.
    void OnInitialUpdate() override;
    void PrepareDraw(I2DRenderer& renderer) override;
    // The controller's feedback, then the zoom band.
    void DrawOverlay(I2DRenderer& renderer) override;

    // Fits the scroll bars to the visible window within the world limits:
    // each is shown only when the drawing does not fit that way, and the
    // device rectangle is what the bars leave of the client area.
    void UpdateScrollBars();

    [[nodiscard]] const C2DViewport& GetViewport() const noexcept { return m_viewport; }
    [[nodiscard]] bool IsZoomWindowMode() const noexcept { return m_bZoomWindowMode; }
    [[nodiscard]] const CRect& GetZoomBand() const noexcept { return m_zoomBand; }
    [[nodiscard]] int GetWheelStep() const noexcept { return m_wheelStep; }

    // Pixels between two line steps of the bars.
    static constexpr int kLineScroll = 10;
    // Each wheel step zooms by this factor.
    static constexpr double kWheelZoomFactor = 1.1;
    // The wheel zooms no further than these percentages (with Shift held:
    // the second).
    static constexpr int kWheelZoomLimit = 36000;
    static constexpr int kWheelZoomLimitShift = 3600000;
    // A window zoom shows at least this many world units on its smaller side
    // (with Shift held: the second).
    static constexpr double kMinimumWindow = 1.0;
    static constexpr double kMinimumWindowShift = 0.01;

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMButtonDown(UINT nFlags, CPoint point);
    void OnMButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnKillFocus(CWnd* pNewWnd);

    // Moves the bar as the scroll code asks, within its range; answers how
    // far it was asked to move in pixels, which may go beyond the range.
    int ScrollBy(CScrollBar& bar, UINT nSBCode);
    // The band is drawn during the next paint; the areas of the old and the
    // new band are repainted.
    void SetZoomBand(const CRect& band);
    // Makes the band from the press to the release the visible window.
    void ZoomToBand(UINT nFlags, CPoint point);
    // The band from the press to point, normalised and inside the client
    // area.
    [[nodiscard]] CRect BandTo(CPoint point) const;

    // Child windows of the view: ids 0 (horizontal) and 1 (vertical).
    CScrollBar m_horzScrollBar;
    CScrollBar m_vertScrollBar;
    // Client coordinates; empty when no band is shown.
    CRect m_zoomBand;
    bool m_bZoomWindowMode = false;
    bool m_bLButtonDown = false;
    int m_bandStartX = 0;
    int m_bandStartY = 0;
    C2DViewport m_viewport;
    // The client position of the latest mouse move: the anchor of wheel
    // zooming.
    int m_lastMoveX = 0;
    int m_lastMoveY = 0;
    // Wheel delta per zoom step; a finer wheel makes it smaller.
    int m_wheelStep = WHEEL_DELTA;
    // The middle button drags the drawing.
    bool m_bPanning = false;
    CPoint2 m_panAnchor;
};
