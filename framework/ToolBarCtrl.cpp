/*
 * Turns each call into one synchronous toolbar message to the window in m_hWnd and hands back the
 * control's answer, cast to the type the caller expects. No result is kept here, so a getter
 * reflects the control at the moment of the call. Some messages find a button by its zero-based
 * index and others by its command id; CommandToIndex converts an id to an index.
 */
#include "framework/ToolBarCtrl.h"

// The :: is needed because this member hides the Windows function of the same name. The call
// returns only once the control has handled the message, so pointers to a caller's locals may be
// passed.
LRESULT CToolBarCtrl::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

// The control must have been told the size of TBBUTTON (TB_BUTTONSTRUCTSIZE) before it can read
// this array.
BOOL CToolBarCtrl::AddButtons(int nNumButtons, const TBBUTTON* lpButtons)
{
    return static_cast<BOOL>(
        SendMessage(TB_ADDBUTTONS, nNumButtons, reinterpret_cast<LPARAM>(lpButtons)));
}

BOOL CToolBarCtrl::InsertButton(int nIndex, const TBBUTTON* lpButton)
{
    return static_cast<BOOL>(
        SendMessage(TB_INSERTBUTTON, nIndex, reinterpret_cast<LPARAM>(lpButton)));
}

// Later buttons move down one index, so a loop that deletes several should run from the last to
// the first.
BOOL CToolBarCtrl::DeleteButton(int nIndex)
{
    return static_cast<BOOL>(SendMessage(TB_DELETEBUTTON, nIndex));
}

int CToolBarCtrl::GetButtonCount() const
{
    return static_cast<int>(SendMessage(TB_BUTTONCOUNT));
}

BOOL CToolBarCtrl::GetButton(int nIndex, TBBUTTON* lpButton) const
{
    return static_cast<BOOL>(SendMessage(TB_GETBUTTON, nIndex, reinterpret_cast<LPARAM>(lpButton)));
}

// The zero WPARAM means the text comes from memory, not from a resource. The strings lie end to
// end, each with its null, and one more null closes the list. The result is the index of the first
// string added, or -1.
int CToolBarCtrl::AddStrings(LPCTSTR lpszStrings)
{
    return static_cast<int>(SendMessage(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszStrings)));
}

HIMAGELIST CToolBarCtrl::SetImageList(HIMAGELIST hImageList)
{
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(hImageList)));
}

HIMAGELIST CToolBarCtrl::GetImageList() const
{
    return reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETIMAGELIST));
}

void CToolBarCtrl::AutoSize()
{
    SendMessage(TB_AUTOSIZE);
}

// MAKELPARAM keeps the low 16 bits of the flag: TRUE arrives as 1, but a value such as 0x10000
// would arrive as 0.
BOOL CToolBarCtrl::PressButton(int nID, BOOL bPress)
{
    return static_cast<BOOL>(SendMessage(TB_PRESSBUTTON, nID, MAKELPARAM(bPress, 0)));
}

BOOL CToolBarCtrl::EnableButton(int nID, BOOL bEnable)
{
    return static_cast<BOOL>(SendMessage(TB_ENABLEBUTTON, nID, MAKELPARAM(bEnable, 0)));
}

BOOL CToolBarCtrl::CheckButton(int nID, BOOL bCheck)
{
    return static_cast<BOOL>(SendMessage(TB_CHECKBUTTON, nID, MAKELPARAM(bCheck, 0)));
}

BOOL CToolBarCtrl::HideButton(int nID, BOOL bHide)
{
    return static_cast<BOOL>(SendMessage(TB_HIDEBUTTON, nID, MAKELPARAM(bHide, 0)));
}

BOOL CToolBarCtrl::IsButtonPressed(int nID) const
{
    return SendMessage(TB_ISBUTTONPRESSED, nID) != 0;
}

BOOL CToolBarCtrl::IsButtonEnabled(int nID) const
{
    return SendMessage(TB_ISBUTTONENABLED, nID) != 0;
}

BOOL CToolBarCtrl::IsButtonChecked(int nID) const
{
    return SendMessage(TB_ISBUTTONCHECKED, nID) != 0;
}

BOOL CToolBarCtrl::IsButtonHidden(int nID) const
{
    return SendMessage(TB_ISBUTTONHIDDEN, nID) != 0;
}

// -1 means no button has this command, so test for it before testing TBSTATE_* bits, which would
// all appear set.
int CToolBarCtrl::GetState(int nID) const
{
    return static_cast<int>(SendMessage(TB_GETSTATE, nID));
}

// Replaces the whole state: leaving out TBSTATE_ENABLED disables the button.
BOOL CToolBarCtrl::SetState(int nID, UINT nState)
{
    return static_cast<BOOL>(SendMessage(TB_SETSTATE, nID, MAKELPARAM(nState, 0)));
}

BOOL CToolBarCtrl::GetRect(int nID, LPRECT lpRect) const
{
    return static_cast<BOOL>(SendMessage(TB_GETRECT, nID, reinterpret_cast<LPARAM>(lpRect)));
}

int CToolBarCtrl::CommandToIndex(UINT nID) const
{
    return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, nID));
}

BOOL CToolBarCtrl::GetItemRect(int nIndex, LPRECT lpRect) const
{
    return static_cast<BOOL>(SendMessage(TB_GETITEMRECT, nIndex, reinterpret_cast<LPARAM>(lpRect)));
}

// A negative result means the point, in client coordinates, is on no button.
int CToolBarCtrl::HitTest(LPPOINT ppt) const
{
    return static_cast<int>(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(ppt)));
}

int CToolBarCtrl::GetHotItem() const
{
    return static_cast<int>(SendMessage(TB_GETHOTITEM));
}

int CToolBarCtrl::SetHotItem(int nHot)
{
    return static_cast<int>(SendMessage(TB_SETHOTITEM, nHot));
}

BOOL CToolBarCtrl::MapAccelerator(TCHAR chAccel, UINT* pIDBtn)
{
    return static_cast<BOOL>(SendMessage(TB_MAPACCELERATOR, static_cast<WPARAM>(chAccel),
                                         reinterpret_cast<LPARAM>(pIDBtn)));
}

BOOL CToolBarCtrl::SetButtonSize(CSize size)
{
    return static_cast<BOOL>(SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy)));
}

CSize CToolBarCtrl::GetButtonSize() const
{
    // Width and height come packed in one value: 0x00160017 unpacks to a width of 23 (0x17) and a
    // height of 22 (0x16).
    const auto packed = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
    return CSize(LOWORD(packed), HIWORD(packed));
}

BOOL CToolBarCtrl::SetBitmapSize(CSize size)
{
    return static_cast<BOOL>(SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy)));
}

// The caller fills in cbSize and dwMask first. nID is a command id unless dwMask has TBIF_BYINDEX.
int CToolBarCtrl::GetButtonInfo(int nID, TBBUTTONINFO* ptbbi) const
{
    return static_cast<int>(SendMessage(TB_GETBUTTONINFO, nID, reinterpret_cast<LPARAM>(ptbbi)));
}

BOOL CToolBarCtrl::SetButtonInfo(int nID, TBBUTTONINFO* ptbbi)
{
    return static_cast<BOOL>(SendMessage(TB_SETBUTTONINFO, nID, reinterpret_cast<LPARAM>(ptbbi)));
}

DWORD CToolBarCtrl::GetStyle() const
{
    return static_cast<DWORD>(SendMessage(TB_GETSTYLE));
}

void CToolBarCtrl::SetStyle(DWORD dwStyle)
{
    SendMessage(TB_SETSTYLE, 0, static_cast<LPARAM>(dwStyle));
}

DWORD CToolBarCtrl::GetExtendedStyle() const
{
    return static_cast<DWORD>(SendMessage(TB_GETEXTENDEDSTYLE));
}

// Replaces the full set and returns the previous one; to add a style, combine it with
// GetExtendedStyle.
DWORD CToolBarCtrl::SetExtendedStyle(DWORD dwExStyle)
{
    return static_cast<DWORD>(SendMessage(TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(dwExStyle)));
}

BOOL CToolBarCtrl::GetMaxSize(LPSIZE pSize) const
{
    return static_cast<BOOL>(SendMessage(TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(pSize)));
}

int CToolBarCtrl::GetRows() const
{
    return static_cast<int>(SendMessage(TB_GETROWS));
}

HWND CToolBarCtrl::GetToolTips() const
{
    return reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS));
}
