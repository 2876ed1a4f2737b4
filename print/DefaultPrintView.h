#pragma once
// CDefaultPrintView: what every section of a printout shares: the page-range
// bookkeeping, a black frame around the page's drawing area, a header block
// (the company and the print driver view's header texts over the section's
// title) and a footer block (the document and the date, the section's page
// number). Derived sections draw the content in between.

#include "framework/String.h"
#include "framework/Types.h"
#include "print/IPrintView.h"

#include <windows.h>

class CDefaultPrintView : public IPrintView
{
public:
    CDefaultPrintView(UINT nTitleID, bool bHasHeader, bool bShowsScale, bool bHasFooter);

    void BeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void PrepareDC(CDC* pDC, CPrintInfo* pInfo) override;
    void PrintPage(CDC* pDC, CPrintInfo* pInfo) override;
    void EndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void EndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;
    [[nodiscard]] bool HasView() override;
    [[nodiscard]] bool ContainsPage(UINT nPage) override;
    void SavePageRange(CPrintInfo* pInfo) override;
    void ApplyPageRange(CPrintInfo* pInfo) override;
    void ReportProgress(int nPage) override;
    [[nodiscard]] int GetPageCount() override;
    [[nodiscard]] int GetBodyHeight() override;

    // Nothing asks it.
    [[nodiscard]] virtual bool ReservedQuery();
    virtual void DrawHeader(CDC* pDC, CPrintInfo* pInfo);
    virtual void DrawFooter(CDC* pDC, CPrintInfo* pInfo);
    [[nodiscard]] virtual CString GetScaleText();
    // Takes the header block off the print info's drawing rectangle;
    // answers its lines.
    virtual int MeasureHeader(CDC* pDC, CPrintInfo* pInfo);
    // Takes the footer block off the print info's drawing rectangle.
    virtual void MeasureFooter(CDC* pDC, CPrintInfo* pInfo);
    // The header's first line, and the section's title.
    [[nodiscard]] virtual CString GetTitle();
    [[nodiscard]] virtual CString GetName();

    [[nodiscard]] const CRect& GetFrameRect() const noexcept { return m_rectFrame; }
    [[nodiscard]] const CRect& GetHeaderRect() const noexcept { return m_rectHeader; }
    [[nodiscard]] const CRect& GetFooterRect() const noexcept { return m_rectFooter; }
    [[nodiscard]] const CRect& GetBodyRect() const noexcept { return m_rectBody; }
    [[nodiscard]] const CRect& GetSavedDrawRect() const noexcept { return m_rectDraw; }
    [[nodiscard]] UINT GetOffsetPage() const noexcept { return m_nOffsetPage; }
    [[nodiscard]] const CString& GetOfficeLine() const noexcept { return m_strOfficeLine; }

    // The footer's date line for a time: string 10080 ("Office Printed %B
    // %d, %Y": full month name, day, four-digit year).
    [[nodiscard]] static CString FormatPrintedDate(const SYSTEMTIME& time);

protected:
    CString m_strTitle;
    UINT m_nMinPage = 0;
    UINT m_nMaxPage = 0;
    UINT m_nOffsetPage = 0;
    CRect m_rectDraw;
    CRect m_rectBody;
    CRect m_rectFrame;
    bool m_bHasHeader = false;
    bool m_bShowsScale = false;
    CRect m_rectHeader;
    CString m_strHeaderText;
    bool m_bHasFooter = false;
    CRect m_rectFooter;
    CString m_strOfficeLine;
    // Left empty: the printout carries no licence or notice lines, and the
    // footer's height counts them as blank.
    CString m_strLicenceLine;
    CString m_strNoticeLine;
    int m_nPageCount = 0;
    // The height of one header line, measured with the header.
    int m_nHeaderLineHeight = 0;
};
