// The print loop of CView: preparing the job, printing its pages on the
// printer's DC with the abort procedure, and print preview.

#include "framework/CommandIds.h"
#include "framework/CommandLineInfo.h"
#include "framework/DC.h"
#include "framework/Document.h"
#include "framework/Exception.h"
#include "framework/FrameWnd.h"
#include "framework/MessageBox.h"
#include "framework/PreviewView.h"
#include "framework/PrintDialog.h"
#include "framework/PrintInfo.h"
#include "framework/View.h"
#include "framework/WinApp.h"

#include <cderr.h>
#include <commdlg.h>

#include <exception>
#include <memory>

namespace
{

CString PromptText(UINT nID, LPCSTR lpszFallback)
{
    CString text;
    if (!text.LoadString(nID))
        text = lpszFallback;
    return text;
}

void TellNoPrinter()
{
    (void)AfxMessageBox(PromptText(AFX_IDP_NO_PRINTER,
                                   "No printers are installed. To print, install a printer "
                                   "and try again."),
                        MB_OK | MB_ICONEXCLAMATION);
}

// Set when the user or the printer ends the job; read by the abort
// procedure between the bands and pages of a page.
thread_local bool t_bUserAbort = false;

// The system calls it while it spools: the program's messages keep flowing
// (its windows repaint), and a quit ends the job.
BOOL CALLBACK PrintAbortProc(HDC, int)
{
    MSG msg;
    while (!t_bUserAbort && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_QUIT)
        {
            // The loop above the print job ends the program afterwards.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            t_bUserAbort = true;
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return !t_bUserAbort;
}

// The main window takes no input while a job prints.
class MainWindowDisabled
{
public:
    MainWindowDisabled()
    {
        if (CWnd* pMainWnd = AfxGetMainWnd(); pMainWnd != nullptr)
            m_hWnd = pMainWnd->GetSafeHwnd();
        if (m_hWnd != nullptr && ::IsWindowEnabled(m_hWnd))
            ::EnableWindow(m_hWnd, FALSE);
        else
            m_hWnd = nullptr;
    }
    MainWindowDisabled(const MainWindowDisabled&) = delete;
    MainWindowDisabled& operator=(const MainWindowDisabled&) = delete;
    ~MainWindowDisabled()
    {
        if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
            ::EnableWindow(m_hWnd, TRUE);
    }

private:
    HWND m_hWnd = nullptr;
};

} // namespace

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView*)
{
    OnEndPrinting(pDC, pInfo);
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    CWinApp* pApp = AfxGetApp();
    if (pInfo == nullptr || pInfo->m_pPD == nullptr || pApp == nullptr)
        return FALSE;
    CPrintDialog* pDlg = pInfo->m_pPD;
    pDlg->m_pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
    pDlg->m_pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
    if (pInfo->m_bPreview || pInfo->m_bDirect)
    {
        if (pDlg->m_pd.hDC == nullptr)
        {
            // The shell's "print to" names its printer.
            CCommandLineInfo* pCmdInfo = pApp->m_pCmdInfo;
            if (pInfo->m_bDirect && pCmdInfo != nullptr &&
                pCmdInfo->m_nShellCommand == CCommandLineInfo::FilePrintTo &&
                !pCmdInfo->m_strPrinterName.IsEmpty())
            {
                pDlg->m_pd.hDC = ::CreateDCA(pCmdInfo->m_strDriverName.IsEmpty()
                                                 ? nullptr
                                                 : static_cast<LPCSTR>(pCmdInfo->m_strDriverName),
                                             pCmdInfo->m_strPrinterName, nullptr, nullptr);
            }
            else
            {
                if (!pApp->GetPrinterDeviceDefaults(&pDlg->m_pd))
                {
                    TellNoPrinter();
                    return FALSE;
                }
                (void)pDlg->CreatePrinterDC();
            }
            if (pDlg->m_pd.hDC == nullptr)
            {
                TellNoPrinter();
                return FALSE;
            }
        }
    }
    else
    {
        if (pApp->DoPrintDialog(pDlg) != IDOK)
        {
            const DWORD dwError = ::CommDlgExtendedError();
            if (dwError == PDERR_NODEFAULTPRN || dwError == PDERR_NODEVICES ||
                dwError == PDERR_PRINTERNOTFOUND)
                TellNoPrinter();
            return FALSE;
        }
        if (pDlg->m_pd.hDC == nullptr && pDlg->CreatePrinterDC() == nullptr)
        {
            TellNoPrinter();
            return FALSE;
        }
    }
    pInfo->m_nNumPreviewPages = pApp->m_nNumPreviewPages;
    return TRUE;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    if (OnPreparePrinting(&info))
        (void)PrintJob(info);
}

void CView::OnFilePrintDirect()
{
    CPrintInfo info;
    info.m_bDirect = TRUE;
    if (OnPreparePrinting(&info))
        (void)PrintJob(info);
}

BOOL CView::PrintJob(CPrintInfo& info)
{
    HDC hPrinter = info.m_pPD != nullptr ? info.m_pPD->m_pd.hDC : nullptr;
    if (hPrinter == nullptr)
        return FALSE;
    CDC dc = CDC::FromHandle(hPrinter);
    dc.m_bPrinting = TRUE;

    // The job is named after the document, the main window's when the view
    // has none of its own (a view that only prints).
    CString title;
    CDocument* pDoc = GetDocument();
    if (auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); pDoc == nullptr && pFrame)
        pDoc = pFrame->GetActiveDocument();
    if (pDoc != nullptr)
        title = pDoc->GetTitle();
    DOCINFOA docInfo{};
    docInfo.cbSize = sizeof docInfo;
    docInfo.lpszDocName = title.IsEmpty() ? "Document" : static_cast<LPCSTR>(title);

    MainWindowDisabled disabled;
    t_bUserAbort = false;
    bool bStarted = false;
    bool bError = false;
    CString failure;
    try
    {
        OnBeginPrinting(&dc, &info);
        (void)dc.SetAbortProc(&PrintAbortProc);
        info.m_nJobNumber = dc.StartDoc(&docInfo);
        if (info.m_nJobNumber <= 0)
        {
            OnEndPrinting(&dc, &info);
            (void)AfxMessageBox(
                PromptText(AFX_IDP_FAILED_TO_START_PRINT, "Could not start the print job."),
                MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        bStarted = true;
        UINT nFrom = info.GetFromPage();
        UINT nTo = info.GetToPage();
        if (nFrom < info.GetMinPage())
            nFrom = info.GetMinPage();
        if (nTo > info.GetMaxPage())
            nTo = info.GetMaxPage();
        for (info.m_nCurPage = nFrom; info.m_nCurPage <= nTo && info.m_nCurPage != 0;
             ++info.m_nCurPage)
        {
            OnPrepareDC(&dc, &info);
            if (!info.m_bContinuePrinting)
                break;
            if (dc.StartPage() <= 0)
            {
                bError = true;
                break;
            }
            // A new page starts with a fresh DC state.
            OnPrepareDC(&dc, &info);
            info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
            dc.DPtoLP(&info.m_rectDraw);
            OnPrint(&dc, &info);
            if (dc.EndPage() <= 0 || !PrintAbortProc(dc.GetSafeHdc(), 0))
            {
                bError = true;
                break;
            }
        }
    }
    catch (CException* pException)
    {
        bError = true;
        failure = pException->GetErrorMessageText();
        pException->Delete();
    }
    catch (const std::exception& exception)
    {
        bError = true;
        failure = exception.what();
    }
    if (bStarted && !bError)
        (void)dc.EndDoc();
    else if (bStarted)
        (void)dc.AbortDoc();
    try
    {
        OnEndPrinting(&dc, &info);
    }
    catch (CException* pException)
    {
        pException->Delete();
    }
    catch (const std::exception&)
    {
    }
    if (bError && !t_bUserAbort)
    {
        CString text =
            PromptText(AFX_IDP_PRINT_FAILED, "The document could not be printed; the print job was "
                                             "cancelled.");
        if (!failure.IsEmpty())
        {
            text += "\n\n";
            text += failure;
        }
        (void)AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
    return !bError;
}

void CView::OnFilePrintPreview(CFrameWnd* pFrame)
{
    if (pFrame == nullptr)
        pFrame = GetParentFrame();
    if (pFrame == nullptr)
        pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (pFrame == nullptr || pFrame->IsInPreviewMode())
        return;
    auto pInfo = std::make_unique<CPrintInfo>();
    pInfo->m_bPreview = TRUE;
    if (!OnPreparePrinting(pInfo.get()))
        return;
    auto* pPreview = new CPreviewView;
    (void)pPreview->Start(pFrame, this, std::move(pInfo));
}
