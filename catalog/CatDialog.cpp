#include "catalog/CatDialog.h"

#include "catalog/CatDialogControl.h"
#include "framework/DC.h"

IMPLEMENT_DYNCREATE(CCatDialog, CFormView)

CCatDialog::CCatDialog() : CCatDialog(static_cast<LPCTSTR>(nullptr)) {}

CCatDialog::CCatDialog(LPCTSTR templateName) : CFormView(templateName)
{
    SetBkColor(m_bkColor);
}

const CMessageMap* CCatDialog::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_CTLCOLOR, &CCatDialog::OnCtlColor>(),
    };
    static const CMessageMap map{CFormView::GetMessageMap(), entries};
    return &map;
}

BOOL CCatDialog::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    const DWORD style =
        dwStyle != 0 ? dwStyle | WS_TABSTOP : WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    if (!CFormView::Create(lpszClassName, lpszWindowName, style, rect, pParentWnd, nID, pContext))
        return FALSE;
    if ((style & WS_CAPTION) != WS_CAPTION)
        ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    if ((style & WS_VISIBLE) != 0)
        ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

bool CCatDialog::CreateView(CWnd* pParent)
{
    m_pParent = pParent;
    // A failed creation deletes the object: nothing of it is touched then.
    if (!Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, 0, nullptr))
        return false;
    OnInitialUpdate();
    return true;
}

int CCatDialog::GetFormHeight() const
{
    const SIZE size = GetTemplateSize();
    RECT rect{0, 0, size.cx, size.cy};
    if (GetSafeHwnd() == nullptr || !::MapDialogRect(m_hWnd, &rect))
        return 0;
    return rect.bottom - rect.top;
}

void CCatDialog::SetBkColor(COLORREF colour)
{
    m_bkColor = colour;
    m_bkBrush.reset(::CreateSolidBrush(colour));
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

HBRUSH CCatDialog::OnCtlColor(CDC* pDC, CWnd*, UINT)
{
    ::SetTextColor(pDC->GetSafeHdc(), m_textColor);
    ::SetBkColor(pDC->GetSafeHdc(), m_bkColor);
    return m_bkBrush.get();
}

BOOL CCatDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
    case IDOK:
        OnOKCommand();
        return TRUE;
    case IDCANCEL:
        OnCancelCommand();
        return TRUE;
    default:
        return CFormView::OnCommand(wParam, lParam);
    }
}

BOOL CCatDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE)
    {
        char className[16] = {};
        const HWND focus = ::GetFocus();
        if (focus != nullptr && ::GetClassNameA(focus, className, sizeof(className)) > 0 &&
            ::lstrcmpiA(className, "Edit") == 0)
            return ::IsDialogMessageA(m_hWnd, pMsg);
    }
    return CFormView::PreTranslateMessage(pMsg);
}

void CCatDialog::PostNcDestroy()
{
    if (m_pControl != nullptr)
        m_pControl->ForgetView(this);
    m_pControl = nullptr;
    CFormView::PostNcDestroy();
}
