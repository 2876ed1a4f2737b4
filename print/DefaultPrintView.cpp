/*
 * Lays out and draws the frame, header and footer of printed pages and keeps the page range of its
 * part of a print job. BeginPrinting must come first: it measures the header and footer with the
 * printer's fonts, stores their rectangles and texts, and shrinks the draw rectangle. PrintPage
 * then draws each page from those stored values. SavePageRange and ApplyPageRange move the range
 * and draw rectangle between this object and a CPrintInfo, and the offset turns the part's own
 * page numbers into job-wide ones.
 */
#include "print/DefaultPrintView.h"

#include "bom/PrintFonts.h"
#include "framework/DC.h"
#include "framework/Document.h"
#include "framework/Handles.h"
#include "framework/PrintDialog.h"
#include "framework/PrintInfo.h"
#include "print/PaginationProgress.h"
#include "print/PrintView.h"
#include "resources/PrintIds.h"

namespace
{

// The page's fonts are the print fonts' "Footers" and "Headers" rows, made
// for the printer (a preview's attribute DC) they are first used on.
HFONT PageFont(int nRow, CDC* pDC)
{
    return GetPrintFont(nRow, pDC->m_hAttribDC != nullptr ? pDC->m_hAttribDC : pDC->m_hDC);
}

// Picks the same DC as PageFont, so the margins derived from this height fit the font that is
// drawn.
int PageFontHeight(int nRow, CDC* pDC)
{
    return GetPrintFontHeight(nRow, pDC->m_hAttribDC != nullptr ? pDC->m_hAttribDC : pDC->m_hDC);
}

// A failed load is not reported; the caller gets whatever text is left, which starts out empty.
CString LoadText(UINT nID)
{
    CString text;
    (void)text.LoadString(nID);
    return text;
}

// Keeps the DC's font, pen, text colour and clipping as they were.
class SavedDC
{
public:
    // SaveDC returns 0 on failure, and the destructor then restores nothing. Declare this before
    // any GdiSelection in the same scope, so that the selections are undone first.
    explicit SavedDC(CDC* pDC) : m_pDC(pDC), m_nSaved(pDC->SaveDC()) {}
    // A copy would restore the same saved state twice.
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;
    ~SavedDC()
    {
        if (m_nSaved != 0)
            (void)m_pDC->RestoreDC(m_nSaved);
    }

private:
    CDC* m_pDC;
    int m_nSaved;
};

} // namespace

CDefaultPrintView::CDefaultPrintView(UINT nTitleID, bool bHasHeader, bool bShowsScale,
                                     bool bHasFooter)
    : m_strTitle(LoadText(nTitleID)), m_bHasHeader(bHasHeader), m_bShowsScale(bShowsScale),
      m_bHasFooter(bHasFooter)
{
}

// Expands %B, %d, %Y and %% in the resource text and copies the rest. With "%d %B %Y", 5 March
// 2024 becomes "05 March 2024". Month names come from the table, not from the system's locale.
CString CDefaultPrintView::FormatPrintedDate(const SYSTEMTIME& time)
{
    static constexpr LPCSTR kMonths[] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
    const CString format = LoadText(IDS_OFFICE_PRINTED);
    CString text;
    for (int i = 0; i < format.GetLength(); ++i)
    {
        const char c = format[i];
        // A '%' that ends the format has no code after it and is copied as it stands.
        if (c != '%' || i + 1 >= format.GetLength())
        {
            text += c;
            continue;
        }
        const char code = format[++i];
        CString part;
        // Months count from 1 and the table from 0, so wMonth 3 takes kMonths[2], "March". A month
        // outside 1 to 12 matches no branch.
        if (code == 'B' && time.wMonth >= 1 && time.wMonth <= 12)
            part = kMonths[time.wMonth - 1];
        else if (code == 'd')
            part.Format("%02u", static_cast<unsigned>(time.wDay));
        else if (code == 'Y')
            part.Format("%04u", static_cast<unsigned>(time.wYear));
        else if (code == '%')
            part = "%";
        // For an unknown code part is still empty, so both the '%' and its code vanish from the
        // result.
        text += part;
    }
    return text;
}

void CDefaultPrintView::BeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    m_nOffsetPage = pInfo->m_nOffsetPage;
    if (m_bHasHeader || m_bHasFooter)
    {
        // The frame is taken before the inset, so the border lies outside the header and footer.
        m_rectFrame = pInfo->m_rectDraw;
        // One sixteenth of an inch inside the frame, both ways by the
        // horizontal resolution.
        const int inset = pDC->GetDeviceCaps(LOGPIXELSX) / 16;
        // Integer division rounds down: 600 dots per inch give an inset of 37.
        pInfo->m_rectDraw.DeflateRect(inset, inset);
        SavedDC saved(pDC);
        if (m_bHasHeader)
            (void)MeasureHeader(pDC, pInfo);
        if (m_bHasFooter)
            MeasureFooter(pDC, pInfo);
    }
    m_rectBody = pInfo->m_rectDraw;
    m_rectBody.top += m_nHeaderLineHeight;
    m_rectBody.bottom -= m_rectFooter.Height();
}

// Measures the header text and moves the top of the draw rectangle below the reserved lines;
// returns how many lines were reserved.
int CDefaultPrintView::MeasureHeader(CDC* pDC, CPrintInfo* pInfo)
{
    const int g1 = PageFontHeight(printFontHeaders, pDC) / 8;
    m_strHeaderText = LoadText(IDS_PRINT_COMPANY);
    CRect& draw = pInfo->m_rectDraw;
    // The rectangle starts with no height; DT_CALCRECT below only computes the bottom edge and
    // draws nothing.
    m_rectHeader.SetRect(draw.left + g1, draw.top + g1, draw.right + g1, draw.top + g1);
    kst::GdiSelection font(pDC->m_hDC, pDC->m_hAttribDC, PageFont(printFontHeaders, pDC));
    CRect measured = m_rectHeader;
    (void)::DrawTextA(pDC->m_hAttribDC != nullptr ? pDC->m_hAttribDC : pDC->m_hDC, m_strHeaderText,
                      m_strHeaderText.GetLength(), &measured, DT_CALCRECT | DT_NOPREFIX);
    m_rectHeader.bottom = measured.bottom;
    m_rectHeader.right = draw.right;
    const int h1 = m_rectHeader.Height();
    m_nHeaderLineHeight = h1;
    const int nLines = m_bShowsScale ? 4 : 3;
    // With a line height of 16 and g1 of 2, a top of 100 moves to 166 for four lines, or to 150
    // for three.
    draw.top += nLines * h1 + g1;
    return nLines;
}

void CDefaultPrintView::MeasureFooter(CDC* pDC, CPrintInfo* pInfo)
{
    const int g0 = PageFontHeight(printFontFooters, pDC) / 8;
    // A copy, so the sums below use the original bottom edge even after m_rectDraw changes.
    const CRect d = pInfo->m_rectDraw;
    // The time is taken once while measuring, so all pages of a run show the same date.
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    CString title;
    // Without a current print view the title stays empty and the line begins with " - ".
    if (CPrintView* pPrintView = CPrintView::GetCurrent(); pPrintView != nullptr)
        title = pPrintView->GetDocumentTitle();
    m_strOfficeLine.Format("%s - %s", static_cast<LPCSTR>(title),
                           static_cast<LPCSTR>(FormatPrintedDate(now)));
    // The licence and notice lines stay empty.
    m_strLicenceLine.Empty();
    m_strNoticeLine.Empty();
    kst::GdiSelection font(pDC->m_hDC, pDC->m_hAttribDC, PageFont(printFontFooters, pDC));
    CRect measured(0, 0, d.Width(), 0);
    (void)::DrawTextA(pDC->m_hAttribDC != nullptr ? pDC->m_hAttribDC : pDC->m_hDC, m_strOfficeLine,
                      m_strOfficeLine.GetLength(), &measured,
                      DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    const int h0 = measured.Height();
    // Two text lines plus gaps: with h0 16, g0 2 and a bottom of 1000, the footer runs from 962 to
    // 998, and the draw rectangle then ends at 964.
    m_rectFooter.SetRect(d.left + g0, d.bottom - 2 * h0 - 3 * g0, d.right, d.bottom - g0);
    pInfo->m_rectDraw.bottom = d.bottom - 2 * h0 - 2 * g0;
}

void CDefaultPrintView::PrepareDC(CDC*, CPrintInfo*) {}

void CDefaultPrintView::PrintPage(CDC* pDC, CPrintInfo* pInfo)
{
    // With neither part there is no border either, since BeginPrinting sets m_rectFrame only when
    // one of them is on.
    if (!m_bHasHeader && !m_bHasFooter)
        return;
    // Destroyed last, after the pen and brush selections, so the caller gets its colours,
    // background mode and clipping back. Clipping is lifted because the header, footer and border
    // lie outside the body.
    SavedDC saved(pDC);
    (void)pDC->SetTextColor(RGB(0, 0, 0));
    (void)pDC->SetBkMode(TRANSPARENT);
    (void)pDC->SelectClipRgn(nullptr);
    kst::GdiSelection pen(pDC->m_hDC, pDC->m_hAttribDC, ::GetStockObject(BLACK_PEN));
    if (m_bHasHeader)
        DrawHeader(pDC, pInfo);
    if (m_bHasFooter)
        DrawFooter(pDC, pInfo);
    // The null brush makes Rectangle draw only the outline; a filled one would cover what has just
    // been printed.
    kst::GdiSelection brush(pDC->m_hDC, pDC->m_hAttribDC, ::GetStockObject(NULL_BRUSH));
    (void)pDC->Rectangle(&m_rectFrame);
}

// Fills the first two of the lines MeasureHeader reserved: GetTitle and GetName on the left, the
// current print view's two texts on the right, which stay empty when there is no such view.
void CDefaultPrintView::DrawHeader(CDC* pDC, CPrintInfo*)
{
    kst::GdiSelection font(pDC->m_hDC, pDC->m_hAttribDC, PageFont(printFontHeaders, pDC));
    (void)pDC->SetTextColor(RGB(0, 0, 0));
    CString text1;
    CString text2;
    if (CPrintView* pPrintView = CPrintView::GetCurrent(); pPrintView != nullptr)
    {
        text1 = pPrintView->GetHeaderText1();
        text2 = pPrintView->GetHeaderText2();
    }
    constexpr UINT kLine = DT_SINGLELINE | DT_TOP | DT_NOPREFIX;
    CRect line = m_rectHeader;
    const CString title = GetTitle();
    (void)pDC->DrawText(title, &line, kLine | DT_LEFT);
    (void)pDC->DrawText(text1, &line, kLine | DT_RIGHT);
    // The second line sits exactly one measured header height below the first.
    line.OffsetRect(0, m_rectHeader.Height());
    const CString name = GetName();
    (void)pDC->DrawText(name, &line, kLine | DT_LEFT);
    (void)pDC->DrawText(text2, &line, kLine | DT_RIGHT);
}

void CDefaultPrintView::DrawFooter(CDC* pDC, CPrintInfo* pInfo)
{
    kst::GdiSelection font(pDC->m_hDC, pDC->m_hAttribDC, PageFont(printFontFooters, pDC));
    (void)pDC->SetTextColor(RGB(0, 0, 0));
    CRect footer = m_rectFooter;
    (void)pDC->DrawText(m_strOfficeLine, &footer, DT_SINGLELINE | DT_TOP | DT_LEFT | DT_NOPREFIX);
    // MeasureFooter empties this text and the notice, so both are skipped unless set again
    // afterwards. They use the footer's bottom line; the office line and page number share the top
    // one.
    if (!m_strLicenceLine.IsEmpty())
        (void)pDC->DrawText(m_strLicenceLine, &footer,
                            DT_SINGLELINE | DT_BOTTOM | DT_RIGHT | DT_NOPREFIX);
    if (!m_strNoticeLine.IsEmpty())
        (void)pDC->DrawText(m_strNoticeLine, &footer,
                            DT_SINGLELINE | DT_BOTTOM | DT_LEFT | DT_NOPREFIX);
    // The subtraction is unsigned and would wrap for an empty range, so the next line also
    // compares the limits. A single page gets no number.
    const UINT nPages = pInfo->GetMaxPage() - pInfo->GetMinPage() + 1;
    if (pInfo->GetMaxPage() >= pInfo->GetMinPage() && nPages > 1)
    {
        CString format = LoadText(IDS_PAGE_OF_PAGES);
        CString number;
        // The offset is taken off to number pages within this part: job page 12 with offset 10
        // prints as 2. The total comes from SavePageRange, which must have run before.
        number.Format(format, static_cast<int>(pInfo->m_nCurPage - pInfo->m_nOffsetPage),
                      GetPageCount());
        (void)pDC->DrawText(number, &footer, DT_SINGLELINE | DT_TOP | DT_CENTER | DT_NOPREFIX);
    }
}

void CDefaultPrintView::EndPrinting(CDC*, CPrintInfo*) {}

void CDefaultPrintView::EndPrintPreview(CDC*, CPrintInfo*, POINT, CPreviewView*) {}

bool CDefaultPrintView::HasView()
{
    return false;
}

// Takes a job-wide page number, both ends included: offset 10 with pages 1 to 3 covers 11 to 13.
bool CDefaultPrintView::ContainsPage(UINT nPage)
{
    return m_nOffsetPage + m_nMinPage <= nPage && nPage <= m_nOffsetPage + m_nMaxPage;
}

void CDefaultPrintView::SavePageRange(CPrintInfo* pInfo)
{
    m_nMinPage = pInfo->GetMinPage();
    m_nMaxPage = pInfo->GetMaxPage();
    m_nOffsetPage = pInfo->m_nOffsetPage;
    m_rectDraw = pInfo->m_rectDraw;
    // Both ends count, so pages 2 to 5 make 4; a maximum below the minimum gives 0 instead of a
    // wrapped unsigned value.
    m_nPageCount = m_nMaxPage >= m_nMinPage ? static_cast<int>(m_nMaxPage - m_nMinPage + 1) : 0;
}

void CDefaultPrintView::ApplyPageRange(CPrintInfo* pInfo)
{
    pInfo->SetMinPage(m_nMinPage);
    pInfo->SetMaxPage(m_nMaxPage);
    pInfo->m_nOffsetPage = m_nOffsetPage;
    pInfo->m_rectDraw = m_rectDraw;
    // The print info now points at this object, which must therefore outlive any use of that
    // pointer.
    pInfo->m_lpUserData = this;
}

// Takes a page number within this part and posts the job-wide one, so page 3 with offset 10 posts
// 13. Nothing happens when no progress object is current.
void CDefaultPrintView::ReportProgress(int nPage)
{
    if (CPaginationProgress* pProgress = CPaginationProgress::GetCurrent(); pProgress != nullptr)
        pProgress->PostPageCount(static_cast<int>(m_nOffsetPage) + nPage);
}

int CDefaultPrintView::GetPageCount()
{
    return m_nPageCount;
}

// Meaningful only after BeginPrinting has set the body rectangle.
int CDefaultPrintView::GetBodyHeight()
{
    return m_rectBody.bottom - m_rectBody.top;
}

bool CDefaultPrintView::ReservedQuery()
{
    return false;
}

CString CDefaultPrintView::GetScaleText()
{
    return CString();
}

// Returns the header text loaded by MeasureHeader, so it depends on BeginPrinting having run with
// the header on. The title given to the constructor comes from GetName.
CString CDefaultPrintView::GetTitle()
{
    return m_strHeaderText;
}

CString CDefaultPrintView::GetName()
{
    return m_strTitle;
}
