#include "framework/Dialog.h"

#include "framework/Exception.h"
#include "framework/MessageBox.h"
#include "framework/ResourceHandle.h"
#include "framework/WinThread.h"

#include <exception>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

LPCDLGTEMPLATE kst::detail::FindDialogTemplate(LPCTSTR lpszTemplateName)
{
    const HINSTANCE hResources = AfxGetResourceHandle();
    HRSRC hResource = ::FindResourceA(hResources, lpszTemplateName, RT_DIALOG);
    if (hResource == nullptr)
        return nullptr;
    // Resources of a loaded module stay put while it is loaded.
    HGLOBAL hTemplate = ::LoadResource(hResources, hResource);
    return hTemplate != nullptr ? static_cast<LPCDLGTEMPLATE>(::LockResource(hTemplate)) : nullptr;
}

INT_PTR CALLBACK kst::detail::DialogProcedure(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* pDialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    if (pDialog == nullptr)
        // A form decides about the focus when its view is activated.
        return FALSE;
    // The system's dialog code is between us and the window procedure's
    // guard: nothing may escape through it.
    try
    {
        return pDialog->OnInitDialog();
    }
    catch (CException* e)
    {
        e->ReportError();
        e->Delete();
    }
    catch (const std::exception& e)
    {
        AfxMessageBox(e.what(), MB_ICONSTOP);
    }
    return TRUE;
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) noexcept
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDHelp(nIDTemplate),
      m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) noexcept
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog()
{
    // Destroyed here, while the object is still a dialog for its handlers.
    if (m_hWnd != nullptr && !m_bModal && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

const CCommandMap* CDialog::GetCommandMap() const
{
    static constexpr CCmdEntry entries[] = {
        CCmdEntry::Command<&CDialog::OnOK>(IDOK),
        CCmdEntry::Command<&CDialog::OnCancel>(IDCANCEL),
    };
    static const CCommandMap map{CWnd::GetCommandMap(), entries};
    return &map;
}

HWND CDialog::OwnerWindow(CWnd* pParentWnd) const
{
    HWND hWndOwner = pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr;
    if (hWndOwner == nullptr)
    {
        if (CWnd* pMainWnd = AfxGetMainWnd(); pMainWnd != nullptr && pMainWnd != this)
            hWndOwner = pMainWnd->GetSafeHwnd();
    }
    return hWndOwner != nullptr && ::IsWindow(hWndOwner) ? hWndOwner : nullptr;
}

INT_PTR CDialog::DoModal()
{
    LPCDLGTEMPLATE lpTemplate = kst::detail::FindDialogTemplate(m_lpszTemplateName);
    if (lpTemplate == nullptr || m_hWnd != nullptr)
        return -1;
    const HWND hWndOwner = OwnerWindow(m_pParentWnd);
    m_bModal = TRUE;
    INT_PTR nResult = -1;
    {
        kst::detail::WindowCreationScope scope(this);
        nResult = ::DialogBoxIndirectParamA(AfxGetInstanceHandle(), lpTemplate, hWndOwner,
                                            &kst::detail::DialogProcedure, 0);
    }
    m_bModal = FALSE;
    // The dialog's window is gone, and the owner the system disabled for it
    // is the active window again.
    if (hWndOwner != nullptr && ::IsWindow(hWndOwner))
        ::SetActiveWindow(hWndOwner);
    return nResult;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszTemplateName));
    LPCDLGTEMPLATE lpTemplate = kst::detail::FindDialogTemplate(lpszTemplateName);
    return lpTemplate != nullptr && CreateIndirect(lpTemplate, pParentWnd);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    if (pParentWnd != nullptr)
        m_pParentWnd = pParentWnd;
    return CreateDlgIndirect(lpDialogTemplate, OwnerWindow(pParentWnd));
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, HWND hWndParent)
{
    if (lpDialogTemplate == nullptr || m_hWnd != nullptr)
        return FALSE;
    HWND hWnd = nullptr;
    {
        kst::detail::WindowCreationScope scope(this);
        hWnd = ::CreateDialogIndirectParamA(AfxGetInstanceHandle(), lpDialogTemplate, hWndParent,
                                            &kst::detail::DialogProcedure, 0);
    }
    // After a failure the object may be gone (PostNcDestroy): not touched.
    return hWnd != nullptr;
}

void CDialog::EndDialog(int nResult)
{
    if (m_hWnd == nullptr)
        return;
    if (m_bModal)
        ::EndDialog(m_hWnd, nResult);
    else
        ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || m_hWnd == nullptr)
        return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

void CDialog::NextDlgCtrl() const
{
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, FALSE);
}

void CDialog::PrevDlgCtrl() const
{
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, FALSE);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl != nullptr)
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->GetSafeHwnd()),
                       TRUE);
}

void CDialog::SetDefID(UINT nID)
{
    ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0);
}

DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0));
}
