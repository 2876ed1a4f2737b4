/*
 * Builds a new menu from the stored texts at each click and shows it with its top right corner at
 * the button's bottom right. The choice arrives at the owner window as a command, whose id
 * GetItemText turns back into the text.
 */
#include "catalog/PopupMenuButton.h"

#include "framework/Exception.h"
#include "framework/Handles.h"
#include "framework/WinThread.h"

IMPLEMENT_DYNAMIC(CPopupMenuButton, CButton)

const CMessageMap* CPopupMenuButton::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::ReflectCommand<&CPopupMenuButton::OnClicked>(BN_CLICKED),
    };
    static const CMessageMap map{CButton::GetMessageMap(), entries};
    return &map;
}

void CPopupMenuButton::AddItem(const CString& text)
{
    m_items.Add(text);
    ++m_itemCount;
}

CString CPopupMenuButton::GetItemText(UINT id) const
{
    // With 3 entries the ids 2000 to 2002 pass and 2003 throws.
    if (id < kFirstItemId || id >= kFirstItemId + static_cast<UINT>(m_itemCount))
        AfxThrowInvalidArgException();
    return m_items[static_cast<INT_PTR>(id - kFirstItemId)];
}

BOOL CPopupMenuButton::OnClicked()
{
    kst::UniqueMenu menu(::CreatePopupMenu());
    if (!menu)
        return FALSE;
    for (int i = 0; i < m_itemCount; ++i)
        ::AppendMenuA(menu.get(), MF_STRING, kFirstItemId + static_cast<UINT>(i), m_items[i]);
    RECT rect{};
    ::GetWindowRect(m_hWnd, &rect);
    CWnd* pMain = AfxGetMainWnd();
    // Without a main window the button's parent gets the command.
    const HWND owner = pMain != nullptr ? pMain->GetSafeHwnd() : ::GetParent(m_hWnd);
    ::TrackPopupMenu(menu.get(), TPM_RIGHTALIGN | TPM_RIGHTBUTTON, rect.right, rect.bottom, 0,
                     owner, nullptr);
    // The click that closed the menu on the button itself opens nothing.
    MSG message{};
    // The range takes in WM_LBUTTONUP as well, so whole clicks are removed, not just presses.
    while (::PeekMessageA(&message, m_hWnd, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_REMOVE))
    {
    }
    // The parent learns which button dropped down.
    return FALSE;
}
