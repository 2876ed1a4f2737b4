/*
 * Puts a CWnd face on the Win32 tooltip window: apart from Create, the public methods end in a
 * TTM_ message, so the tool list, texts and timings live in the control and not in the object.
 * Calls about one tool first go through ToolInfo, which turns a window and an id into the pair the
 * control knows the tool by. Create has to succeed before the rest, and later calls must name a
 * tool by the same window and id as AddTool did.
 */
#include "framework/ToolTipCtrl.h"

#include "framework/ResourceHandle.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&init);
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr, nullptr);
}

TOOLINFOA CToolTipCtrl::ToolInfo(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOA info{};
    // The size every version of the control accepts.
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr;
    // Id 0 stands for the window itself, so its handle becomes the id; a rectangle tool needs a
    // nonzero id or it is registered as the whole window.
    if (nIDTool == 0)
    {
        // The whole window is the tool.
        info.uFlags = TTF_IDISHWND;
        info.uId = reinterpret_cast<UINT_PTR>(info.hwnd);
    }
    else
        info.uId = nIDTool;
    return info;
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFOA info = ToolInfo(pWnd, nIDTool);
    // TTF_SUBCLASS lets the control watch the window's mouse messages itself, so a tool added here
    // shows its tip without RelayEvent.
    info.uFlags |= TTF_SUBCLASS;
    info.lpszText = const_cast<LPSTR>(lpszText);
    // A value that fits in 16 bits is a string id, not a pointer, and is loaded from the module
    // named in hinst; a real text needs none.
    info.hinst = IS_INTRESOURCE(lpszText) && lpszText != LPSTR_TEXTCALLBACKA
                     ? AfxGetResourceHandle()
                     : nullptr;
    if (lpRectTool != nullptr)
        info.rect = *lpRectTool;
    else if (info.hwnd != nullptr)
        ::GetClientRect(info.hwnd, &info.rect);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    return AddTool(pWnd, MAKEINTRESOURCEA(nIDText), lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOA info = ToolInfo(pWnd, nIDTool);
    SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOA info = ToolInfo(pWnd, nIDTool);
    info.lpszText = const_cast<LPSTR>(lpszText);
    info.hinst = IS_INTRESOURCE(lpszText) && lpszText != LPSTR_TEXTCALLBACKA
                     ? AfxGetResourceHandle()
                     : nullptr;
    SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool)
{
    UpdateTipText(MAKEINTRESOURCEA(nIDText), pWnd, nIDTool);
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    // Longer tips are cut to the buffer.
    constexpr int kMaxText = 256;
    TOOLINFOA info = ToolInfo(pWnd, nIDTool);
    info.lpszText = str.GetBuffer(kMaxText);
    // The message reports no failure, so the empty string set here is what the caller gets for an
    // unknown tool.
    info.lpszText[0] = '\0';
    SendMessage(TTM_GETTEXTA, kMaxText, reinterpret_cast<LPARAM>(&info));
    str.ReleaseBuffer();
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    TOOLINFOA info = ToolInfo(pWnd, nIDTool);
    info.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&info));
}

int CToolTipCtrl::GetToolCount() const
{
    return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT));
}

void CToolTipCtrl::Activate(BOOL bActivate)
{
    SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate));
}

void CToolTipCtrl::RelayEvent(LPMSG lpMsg)
{
    SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg));
}

void CToolTipCtrl::SetDelayTime(UINT nDelay)
{
    SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, nDelay);
}

// dwDuration picks which delay to set (a TTDT_ value) and iTime is its length in milliseconds.
void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime)
{
    SendMessage(TTM_SETDELAYTIME, dwDuration, iTime);
}

int CToolTipCtrl::SetMaxTipWidth(int iWidth)
{
    return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth));
}

void CToolTipCtrl::Pop()
{
    SendMessage(TTM_POP);
}
