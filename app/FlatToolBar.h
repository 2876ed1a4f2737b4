#pragma once
// CFlatToolBar: a flat tool bar that lets a rebar draw it. In a rebar's band
// the rebar paints the background and the edges, so the bar keeps no borders
// of its own there and leaves erasing, its frame and its moves to the
// control. Elsewhere it is a control bar with drawn edges; as a flat bar has
// no background of its own, a move repaints what it uncovers.

#include "app/FixMFCToolBar.h"

#include <windows.h>

class CFlatToolBar : public CFixMFCToolBar
{
    DECLARE_DYNAMIC(CFlatToolBar)

public:
    CFlatToolBar() noexcept = default;
    ~CFlatToolBar() override = default;

    using CToolBar::Create;
    // Always flat, whatever dwCtrlStyle says.
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR) override;

    // Whether the bar sits in a rebar's band.
    [[nodiscard]] BOOL IsInReBar() const noexcept { return m_bInReBar; }

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    BOOL OnNcCreate(LPCREATESTRUCT lpcs);
    BOOL OnEraseBkgnd(CDC* pDC);
    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    void OnNcPaint();
    void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    void OnWindowPosChanged(WINDOWPOS* lpwndpos);

    // Set while the bar's parent is a rebar.
    BOOL m_bInReBar = FALSE;
    // The window rectangle before the present move, in the parent's client
    // coordinates.
    CRect m_rcOldWindow;

private:
    // Whether hWndParent is a rebar control.
    [[nodiscard]] static BOOL IsReBar(HWND hWndParent);
    // Repaints the parent and the siblings under the rectangle the bar
    // has left.
    void RepaintUncovered(const CRect& rcOld);
};
