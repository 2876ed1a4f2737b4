#pragma once
// CMenu: a menu, owned: the menu is destroyed with the object unless it was
// detached (or belongs to a window, which destroys its own menu). Objects
// from FromHandle and GetSubMenu do not own their menu: FromHandle's are
// temporary (deleted when the thread is next idle), GetSubMenu's live as
// long as the menu they came from.

#include "framework/CmdUI.h"
#include "framework/String.h"

#include <windows.h>

#include <map>
#include <memory>

class CWnd;

class CMenu
{
public:
    CMenu() noexcept = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    virtual ~CMenu();

    [[nodiscard]] HMENU GetSafeHmenu() const noexcept { return m_hMenu; }
    operator HMENU() const noexcept { return m_hMenu; }

    [[nodiscard]] static CMenu* FromHandle(HMENU hMenu);
    static void DeleteTempMap();

    // Each replaces (and destroys) the menu held before; FALSE on failure.
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // From the resource module (AfxGetResourceHandle).
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenu(LPCTSTR lpszResourceName);
    BOOL LoadMenuIndirect(const void* lpMenuTemplate);
    BOOL DestroyMenu();
    // Takes ownership of hMenu.
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    // The pop-up at nPos; null when that item has none.
    [[nodiscard]] CMenu* GetSubMenu(int nPos) const;
    [[nodiscard]] UINT GetMenuItemCount() const;
    // The command id at nPos; 0 for a separator, -1 for a pop-up.
    [[nodiscard]] UINT GetMenuItemID(int nPos) const;
    [[nodiscard]] UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    BOOL GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE) const;

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0,
                    LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0,
                    LPCTSTR lpszNewItem = nullptr);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);
    // Shows the menu at (x, y) on the screen; with TPM_RETURNCMD answers the
    // command chosen instead of sending it to pWnd.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

    HMENU m_hMenu = nullptr;

private:
    bool m_bOwned = true;
    // The wrappers GetSubMenu handed out, one per pop-up handle.
    mutable std::map<HMENU, std::unique_ptr<CMenu>> m_subMenus;
};

// A menu item as a user-interface item: enabling greys it, checks tick it,
// text replaces its label.
class CMenuCmdUI : public CCmdUI
{
public:
    // The item at nIndex of hMenu; m_nID is its command.
    CMenuCmdUI(HMENU hMenu, UINT nIndex) noexcept;

    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetRadio(BOOL bOn = TRUE) override;
    void SetText(LPCTSTR lpszText) override;

    HMENU m_hMenu;
    UINT m_nIndex;
};
