#pragma once
// CToolBarCtrl: the tool-bar control of a CToolBar, for the control's own
// messages. It does not own the window: it speaks to whatever window its bar
// has.

#include "framework/Types.h"

#include <windows.h>

#include <commctrl.h>

class CToolBarCtrl
{
public:
    explicit CToolBarCtrl(const HWND& hWnd) noexcept : m_hWnd(hWnd) {}
    CToolBarCtrl(const CToolBarCtrl&) = delete;
    CToolBarCtrl& operator=(const CToolBarCtrl&) = delete;

    [[nodiscard]] HWND GetSafeHwnd() const noexcept { return m_hWnd; }
    operator HWND() const noexcept { return m_hWnd; }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    BOOL AddButtons(int nNumButtons, const TBBUTTON* lpButtons);
    BOOL InsertButton(int nIndex, const TBBUTTON* lpButton);
    BOOL DeleteButton(int nIndex);
    [[nodiscard]] int GetButtonCount() const;
    BOOL GetButton(int nIndex, TBBUTTON* lpButton) const;
    // Adds strings to the control's pool: lpszStrings holds one or more
    // texts, each ended by '\0', the last by a second '\0'. Answers the
    // index of the first, or -1.
    int AddStrings(LPCTSTR lpszStrings);
    // The control's images; a null list removes them. Answers the list it
    // had; the caller keeps owning both.
    HIMAGELIST SetImageList(HIMAGELIST hImageList);
    [[nodiscard]] HIMAGELIST GetImageList() const;
    void AutoSize();

    // By command id.
    BOOL PressButton(int nID, BOOL bPress = TRUE);
    BOOL EnableButton(int nID, BOOL bEnable = TRUE);
    BOOL CheckButton(int nID, BOOL bCheck = TRUE);
    BOOL HideButton(int nID, BOOL bHide = TRUE);
    [[nodiscard]] BOOL IsButtonPressed(int nID) const;
    [[nodiscard]] BOOL IsButtonEnabled(int nID) const;
    [[nodiscard]] BOOL IsButtonChecked(int nID) const;
    [[nodiscard]] BOOL IsButtonHidden(int nID) const;
    // -1 when the command has no button.
    [[nodiscard]] int GetState(int nID) const;
    BOOL SetState(int nID, UINT nState);
    BOOL GetRect(int nID, LPRECT lpRect) const;
    [[nodiscard]] int CommandToIndex(UINT nID) const;

    // By index.
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
    // The button under the point (client coordinates): its index, or a
    // negative number for none (-1 - the index of a separator there).
    [[nodiscard]] int HitTest(LPPOINT ppt) const;
    [[nodiscard]] int GetHotItem() const;
    // Answers the previous hot item; -1 for none.
    int SetHotItem(int nHot);
    // The command of the button whose text has chAccel as its mnemonic.
    BOOL MapAccelerator(TCHAR chAccel, UINT* pIDBtn);

    BOOL SetButtonSize(CSize size);
    [[nodiscard]] CSize GetButtonSize() const;
    BOOL SetBitmapSize(CSize size);
    // dwMask of the TBBUTTONINFO says what to get or set; with TBIF_BYINDEX
    // nID is an index.
    int GetButtonInfo(int nID, TBBUTTONINFO* ptbbi) const;
    BOOL SetButtonInfo(int nID, TBBUTTONINFO* ptbbi);
    // The control's own styles (TBSTYLE_*), part of the window style.
    [[nodiscard]] DWORD GetStyle() const;
    void SetStyle(DWORD dwStyle);
    [[nodiscard]] DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD dwExStyle);
    BOOL GetMaxSize(LPSIZE pSize) const;
    [[nodiscard]] int GetRows() const;
    [[nodiscard]] HWND GetToolTips() const;

private:
    const HWND& m_hWnd;
};
