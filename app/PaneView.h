#pragma once
// CPaneView: a form view of the main window's client area that hosts at most
// one child window (a main view or a side menu) besides its own controls.
// The child fills the pane unless the pane's Layout places it; Layout runs
// once the pane has been laid out by its first initial update, and then
// after every size change and every change of child.
//
// Clicking a pane activates it without making it the frame's active view:
// commands keep going to the main view the user last worked in.
//
// A pane whose controls need more room than it has sets that room as its
// scroll size: scroll bars then show while the pane is smaller, and its
// controls scroll with them.

#include "framework/FormView.h"

#include <windows.h>

class CPaneView : public CFormView
{
    DECLARE_DYNAMIC(CPaneView)

public:
    // Shows pChild in the pane: the child shown so far is hidden and handed
    // back to the main frame, the new one moves into the pane and is shown.
    // Nothing happens when pChild is the pane's child already.
    void SetChild(CWnd* pChild);
    [[nodiscard]] CWnd* GetChild() const noexcept { return m_pChild; }
    // Shows the child again where something else hid it.
    void ShowChild();

    // Arranges the pane's controls and its child; the base arranges nothing.
    virtual void Layout() {}

    [[nodiscard]] bool IsLaidOut() const noexcept { return m_bLaidOut; }

    // The room the pane's controls take; empty (the start) for no scrolling.
    void SetScrollSizes(CSize total);
    [[nodiscard]] CSize GetTotalSize() const noexcept { return m_totalSize; }
    // How far the contents are scrolled: Layout places controls this much
    // up and to the left.
    [[nodiscard]] CPoint GetScrollPosition() const noexcept { return m_scrollPos; }

protected:
    explicit CPaneView(UINT nIDTemplate) noexcept;

    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    // The child takes the new client size, then the layout runs.
    void OnSize(UINT nType, int cx, int cy);
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

    // The first layout: from now on the pane lays itself out.
    void LayOutFirstTime();

    // The scroll bars for the scroll size and the client size; contents
    // scrolled beyond what is left to see come back.
    void UpdateScrollBars();
    // Scrolls the contents to the position along one bar (SB_HORZ, SB_VERT).
    void ScrollTo(int nBar, int nPos);
    void OnScroll(int nBar, UINT nSBCode);

    // Not owned: the child is a window of the frame.
    CWnd* m_pChild = nullptr;
    bool m_bLaidOut = false;
    CSize m_totalSize{0, 0};
    CPoint m_scrollPos{0, 0};
    // Showing or hiding a bar resizes the pane, which updates the bars.
    bool m_bUpdatingBars = false;
};
