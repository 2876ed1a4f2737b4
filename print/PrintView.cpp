/*
 * Drives a printout made of several sections that share one print info. OnPreparePrinting puts the
 * view's own print dialog into the print info and has Paginate measure the sections in list order,
 * which gives their pages consecutive numbers. For each page OnPrepareDC then finds the owning
 * section and OnPrint draws with that choice. Around section calls after pagination, WithSection
 * lends the print info to the section and takes it back. Ending the job ends the sections and
 * returns the print info's original dialog.
 */
#include "print/PrintView.h"

#include "framework/DC.h"
#include "framework/Document.h"
#include "framework/Exception.h"
#include "framework/Handles.h"
#include "framework/MessageBox.h"
#include "framework/PrintInfo.h"
#include "framework/WinApp.h"
#include "print/PageSetupDlg.h"
#include "print/PaginationProgress.h"
#include "print/PrntDlg.h"

#include <algorithm>
#include <exception>

namespace
{

// The newest live view; its destructor puts back the one that was current when it was constructed.
CPrintView* s_pCurrent = nullptr;

// Print preview measures on the printer and draws elsewhere.
bool IsPreviewDC(const CDC* pDC) noexcept
{
    return pDC->m_hAttribDC != nullptr && pDC->m_hDC != pDC->m_hAttribDC;
}

} // namespace

CPrintView::CPrintView(CPrntDlg* pPrintDlg, CPageSetupDlg* pPageSetupDlg, CDocument* pDocument)
    : m_pPrintDlg(pPrintDlg), m_pPageSetupDlg(pPageSetupDlg), m_pTitleDocument(pDocument),
      m_pPreviousCurrent(s_pCurrent)
{
    s_pCurrent = this;
}

CPrintView::~CPrintView()
{
    if (s_pCurrent == this)
        s_pCurrent = m_pPreviousCurrent;
}

CPrintView* CPrintView::GetCurrent() noexcept
{
    return s_pCurrent;
}

CString CPrintView::GetHeaderText1()
{
    return CString();
}

CString CPrintView::GetHeaderText2()
{
    return CString();
}

CString CPrintView::GetDocumentTitle() const
{
    return m_pTitleDocument != nullptr ? m_pTitleDocument->GetTitle() : CString();
}

void CPrintView::OnDraw(CDC*) {}

// The sections' BeginPrinting has already run in Paginate, where the page count had to be found.
void CPrintView::OnBeginPrinting(CDC*, CPrintInfo*) {}

// Saves the job's page range, offset and drawing rectangle, lets the section put in its own, and
// runs fn. The restoring destructor also runs when fn throws, so whatever fn changes in those four
// values is lost afterwards.
template <typename F>
void CPrintView::WithSection(IPrintView* pSection, CPrintInfo* pInfo, F fn)
{
    const UINT nMinPage = pInfo->GetMinPage();
    const UINT nMaxPage = pInfo->GetMaxPage();
    const UINT nOffsetPage = pInfo->m_nOffsetPage;
    const CRect rectDraw = pInfo->m_rectDraw;
    // The job's values come back however the section ends.
    struct Restore
    {
        CPrintInfo* pInfo;
        UINT nMinPage, nMaxPage, nOffsetPage;
        CRect rectDraw;
        ~Restore()
        {
            pInfo->SetMinPage(nMinPage);
            pInfo->SetMaxPage(nMaxPage);
            pInfo->m_nOffsetPage = nOffsetPage;
            pInfo->m_rectDraw = rectDraw;
        }
    } restore{pInfo, nMinPage, nMaxPage, nOffsetPage, rectDraw};
    pSection->ApplyPageRange(pInfo);
    fn();
}

void CPrintView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (pInfo == nullptr)
        return;
    // Cleared first, so that a page no section owns leaves null behind and OnPrint draws nothing
    // instead of repeating the previous page's section.
    m_pCurrentSection = nullptr;
    CDeepDelList<IPrintView*>& sections = GetPrintViews();
    for (POSITION pos = sections.GetHeadPosition(); pos != nullptr;)
    {
        IPrintView* pSection = sections.GetNext(pos);
        if (pSection->ContainsPage(pInfo->m_nCurPage))
        {
            m_pCurrentSection = pSection;
            break;
        }
    }
    if (m_pCurrentSection == nullptr)
        return;
    WithSection(m_pCurrentSection, pInfo, [&] { m_pCurrentSection->PrepareDC(pDC, pInfo); });
}

void CPrintView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_pCurrentSection == nullptr || pInfo == nullptr)
        return;
    WithSection(m_pCurrentSection, pInfo, [&] { m_pCurrentSection->PrintPage(pDC, pInfo); });
}

// Ends the sections from the head of the list up to and including stop; a null stop ends the whole
// list. If pagination stops in the second of three sections, the first two are ended and the
// third, which never began, is left alone. The section at stop may have thrown in BeginPrinting,
// so EndPrinting must cope with a half-finished start.
void CPrintView::EndSections(CDC* pDC, CPrintInfo* pInfo, POSITION stop)
{
    CDeepDelList<IPrintView*>& sections = GetPrintViews();
    for (POSITION pos = sections.GetHeadPosition(); pos != nullptr;)
    {
        // Kept because GetNext moves pos on to the following section.
        const POSITION here = pos;
        IPrintView* pSection = sections.GetNext(pos);
        try
        {
            WithSection(pSection, pInfo, [&] { pSection->EndPrinting(pDC, pInfo); });
        }
        catch (CException* pException)
        {
            // Swallowed so that the remaining sections still get their EndPrinting.
            pException->Delete();
        }
        catch (const std::exception&)
        {
        }
        if (here == stop)
            break;
    }
}

// Deletes the printer DC held by the view's print dialog and gives the print info its former
// dialog. Both pointers are cleared, so a second call does nothing.
void CPrintView::RestorePrintDialog(CPrintInfo* pInfo)
{
    if (m_pPrintDlg != nullptr && m_pPrintDlg->m_pd.hDC != nullptr)
    {
        ::DeleteDC(m_pPrintDlg->m_pd.hDC);
        m_pPrintDlg->m_pd.hDC = nullptr;
    }
    if (pInfo != nullptr && m_pSavedPrintDlg != nullptr)
        pInfo->m_pPD = m_pSavedPrintDlg;
    m_pSavedPrintDlg = nullptr;
}

void CPrintView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (pInfo == nullptr)
        return;
    // Null stop: the job ran past pagination, so every section has begun.
    EndSections(pDC, pInfo, nullptr);
    m_pCurrentSection = nullptr;
    RestorePrintDialog(pInfo);
}

void CPrintView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView)
{
    if (pInfo == nullptr)
        return;
    CDeepDelList<IPrintView*>& sections = GetPrintViews();
    for (POSITION pos = sections.GetHeadPosition(); pos != nullptr;)
    {
        IPrintView* pSection = sections.GetNext(pos);
        // Only the first section with a view is told where the preview ended, and it must hear so
        // before the base class call below ends the sections.
        if (pSection->HasView())
        {
            WithSection(pSection, pInfo,
                        [&] { pSection->EndPrintPreview(pDC, pInfo, point, pView); });
            break;
        }
    }
    // Every section ends, and the job gets its own print dialog back.
    CView::OnEndPrintPreview(pDC, pInfo, point, pView);
}

BOOL CPrintView::OnPreparePrinting(CPrintInfo* pInfo)
{
    if (pInfo == nullptr || m_pPrintDlg == nullptr)
        return FALSE;
    m_pSavedPrintDlg = pInfo->m_pPD;
    pInfo->m_pPD = m_pPrintDlg;
    // Counts as failed until the print dialog was accepted and there is a section to print;
    // Paginate sets it again on a cancel or an error.
    m_bPrepareFailed = true;
    if (DoPreparePrinting(pInfo) && !GetPrintViews().IsEmpty())
    {
        m_bPrepareFailed = false;
        HDC hPrinter = m_pPrintDlg->m_pd.hDC;
        if (pInfo->m_bPreview)
        {
            // Measured on the printer, as the preview will draw.
            kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
            CDC dc = CDC::FromHandle(screen.get());
            dc.SetAttribDC(hPrinter);
            dc.m_bPrinting = TRUE;
            (void)Paginate(&dc, pInfo);
            // The printer DC is only detached here; it stays open in the print dialog until
            // RestorePrintDialog deletes it.
            dc.ReleaseAttribDC();
            dc.ReleaseOutputDC();
        }
        else
        {
            CDC dc = CDC::FromHandle(hPrinter);
            dc.m_bPrinting = TRUE;
            (void)Paginate(&dc, pInfo);
            // The page count was unknown when the dialog was prepared, so the range to print is
            // filled in now from the pagination's result.
            m_pPrintDlg->m_pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
            m_pPrintDlg->m_pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
        }
    }
    // A job that fails here does not reach OnEndPrinting, so the dialog is put back at once.
    if (m_bPrepareFailed)
        RestorePrintDialog(pInfo);
    return m_bPrepareFailed ? FALSE : TRUE;
}

// Answers the area inside the margins in device pixels, measured from the printable area's corner.
// Example at 600 dpi: paper 5100 x 6600, printable 4800 x 6300, offsets 150, margins 500. Each
// margin is 300 pixels, wider than the 150 pixel border, so the rectangle is (300, 300, 4800,
// 6300) on the paper and (150, 150, 4650, 6150) after the shift.
CRect CPrintView::ComputeDrawRect(CDC* pDC)
{
    const int paperWidth = pDC->GetDeviceCaps(PHYSICALWIDTH);
    const int paperHeight = pDC->GetDeviceCaps(PHYSICALHEIGHT);
    const int offsetX = pDC->GetDeviceCaps(PHYSICALOFFSETX);
    const int offsetY = pDC->GetDeviceCaps(PHYSICALOFFSETY);
    const int horzRes = pDC->GetDeviceCaps(HORZRES);
    const int vertRes = pDC->GetDeviceCaps(VERTRES);
    // A resolution of 0 would make the MulDiv calls below fail.
    const int dpiX = std::max(1, pDC->GetDeviceCaps(LOGPIXELSX));
    const int dpiY = std::max(1, pDC->GetDeviceCaps(LOGPIXELSY));
    RECT margins{500, 500, 500, 500};
    if (m_pPageSetupDlg != nullptr)
    {
        PAGESETUPDLGA& psd = m_pPageSetupDlg->m_psd;
        psd.Flags |= PSD_INTHOUSANDTHSOFINCHES;
        psd.Flags &= ~PSD_INHUNDREDTHSOFMILLIMETERS;
        // Pixels to thousandths of an inch: 5100 pixels at 600 dpi give 8500. This updates the
        // page set-up dialog's own structure, not a copy.
        psd.ptPaperSize.x = MulDiv(paperWidth, 1000, dpiX);
        psd.ptPaperSize.y = MulDiv(paperHeight, 1000, dpiY);
        margins = psd.rtMargin;
    }
    // Multiplied in 64 bits, so a large margin at a high resolution cannot overflow before the
    // division.
    const int marginLeft = static_cast<int>(static_cast<long long>(margins.left) * dpiX / 1000);
    const int marginRight = static_cast<int>(static_cast<long long>(margins.right) * dpiX / 1000);
    const int marginTop = static_cast<int>(static_cast<long long>(margins.top) * dpiY / 1000);
    const int marginBottom = static_cast<int>(static_cast<long long>(margins.bottom) * dpiY / 1000);
    // Margins never reach into the border the printer cannot print on.
    const int left = std::max(offsetX, marginLeft);
    const int top = std::max(offsetY, marginTop);
    // What remains of the paper below the printable area: its height less the printable height and
    // the top offset.
    const int bottom = std::max(paperHeight - vertRes - offsetY, marginBottom);
    const int right = std::max(paperWidth - horzRes - offsetX, marginRight);
    CRect rect(left, top, paperWidth - right, paperHeight - bottom);
    // A printer DC has its origin at the printable area's corner, not at the paper's.
    rect.OffsetRect(-offsetX, -offsetY);
    return rect;
}

// Begins each section in turn and adds up the pages. Sections of 1 and 2 pages get offsets 0 and
// 1, and the job's range becomes 1 to 3. On a cancel or an exception the sections begun so far are
// ended, the range becomes 0 to 0 and m_bPrepareFailed is set.
BOOL CPrintView::Paginate(CDC* pDC, CPrintInfo* pInfo)
{
    const CRect rectDraw = ComputeDrawRect(pDC);
    CDeepDelList<IPrintView*>& sections = GetPrintViews();
    bool bCancelled = false;
    bool bFailed = false;
    CString failure;
    {
        // A print asks before it starts, once the pages are counted; a
        // preview, and a print without any dialog (the shell's), do not.
        CPaginationProgress progress(static_cast<int>(sections.GetCount()),
                                     !IsPreviewDC(pDC) && !pInfo->m_bDirect);
        pInfo->m_nOffsetPage = 0;
        POSITION stop = nullptr;
        int nStep = 0;
        try
        {
            for (POSITION pos = sections.GetHeadPosition(); pos != nullptr;)
            {
                // Noted before BeginPrinting, so that a section that throws there is still ended.
                stop = pos;
                IPrintView* pSection = sections.GetNext(pos);
                ++nStep;
                // Every section starts from the full rectangle and a range of one page, not from
                // what the section before it left in the print info.
                pInfo->m_rectDraw = rectDraw;
                pInfo->SetMinPage(1);
                pInfo->SetMaxPage(1);
                pInfo->m_lpUserData = pSection;
                pSection->BeginPrinting(pDC, pInfo);
                // Must come before the offset grows: the section records the number of pages
                // before it, without its own.
                pSection->SavePageRange(pInfo);
                // Page numbers are unsigned; a section whose maximum lies below its minimum adds
                // nothing instead of wrapping round.
                if (pInfo->GetMaxPage() >= pInfo->GetMinPage())
                    pInfo->m_nOffsetPage += pInfo->GetMaxPage() - pInfo->GetMinPage() + 1;
                if (progress.WaitForResult(false))
                {
                    bCancelled = true;
                    break;
                }
                // The count goes first: the dialog handles the messages in order, and on the last
                // step it decides by the count whether to offer OK.
                progress.PostPageCount(static_cast<int>(pInfo->m_nOffsetPage));
                progress.PostViewUpdate(nStep);
            }
        }
        catch (CException* pException)
        {
            bFailed = true;
            failure = pException->GetErrorMessageText();
            pException->Delete();
        }
        catch (const std::exception& exception)
        {
            bFailed = true;
            failure = exception.what();
        }
        // A failed section leaves nothing to ask about.
        if (!bFailed && progress.WaitForResult(true))
            bCancelled = true;
        // After the last section the offset equals the pages of them all.
        const UINT nTotal = pInfo->m_nOffsetPage;
        if (bCancelled || bFailed)
        {
            m_bPrepareFailed = true;
            pInfo->SetMinPage(0);
            pInfo->SetMaxPage(0);
            EndSections(pDC, pInfo, stop);
        }
        else
        {
            pInfo->SetMinPage(1);
            pInfo->SetMaxPage(nTotal);
        }
        // Outside a section the job's offset is 0; WithSection restores this value after each
        // call.
        pInfo->m_nOffsetPage = 0;
    }
    // The progress object has ended with the block above, so its dialog is gone and the main
    // window is enabled before the message appears.
    if (bFailed)
    {
        CString text = "The printout could not be prepared.";
        if (!failure.IsEmpty())
        {
            text += "\n\n";
            text += failure;
        }
        (void)AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
    return bCancelled || bFailed ? FALSE : TRUE;
}

void CPrintView::OnFilePageSetup()
{
    if (m_pPrintDlg == nullptr || m_pPageSetupDlg == nullptr)
        return;
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    (void)pApp->GetPrinterDeviceDefaults(&m_pPrintDlg->m_pd);
    // The device handles make a round trip: from the program's defaults through the print dialog
    // to the page set-up dialog, then back to the program and the print dialog, so that all of
    // them name the same printer.
    m_pPageSetupDlg->m_psd.hDevMode = m_pPrintDlg->m_pd.hDevMode;
    m_pPageSetupDlg->m_psd.hDevNames = m_pPrintDlg->m_pd.hDevNames;
    (void)m_pPageSetupDlg->DoModal();
    // The dialog may have replaced the handles: the program keeps its answer
    // whatever the user chose.
    pApp->SelectPrinter(m_pPageSetupDlg->m_psd.hDevNames, m_pPageSetupDlg->m_psd.hDevMode, FALSE);
    m_pPrintDlg->m_pd.hDevMode = m_pPageSetupDlg->m_psd.hDevMode;
    m_pPrintDlg->m_pd.hDevNames = m_pPageSetupDlg->m_psd.hDevNames;
    // An open DC still belongs to the former printer or settings, so it is dropped.
    if (m_pPrintDlg->m_pd.hDC != nullptr)
    {
        ::DeleteDC(m_pPrintDlg->m_pd.hDC);
        m_pPrintDlg->m_pd.hDC = nullptr;
    }
}
