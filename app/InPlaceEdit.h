#pragma once
// CInPlaceEdit: the edit box laid over the plan while a note's text is
// typed. It runs a message loop of its own while it is open and tells its
// owner, with a WM_NOTIFY of code NM_KILLFOCUS, when the editing ends: when
// it loses the focus, when a button is pressed on another window, or when
// the thread is asked to quit (which it passes on).

#include "framework/Controls.h"
#include "framework/String.h"
#include "framework/Types.h"

#include <windows.h>

// "WM_PUMPMESSAGES" starts a box's loop, "WM_KILLMESSAGEPUMP" ends it; both
// registered by name at start-up.
extern const UINT WM_PUMPMESSAGES;
extern const UINT WM_KILLMESSAGEPUMP;

class CInPlaceEdit : public CEdit
{
    DECLARE_DYNAMIC(CInPlaceEdit)

public:
    // Makes the window at once (rect in the parent's client coordinates);
    // rcLimit is the screen rectangle that the box may not leave when it
    // grows (empty: none); a null notify window means the parent. Whether
    // the window was made shows in GetSafeHwnd.
    CInPlaceEdit(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, const CString& text,
                 const RECT& rcLimit, CWnd* pNotifyWnd, int nFontSize);
    ~CInPlaceEdit() override;

    // Keys that the frame's accelerators must not see go straight to the
    // box.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Whether the box's own message loop is running.
    [[nodiscard]] bool IsPumping() const noexcept { return m_bPumping; }
    [[nodiscard]] int GetFontSize() const noexcept { return m_nFontSize; }
    [[nodiscard]] const CRect& GetLimit() const noexcept { return m_rcLimit; }

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnKillFocus(CWnd* pNewWnd);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnPumpMessages(WPARAM wParam, LPARAM lParam);

private:
    // The box's loop; false when it ended on WM_QUIT, whose exit code is
    // then in quitCode.
    [[nodiscard]] bool PumpMessages(HWND hSelf, WPARAM& quitCode);
    void GrowToText();

    CString m_strText;
    int m_nFontSize;
    CWnd* m_pNotifyWnd;
    CRect m_rcLimit;
    bool m_bPumping = false;
    bool m_bSizing = false;
};
