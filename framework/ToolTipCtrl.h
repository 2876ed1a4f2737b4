#pragma once
// CToolTipCtrl: the common control's tool tips for the tools (windows or
// rectangles of a window) it is told about. The window that owns it passes
// its mouse messages on through RelayEvent.

#include "framework/String.h"
#include "framework/Wnd.h"

#include <windows.h>

#include <commctrl.h>

class CToolTipCtrl : public CWnd
{
    DECLARE_DYNAMIC(CToolTipCtrl)

public:
    CToolTipCtrl() noexcept = default;

    // A pop-up owned by pParentWnd (TTS_ALWAYSTIP and the like in dwStyle).
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

    // A tool: the whole window pWnd (lpRectTool null, nIDTool 0), or the
    // rectangle lpRectTool of it named nIDTool. The text may be
    // LPSTR_TEXTCALLBACK (the owner answers TTN_GETDISPINFO) or a string id.
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr,
                 UINT_PTR nIDTool = 0);
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
    [[nodiscard]] int GetToolCount() const;

    void Activate(BOOL bActivate);
    void RelayEvent(LPMSG lpMsg);
    void SetDelayTime(UINT nDelay);
    void SetDelayTime(DWORD dwDuration, int iTime);
    int SetMaxTipWidth(int iWidth);
    void Pop();

private:
    // A TOOLINFO naming the tool, sized for the control's version.
    [[nodiscard]] static TOOLINFOA ToolInfo(CWnd* pWnd, UINT_PTR nIDTool);
};
