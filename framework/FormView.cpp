/*
 * Gives a view a window made from a dialog template. Create looks the template up and
 * CreateFromTemplate builds the dialog from it; WM_CREATE arrives during that call, and OnCreate
 * then supplies the creation context kept in m_pCreateContext. Once the window exists it gets the
 * caller's id and place. Later OnInitialUpdate fills the controls, and PreTranslateMessage shares
 * keys between the parent frames and the dialog.
 */
#include "framework/FormView.h"

#include "framework/Dialog.h"
#include "framework/FrameWnd.h"

#include <cstddef>
#include <cstring>

IMPLEMENT_DYNAMIC(CFormView, CView)

CFormView::CFormView(UINT nIDTemplate) noexcept : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate))
{
}

// Only the pointer is kept. The name must outlive the view, since Create and GetTemplateSize look
// it up later.
CFormView::CFormView(LPCTSTR lpszTemplateName) noexcept : m_lpszTemplateName(lpszTemplateName) {}

const CMessageMap* CFormView::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_CREATE, &CFormView::OnCreate>(),
    };
    static const CMessageMap map{CView::GetMessageMap(), entries};
    return &map;
}

// The class and window names are ignored, as the template settles both.
BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       UINT nID, CCreateContext* pContext)
{
    return CreateFromTemplate(kst::detail::FindDialogTemplate(m_lpszTemplateName), dwStyle, rect,
                              pParentWnd, nID, pContext);
}

BOOL CFormView::CreateFromTemplate(LPCDLGTEMPLATE lpTemplate, DWORD dwStyle, const RECT& rect,
                                   CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    if (lpTemplate == nullptr || m_hWnd != nullptr)
    {
        // CFrameWnd::CreateView gives up ownership before it calls Create, so a failure must end
        // the view here too. The object may be gone after this call.
        PostNcDestroy();
        return FALSE;
    }
    // Has to be set before the dialog is made: the parameter of CreateDialogIndirectParamA reaches
    // WM_INITDIALOG, not WM_CREATE.
    m_pCreateContext = pContext;
    HWND hWnd = nullptr;
    bool attached = false;
    {
        kst::detail::WindowCreationScope scope(this);
        hWnd = ::CreateDialogIndirectParamA(AfxGetInstanceHandle(), lpTemplate,
                                            pParentWnd != nullptr ? pParentWnd->GetSafeHwnd()
                                                                  : nullptr,
                                            &kst::detail::DialogProcedure, 0);
        attached = scope.Attached();
    }
    m_pCreateContext = nullptr;
    if (hWnd == nullptr)
    {
        // A window that existed for a moment has called PostNcDestroy.
        if (!attached)
            PostNcDestroy();
        return FALSE;
    }
    // The view's place and id, not the template's.
    SetDlgCtrlID(static_cast<int>(nID));
    // CreateView passes an empty rectangle; the frame's RecalcLayout gives the view its real size
    // afterwards.
    SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // WS_VISIBLE is the one bit of dwStyle that counts; the other styles come from the template.
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

SIZE CFormView::GetTemplateSize() const
{
    const auto* pTemplate =
        reinterpret_cast<const BYTE*>(kst::detail::FindDialogTemplate(m_lpszTemplateName));
    if (pTemplate == nullptr)
        return SIZE{0, 0};
    WORD version = 0;
    WORD signature = 0;
    std::memcpy(&version, pTemplate, sizeof version);
    std::memcpy(&signature, pTemplate + sizeof version, sizeof signature);
    // An extended template starts with version 1 and signature 0xFFFF, then
    // help id, extended style, style, item count and the position; a plain
    // one with style, extended style, item count and the position.
    const bool bExtended = version == 1 && signature == 0xFFFF;
    // The width lies at 4 + 12 + 2 + 4 = 22 bytes in an extended template and at 8 + 2 + 4 = 14 in
    // a plain one, with the height 2 bytes further on.
    const std::size_t offset =
        bExtended ? 2 * sizeof(WORD) + 3 * sizeof(DWORD) + sizeof(WORD) + 2 * sizeof(short)
                  : 2 * sizeof(DWORD) + sizeof(WORD) + 2 * sizeof(short);
    short cx = 0;
    short cy = 0;
    std::memcpy(&cx, pTemplate + offset, sizeof cx);
    std::memcpy(&cy, pTemplate + offset + sizeof cx, sizeof cy);
    return SIZE{cx, cy};
}

int CFormView::OnCreate(LPCREATESTRUCT lpcs)
{
    // The context goes into a copy, so the system's own structure stays unchanged.
    CREATESTRUCT cs = *lpcs;
    cs.lpCreateParams = m_pCreateContext;
    return CView::OnCreate(&cs);
}

void CFormView::OnInitialUpdate()
{
    // Comes first so that the controls already show the members when CView's part runs.
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

void CFormView::OnDraw(CDC*) {}

BOOL CFormView::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || m_hWnd == nullptr)
        return FALSE;
    // The dialog's navigation would take the frames' accelerator keys too.
    for (CFrameWnd* pFrame = GetParentFrame(); pFrame != nullptr; pFrame = pFrame->GetParentFrame())
    {
        if (pFrame->PreTranslateMessage(pMsg))
            return TRUE;
    }
    // Keys for a window outside the form are not the dialog's to handle.
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    // TRUE means the message has been translated and dispatched already, so the caller must not
    // dispatch it again.
    return ::IsDialogMessageA(m_hWnd, pMsg);
}
