#pragma once
// CMenuBar: the main window's menu, shown as a flat tool bar in the frame's
// rebar with one text button per top-level item of a menu. A click on a
// button, or Alt with the mnemonic of its text, opens the item's pop-up
// under it; while one is open Left and Right move to the neighbouring menus
// (Right opens a submenu where the highlighted item has one), a move of the
// mouse onto another button opens that one, and a click on the open menu's
// own button closes it. Pressing and releasing Alt alone puts the bar in
// button mode: the first title is highlighted, Left and Right move the
// highlight, Space, Up, Down or a mnemonic open a menu, and Escape, Alt or a
// click elsewhere leave it.
//
// The frame feeds the bar its messages first (TranslateFrameMessage from its
// PreTranslateMessage); the bar watches the frame's menu selection through a
// hook on the frame. The pop-ups belong to the frame, which updates their
// items when they open and receives the command chosen.

#include "app/FlatToolBar.h"
#include "app/SubclassWnd.h"
#include "framework/Array.h"
#include "framework/Handles.h"

#include <windows.h>

class CMenuBar;

// The menu bar's hook on its frame: a new menu font when the system's
// colours and metrics change, and the item highlighted in the open pop-up.
class CMenuBarFrameHook : public CSubclassWnd
{
public:
    explicit CMenuBarFrameHook(CMenuBar& menuBar) noexcept : m_menuBar(menuBar) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CMenuBar& m_menuBar;
};

class CMenuBar : public CFlatToolBar
{
    DECLARE_DYNAMIC(CMenuBar)

public:
    // The bar's modes (m_nMode).
    enum Mode : int
    {
        modeNone = 0,
        // The keyboard is on the bar: a title is highlighted, no pop-up.
        modeButton = 1,
        // A pop-up is open.
        modePopup = 2
    };

    CMenuBar();
    ~CMenuBar() override;

    // Shows the menu resource nIDResource, which the bar owns from then on.
    // Answers the menu shown before when it was the caller's (SetMenu), null
    // when the bar had loaded it itself (it is destroyed) or when the
    // resource cannot be loaded (the bar keeps its menu then).
    HMENU LoadMenu(UINT nIDResource);
    // Shows hMenu, which stays the caller's and must outlive its use here.
    // Answers the menu shown before, as LoadMenu does.
    HMENU SetMenu(HMENU hMenu);
    [[nodiscard]] HMENU GetMenu() const noexcept { return m_hMenu; }

    // Every message of the frame's thread before it is dispatched (the
    // frame's PreTranslateMessage); TRUE when the bar took it.
    BOOL TranslateFrameMessage(MSG* pMsg);

    // The frame highlighted an item of a pop-up: hMenu the pop-up, nFlags
    // the item's MF_* flags (as WM_MENUSELECT brings them).
    void OnMenuSelect(HMENU hMenu, UINT nItemID, UINT nFlags);

    // Opens the pop-up of button iButton and tracks it, and the ones the
    // user moves on to, until the last one closes.
    void TrackPopup(int iButton);

    [[nodiscard]] int GetMode() const noexcept { return m_nMode; }
    // The button whose pop-up is open, or that is highlighted in button
    // mode; -1 for none.
    [[nodiscard]] int GetTrackingButton() const noexcept { return m_iPopupTracking; }

    void SetBarStyle(DWORD dwStyle) override;
    // Every title stands for an item of the menu and is always enabled.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    // A Windows menu found on the frame is taken off it.
    BOOL m_bAutoRemoveFrameMenu = TRUE;

protected:
    friend class CMenuBarFrameHook;

    [[nodiscard]] const CMessageMap* GetMessageMap() const override;
    [[nodiscard]] const CCommandMap* GetCommandMap() const override;
    // The frame's messages the bar hears through its hook on the frame.
    [[nodiscard]] static const CMessageMap* GetFrameMessageMap();

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnRemoveFrameMenu(WPARAM wParam, LPARAM lParam);
    // The titles are no commands: no tips and no help text for them.
    void OnTitleToolTip(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL OnTitleHotItemChange(NMHDR* pNMHDR, LRESULT* pResult);
    void OnUpdateTitle(CCmdUI* pCmdUI);
    // WM_MENUSELECT of the frame, as the message brings it.
    void OnFrameMenuSelect(UINT nItemID, UINT nFlags, HMENU hMenu);

    // A message inside the open pop-up's loop; TRUE swallows it.
    BOOL TrackMenuMessage(MSG* pMsg);
    // The frame the pop-ups belong to.
    [[nodiscard]] CWnd* GetOwnerFrame() const;
    // The button under the point (client coordinates), or -1.
    [[nodiscard]] int ButtonFromPoint(CPoint point) const;
    void SetTrackingState(int nMode, int iButton);
    // Closes the open pop-up; iNewPopup's opens next (-1: none). Nothing
    // happens for the open pop-up's own button.
    void CancelPopupFor(int iNewPopup);
    // The system's menu font, made again when the system metrics changed.
    void UpdateMenuFont();

    CMenuBarFrameHook m_frameHook{*this};
    // The texts in the control's string pool, at their pool index.
    CStringArray m_strings;
    HMENU m_hMenu = nullptr;
    // The menu LoadMenu loaded.
    kst::UniqueMenu m_loadedMenu;
    int m_nMode = modeNone;
    int m_iPopupTracking = -1;
    int m_iNewPopup = -1;
    HMENU m_hMenuTracking = nullptr;
    BOOL m_bProcessRightArrow = FALSE;
    BOOL m_bProcessLeftArrow = FALSE;
    BOOL m_bEscapeWasPressed = FALSE;
    // Alt is down and no other key was pressed with it.
    BOOL m_bAltAlone = FALSE;
    // Where the mouse was last seen, on the screen.
    CPoint m_ptMouse{-1, -1};

private:
    // Puts the menu on the bar; answers the one shown before.
    HMENU ReplaceMenu(HMENU hMenu);

    // The thread's message filter while a pop-up is tracked.
    static LRESULT CALLBACK MenuInputFilter(int nCode, WPARAM wParam, LPARAM lParam);
};
