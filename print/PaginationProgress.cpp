/*
 * Runs a modeless dialog on the printing thread while that thread is busy measuring. The progress
 * object disables the main window and owns the dialog; each report first drains the thread's
 * message queue, then posts a registered message, so a report becomes visible at the next drain.
 * The last step makes the dialog close itself or offer its OK button. Both buttons and the posted
 * close end in Close, which destroys only the window, so the waiting loop notices that it has gone
 * and can still read the cancel flag from the dialog object.
 */
#include "print/PaginationProgress.h"

#include "framework/MessageMap.h"
#include "framework/WinApp.h"
#include "resources/PrintIds.h"

#include <commctrl.h>

namespace
{

// Registered at static initialisation, this unit's own copies: the page
// count and the progress step, posted to the dialog.
const UINT WM_UPDATE_PAGES = ::RegisterWindowMessageA("WM_UPDATE_PAGES");
const UINT WM_UPDATE_VIEW = ::RegisterWindowMessageA("WM_UPDATE_VIEW");

// The dialog's own message: close after the last step.
constexpr UINT WM_PAGINATION_CLOSE = WM_APP + 0x50;

// The newest live progress object; older ones hang behind it through m_pPrevious.
CPaginationProgress* s_pCurrent = nullptr;

HWND MainWindow()
{
    if (CWnd* pMainWnd = AfxGetMainWnd(); pMainWnd != nullptr)
        return pMainWnd->GetSafeHwnd();
    if (CWinApp* pApp = AfxGetApp(); pApp != nullptr && pApp->m_pMainWnd != nullptr)
        return pApp->m_pMainWnd->GetSafeHwnd();
    return nullptr;
}

} // namespace

// Dialog ---------------------------------------------------------------------

CPaginationDlg::CPaginationDlg(int nRange, bool bAskToProceed, CEvent* pEvent, CWnd* pParentWnd)
    : CDialog(IDD_PAGINATION, pParentWnd), m_nRange(nRange), m_bAskToProceed(bAskToProceed),
      m_pEvent(pEvent)
{
}

const CMessageMap* CPaginationDlg::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::Registered<&CPaginationDlg::OnUpdatePages>(WM_UPDATE_PAGES),
        CMsgEntry::Registered<&CPaginationDlg::OnUpdateView>(WM_UPDATE_VIEW),
        CMsgEntry::On<WM_PAGINATION_CLOSE, &CPaginationDlg::OnCloseLater>(),
    };
    static const CMessageMap map{CDialog::GetMessageMap(), entries};
    return &map;
}

BOOL CPaginationDlg::OnInitDialog()
{
    // The template's own text serves as the format string, so it must be read before the first
    // OnUpdatePages overwrites it.
    CDialog::OnInitDialog();
    (void)GetDlgItemText(IDC_PAGINATION_PAGES, m_strFormat);
    if (CWnd* pOK = GetDlgItem(IDOK); pOK != nullptr)
    {
        pOK->ShowWindow(SW_HIDE);
        pOK->EnableWindow(FALSE);
    }
    if (HWND hBar = ::GetDlgItem(m_hWnd, IDC_PAGINATION_PROGRESS); hBar != nullptr)
        ::SendMessageA(hBar, PBM_SETRANGE32, 0, m_nRange);
    OnUpdatePages(0, 0);
    // With a range of 0 this first step already equals the last one, so the closing or asking
    // branch runs from here.
    OnUpdateView(0, 0);
    return TRUE;
}

LRESULT CPaginationDlg::OnUpdatePages(WPARAM wParam, LPARAM)
{
    m_nPages = static_cast<int>(wParam);
    CString text;
    text.Format(m_strFormat, m_nPages);
    SetDlgItemText(IDC_PAGINATION_PAGES, text);
    return 0;
}

LRESULT CPaginationDlg::OnUpdateView(WPARAM wParam, LPARAM)
{
    const int nStep = static_cast<int>(wParam);
    if (HWND hBar = ::GetDlgItem(m_hWnd, IDC_PAGINATION_PROGRESS); hBar != nullptr)
        ::SendMessageA(hBar, PBM_SETPOS, static_cast<WPARAM>(nStep), 0);
    // With three steps, 1 and 2 only move the bar; 3 goes on to close or ask.
    if (nStep != m_nRange)
        return 0;
    if (!m_bAskToProceed)
    {
        // Never inside the dialog's own initialisation: the window that is
        // being set up must not go before its creation returns.
        PostMessage(WM_PAGINATION_CLOSE);
        return 0;
    }
    CString caption;
    if (caption.LoadString(IDS_PROCEED_WITH_PRINTING))
        SetWindowText(caption);
    // Relies on the page count having been posted before the last step. With no pages, OK stays
    // hidden and disabled.
    if (m_nPages != 0)
    {
        if (CWnd* pOK = GetDlgItem(IDOK); pOK != nullptr)
        {
            pOK->ShowWindow(SW_SHOW);
            pOK->EnableWindow(TRUE);
            pOK->SetFocus();
        }
    }
    else
    {
        CString nothing;
        if (nothing.LoadString(IDS_NOTHING_TO_PRINT))
            SetDlgItemText(IDC_PAGINATION_PAGES, nothing);
    }
    return 0;
}

LRESULT CPaginationDlg::OnCloseLater(WPARAM, LPARAM)
{
    Close();
    return 0;
}

void CPaginationDlg::OnOK()
{
    Close();
}

void CPaginationDlg::OnCancel()
{
    // Set before the window goes, because the waiting loop reads the flag as soon as the window is
    // missing.
    m_bCancelled = true;
    Close();
}

void CPaginationDlg::Close()
{
    if (HWND hMain = MainWindow(); hMain != nullptr)
    {
        ::SetActiveWindow(hMain);
        ::SetForegroundWindow(hMain);
    }
    if (m_pEvent != nullptr)
        m_pEvent->SetEvent();
    DestroyWindow();
}

// Progress -------------------------------------------------------------------

CPaginationProgress::CPaginationProgress(int nRange, bool bAskToProceed)
    : m_nRange(nRange), m_bAskToProceed(bAskToProceed)
{
    m_hWndMain = MainWindow();
    if (m_hWndMain != nullptr)
        ::EnableWindow(m_hWndMain, FALSE);
    m_pDlg = std::make_unique<CPaginationDlg>(nRange, bAskToProceed, &m_event,
                                              CWnd::FromHandle(m_hWndMain));
    if (m_pDlg->Create(IDD_PAGINATION, CWnd::FromHandle(m_hWndMain)) && DialogExists())
    {
        m_pDlg->ShowWindow(SW_SHOW);
        m_pDlg->SetActiveWindow();
        m_pDlg->SetForegroundWindow();
    }
    PumpMessages();
    // Linked only after the first drain, so until then GetCurrent still answers the previous
    // object.
    m_pPrevious = s_pCurrent;
    s_pCurrent = this;
}

CPaginationProgress::~CPaginationProgress()
{
    // The main window is enabled before the dialog is destroyed: Windows cannot activate a
    // disabled window and would otherwise bring another one forward.
    if (m_hWndMain != nullptr && ::IsWindow(m_hWndMain))
        ::EnableWindow(m_hWndMain, TRUE);
    else if (HWND hMain = MainWindow(); hMain != nullptr)
        ::EnableWindow(hMain, TRUE);
    if (DialogExists())
        m_pDlg->DestroyWindow();
    m_pDlg.reset();
    if (s_pCurrent == this)
        s_pCurrent = m_pPrevious;
}

CPaginationProgress* CPaginationProgress::GetCurrent() noexcept
{
    return s_pCurrent;
}

bool CPaginationProgress::DialogExists() const
{
    return m_pDlg && m_pDlg->GetSafeHwnd() != nullptr && ::IsWindow(m_pDlg->GetSafeHwnd());
}

void CPaginationProgress::PumpMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        // The quit is posted again, so the next PeekMessage would fetch it at once; without the
        // break this loop would never end. Cancelling closes the dialog, which also ends the loop
        // in WaitForResult.
        if (msg.message == WM_QUIT)
        {
            // The program's own loop sees the quit after the printout.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            if (DialogExists())
                m_pDlg->OnCancel();
            break;
        }
        // Asked anew for each message, since the one before may have destroyed the dialog.
        // IsDialogMessage dispatches what it handles, so such a message must not be dispatched
        // twice.
        if (DialogExists() && ::IsDialogMessageA(m_pDlg->GetSafeHwnd(), &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

void CPaginationProgress::PostPageCount(int nPages)
{
    PumpMessages();
    if (DialogExists())
        m_pDlg->PostMessage(WM_UPDATE_PAGES, static_cast<WPARAM>(nPages), 0);
}

void CPaginationProgress::PostViewUpdate(int nStep)
{
    PumpMessages();
    if (DialogExists())
        m_pDlg->PostMessage(WM_UPDATE_VIEW, static_cast<WPARAM>(nStep), 0);
}

// With false, one drain and an answer, for use between sections. With true, the thread sleeps
// until a message arrives, drains, and looks again; if the dialog has already gone, it answers at
// once.
bool CPaginationProgress::WaitForResult(bool bUntilClosed)
{
    PumpMessages();
    while (bUntilClosed && DialogExists())
    {
        ::WaitMessage();
        PumpMessages();
    }
    return m_pDlg && m_pDlg->IsCancelled();
}
