#pragma once
// IPrintView: one section of a printout (the 3D view, the parts order list,
// the overall layout). The print driver view (CPrintView) paginates every
// section once when the job begins, numbering the pages of all sections one
// after another, and then hands each page to the section that owns it. The
// print info carries the section's own state while one of its pages is
// handled: its page range, its offset (the pages of the sections before it)
// and its drawing rectangle.

#include <windows.h>

class CDC;
class CPreviewView;
struct CPrintInfo;

class IPrintView
{
public:
    virtual ~IPrintView() = default;

    // Measures the section: its drawing rectangle and its page count.
    virtual void BeginPrinting(CDC* pDC, CPrintInfo* pInfo) = 0;
    virtual void PrepareDC(CDC* pDC, CPrintInfo* pInfo) = 0;
    virtual void PrintPage(CDC* pDC, CPrintInfo* pInfo) = 0;
    virtual void EndPrinting(CDC* pDC, CPrintInfo* pInfo) = 0;
    virtual void EndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) = 0;
    // Whether a view of the program prints the section's content.
    [[nodiscard]] virtual bool HasView() = 0;
    // Whether the global page nPage is one of the section's.
    [[nodiscard]] virtual bool ContainsPage(UINT nPage) = 0;
    // Records the print info's page range, offset and drawing rectangle as
    // the section's own; ApplyPageRange puts them back into the print info,
    // with the section as its user data.
    virtual void SavePageRange(CPrintInfo* pInfo) = 0;
    virtual void ApplyPageRange(CPrintInfo* pInfo) = 0;
    // Tells the pagination progress of the pages found so far.
    virtual void ReportProgress(int nPage) = 0;
    [[nodiscard]] virtual int GetPageCount() = 0;
    // The height left for the content between header and footer.
    [[nodiscard]] virtual int GetBodyHeight() = 0;
};
