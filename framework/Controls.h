#pragma once
// The standard controls as windows: CStatic, CButton, CEdit, CComboBox and
// CScrollBar. Each is a CWnd over the system's control class: Create makes
// the control, or a dialog's control is attached with DDX_Control or
// SubclassDlgItem. The members send the control's own messages.

#include "framework/String.h"
#include "framework/Wnd.h"

#include <windows.h>

class CStatic : public CWnd
{
    DECLARE_DYNAMIC(CStatic)

public:
    CStatic() noexcept = default;

    virtual BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                        UINT nID = 0xffff);

    // A static with SS_BITMAP shows hBitmap (not owned by the control);
    // answers the bitmap shown before.
    HBITMAP SetBitmap(HBITMAP hBitmap);
    [[nodiscard]] HBITMAP GetBitmap() const;
    HICON SetIcon(HICON hIcon);
    [[nodiscard]] HICON GetIcon() const;
};

class CButton : public CWnd
{
    DECLARE_DYNAMIC(CButton)

public:
    CButton() noexcept = default;

    virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                        UINT nID);

    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    [[nodiscard]] int GetCheck() const;
    void SetCheck(int nCheck);
    [[nodiscard]] UINT GetState() const;
    void SetState(BOOL bHighlight);
    [[nodiscard]] UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    HBITMAP SetBitmap(HBITMAP hBitmap);
    [[nodiscard]] HBITMAP GetBitmap() const;

    // An owner-drawn button (BS_OWNERDRAW) draws itself here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

private:
    void OnReflectedDrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
};

class CEdit : public CWnd
{
    DECLARE_DYNAMIC(CEdit)

public:
    CEdit() noexcept = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void SetLimitText(UINT nMax);
    void LimitText(int nChars = 0) { SetLimitText(static_cast<UINT>(nChars)); }
    [[nodiscard]] UINT GetLimitText() const;
    [[nodiscard]] int GetLineCount() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    [[nodiscard]] BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    BOOL Undo();
};

class CComboBox : public CWnd
{
    DECLARE_DYNAMIC(CComboBox)

public:
    CComboBox() noexcept = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Each answers the index of the item, or CB_ERR / CB_ERRSPACE.
    int AddString(LPCTSTR lpszString);
    int InsertString(int nIndex, LPCTSTR lpszString);
    int DeleteString(UINT nIndex);
    void ResetContent();
    [[nodiscard]] int GetCount() const;
    [[nodiscard]] int GetCurSel() const;
    int SetCurSel(int nSelect);
    void GetLBText(int nIndex, CString& rString) const;
    [[nodiscard]] int GetLBTextLen(int nIndex) const;
    [[nodiscard]] int FindString(int nStartAfter, LPCTSTR lpszString) const;
    [[nodiscard]] int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszString);
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    [[nodiscard]] DWORD_PTR GetItemData(int nIndex) const;
    [[nodiscard]] BOOL GetDroppedState() const;
    void ShowDropDown(BOOL bShowIt = TRUE);
    int SetDroppedWidth(UINT nWidth);
    BOOL LimitText(int nMaxChars);
};

class CScrollBar : public CWnd
{
    DECLARE_DYNAMIC(CScrollBar)

public:
    CScrollBar() noexcept = default;

    // SBS_HORZ or SBS_VERT in dwStyle.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) const;
    // The highest position the thumb can reach: max - max(page - 1, 0).
    [[nodiscard]] int GetScrollLimit() const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    [[nodiscard]] int GetScrollPos() const;
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const;
    void ShowScrollBar(BOOL bShow = TRUE);
    BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH);
};
