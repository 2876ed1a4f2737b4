#pragma once
// CCmdUI: one user-interface item (menu item, tool-bar button, status-bar
// pane) that stands for a command, handed to the command's update handler so
// that the handler can enable, check or label it. The base records only what
// routing needs; each kind of item derives its own CCmdUI that also changes
// the item on screen.

#include <windows.h>

class CCmdTarget;

class CCmdUI
{
public:
    CCmdUI() noexcept = default;
    CCmdUI(const CCmdUI&) = delete;
    CCmdUI& operator=(const CCmdUI&) = delete;
    virtual ~CCmdUI() = default;

    // Derived versions change their item and call the base, which notes that
    // a handler has decided the item's state.
    virtual void Enable(BOOL bOn = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int nCheck = 1);
    // A radio item shows its check as a dot; items without one show a check.
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);

    // Called by an update handler that wants the targets after its own to
    // decide as well.
    void ContinueRouting() noexcept { m_bContinueRouting = TRUE; }

    // Asks pTarget (and whatever it routes to) to update this item. With
    // bDisableIfNoHandler an item that no update handler enabled or disabled
    // is enabled exactly when some target handles the command itself, so a
    // command nobody can run never looks available. TRUE when an update
    // handler ran.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler);

    UINT m_nID = 0;
    // Set by Enable; DoUpdate clears it before asking the handlers.
    BOOL m_bEnableChanged = FALSE;
    // Set by ContinueRouting; the target clears it before calling a handler.
    BOOL m_bContinueRouting = FALSE;
};
