/*
 * Wraps Win32 menu handles and decides who destroys them. Menus that are created, loaded or
 * attached all pass through Attach, which first disposes of the previous one and then marks the
 * new one as owned. FromHandle and GetSubMenu make wrappers with m_bOwned false, cached by handle
 * per thread or per parent menu, so dropping a wrapper leaves the menu itself intact. The item
 * calls forward to Win32 on m_hMenu, and CMenuCmdUI updates a single item by its position.
 */
#include "framework/Menu.h"

#include "framework/PerThread.h"
#include "framework/ResourceHandle.h"
#include "framework/Wnd.h"

#include <unordered_map>
#include <utility>

namespace
{

// The temporary objects of the calling thread.
struct TemporaryMenus
{
    std::unordered_map<HMENU, std::unique_ptr<CMenu>> menus;
};

using TemporaryMenuData = kst::detail::PerThread<TemporaryMenus>;

} // namespace

CMenu::~CMenu()
{
    DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (hMenu == nullptr)
        return nullptr;
    // operator[] adds an empty slot for a new handle, filled below; later calls with that handle
    // return the same object until DeleteTempMap runs.
    auto& slot = TemporaryMenuData::Get().menus[hMenu];
    if (!slot)
    {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = hMenu;
        slot->m_bOwned = false;
    }
    return slot.get();
}

void CMenu::DeleteTempMap()
{
    // A null result means there is nothing to clear for this thread.
    if (TemporaryMenus* pTemporaries = TemporaryMenuData::Find())
        pTemporaries->menus.clear();
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return LoadMenu(MAKEINTRESOURCEA(nIDResource));
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    return Attach(::LoadMenuA(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CMenu::LoadMenuIndirect(const void* lpMenuTemplate)
{
    return Attach(::LoadMenuIndirectA(lpMenuTemplate));
}

// Pointers from GetSubMenu become invalid here, even when the menu is not owned. Returns FALSE
// when no menu is held, and TRUE without destroying anything when the menu belongs to someone
// else.
BOOL CMenu::DestroyMenu()
{
    m_subMenus.clear();
    if (m_hMenu == nullptr)
        return FALSE;
    const HMENU hMenu = std::exchange(m_hMenu, nullptr);
    const bool owned = std::exchange(m_bOwned, true);
    return owned ? ::DestroyMenu(hMenu) : TRUE;
}

// The old menu goes even when hMenu is null, so a failed load or create leaves this object empty.
// hMenu must not be the handle already held, as that one is destroyed first.
BOOL CMenu::Attach(HMENU hMenu)
{
    DestroyMenu();
    if (hMenu == nullptr)
        return FALSE;
    m_hMenu = hMenu;
    m_bOwned = true;
    return TRUE;
}

// The caller becomes responsible for the returned handle; the sub-menu wrappers are dropped here.
HMENU CMenu::Detach()
{
    m_subMenus.clear();
    m_bOwned = true;
    return std::exchange(m_hMenu, nullptr);
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    const HMENU hSubMenu = ::GetSubMenu(m_hMenu, nPos);
    if (hSubMenu == nullptr)
        return nullptr;
    // Repeated calls for one pop-up return the same wrapper, which lasts until this menu is
    // destroyed, detached or replaced. The map is mutable so that this const method can fill it.
    auto& slot = m_subMenus[hSubMenu];
    if (!slot)
    {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = hSubMenu;
        slot->m_bOwned = false;
    }
    return slot.get();
}

UINT CMenu::GetMenuItemCount() const
{
    // Win32 reports failure as -1, which arrives here as the largest UINT.
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    return ::GetMenuItemID(m_hMenu, nPos);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    return ::GetMenuState(m_hMenu, nID, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // The first call only measures: a label "Open" gives 4, so the buffer gets 5 bytes to hold the
    // terminating null.
    const int nLength = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
    LPSTR buffer = rString.GetBuffer(nLength + 1);
    const int nRead = ::GetMenuStringA(m_hMenu, nIDItem, buffer, nLength + 1, nFlags);
    rString.ReleaseBuffer(nRead);
    return nRead;
}

BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) const
{
    return ::GetMenuItemInfoA(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

// A pop-up taken out this way stays alive and can be reused, whereas DeleteMenu destroys it along
// with the item.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    // A missing item gives -1 from Win32, so the result is the largest UINT rather than a previous
    // state.
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}

BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos)
{
    return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos);
}

// With TPM_RETURNCMD the BOOL carries a command id, with 0 when nothing was chosen, so compare it
// with ids and not with TRUE.
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0,
                            pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr, lpRect);
}

CMenuCmdUI::CMenuCmdUI(HMENU hMenu, UINT nIndex) noexcept : m_hMenu(hMenu), m_nIndex(nIndex)
{
    m_nID = ::GetMenuItemID(hMenu, static_cast<int>(nIndex));
}

// MF_BYPOSITION makes m_nIndex a position; without it Win32 would read the number as a command id.
void CMenuCmdUI::Enable(BOOL bOn)
{
    ::EnableMenuItem(m_hMenu, m_nIndex,
                     MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    CCmdUI::Enable(bOn);
}

// Any nonzero nCheck gives the same plain tick, so 1 and 2 look alike.
void CMenuCmdUI::SetCheck(int nCheck)
{
    ::CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck != 0 ? MF_CHECKED : MF_UNCHECKED));
}

void CMenuCmdUI::SetRadio(BOOL bOn)
{
    // A range of one item sets the bullet without clearing its neighbours. Clearing needs
    // CheckMenuItem, because CheckMenuRadioItem always checks an item.
    if (bOn)
        ::CheckMenuRadioItem(m_hMenu, m_nIndex, m_nIndex, m_nIndex, MF_BYPOSITION);
    else
        ::CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | MF_UNCHECKED);
}

// ModifyMenuA replaces the item's flags along with its text, so the current ones are read first
// and passed back in.
void CMenuCmdUI::SetText(LPCTSTR lpszText)
{
    // The label changes; the item keeps its state.
    const UINT nState = ::GetMenuState(m_hMenu, m_nIndex, MF_BYPOSITION) &
                        (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK);
    ::ModifyMenuA(m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | nState, m_nID, lpszText);
}
