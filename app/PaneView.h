#pragma once
// CPaneView: a form view of the main window's client area that hosts at most
// one child window (a main view or a side menu) besides its own controls.
// The child fills the pane unless the pane's Layout places it; Layout runs
// once the pane has been laid out by its first initial update, and then
// after every size change and every change of child.
//
// Clicking a pane activates it without making it the frame's active view:
// commands keep going to the main view the user last worked in.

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

protected:
    explicit CPaneView(UINT nIDTemplate) noexcept;

    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    // The child takes the new client size, then the layout runs.
    void OnSize(UINT nType, int cx, int cy);
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);

    // The first layout: from now on the pane lays itself out.
    void LayOutFirstTime();

    // Not owned: the child is a window of the frame.
    CWnd* m_pChild = nullptr;
    bool m_bLaidOut = false;
};
