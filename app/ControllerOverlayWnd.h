#pragma once
// CControllerOverlayWnd: a transparent child window over a 3D view, on
// which the view's current controller can draw 2D feedback with GDI above
// the 3D picture. It paints nothing unless the view has a controller, and
// never erases, so the picture shows through.

#include "framework/Controls.h"

#include <windows.h>

class CGraphicsView;

class CControllerOverlayWnd : public CStatic
{
public:
    // The view that owns the overlay (not owned).
    explicit CControllerOverlayWnd(CGraphicsView* pView) noexcept;

    // The static control, made transparent.
    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID = 0xffff) override;

    [[nodiscard]] CGraphicsView* GetView() const noexcept { return m_pView; }

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint();

private:
    CGraphicsView* m_pView;
};
