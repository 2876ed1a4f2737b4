#pragma once
// CPrintView: a view that never shows on screen; it drives the framework's
// printing and print preview for a printout of several sections
// (IPrintView). It puts the program's print dialog into the job, computes
// the page's drawing rectangle from the printer and the page set-up margins,
// paginates every section one after the other on the UI thread (with the
// pagination progress showing), numbering the pages of all sections one
// after another, and hands each page to the section that owns it. The
// application derives its own print view, which supplies the header texts
// and the list of sections.
//
// The current print view (the one constructed last) is where the headers
// and footers of the sections get their texts.

#include "framework/DeepDelList.h"
#include "framework/String.h"
#include "framework/View.h"
#include "print/IPrintView.h"

#include <windows.h>

class CDocument;
class CPageSetupDlg;
class CPrintDialog;
class CPrntDlg;

class CPrintView : public CView
{
public:
    CPrintView(CPrntDlg* pPrintDlg, CPageSetupDlg* pPageSetupDlg, CDocument* pDocument);
    ~CPrintView() override;

    [[nodiscard]] static CPrintView* GetCurrent() noexcept;

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;

    [[nodiscard]] virtual CString GetHeaderText1();
    [[nodiscard]] virtual CString GetHeaderText2();
    [[nodiscard]] virtual CDeepDelList<IPrintView*>& GetPrintViews() = 0;

    // Measures every section; FALSE when the user cancelled or a section
    // failed (the sections begun are ended again).
    BOOL Paginate(CDC* pDC, CPrintInfo* pInfo);
    // The page's drawing rectangle for the printer of pDC and the page set-up
    // margins, in the printable area's device units.
    [[nodiscard]] CRect ComputeDrawRect(CDC* pDC);
    // The page set-up command.
    void OnFilePageSetup();

    // The title that heads the footers.
    [[nodiscard]] CString GetDocumentTitle() const;
    void SetTitleDocument(CDocument* pDocument) noexcept { m_pTitleDocument = pDocument; }
    [[nodiscard]] IPrintView* GetCurrentSection() const noexcept { return m_pCurrentSection; }

protected:
    CPrntDlg* m_pPrintDlg;
    CPageSetupDlg* m_pPageSetupDlg;
    CDocument* m_pTitleDocument;
    bool m_bPrepareFailed = false;
    CPrintDialog* m_pSavedPrintDlg = nullptr;
    IPrintView* m_pCurrentSection = nullptr;

private:
    // Runs fn on the section with the print info showing the section's own
    // page range, offset and drawing rectangle, and puts the job's back.
    template <typename F>
    void WithSection(IPrintView* pSection, CPrintInfo* pInfo, F fn);
    void EndSections(CDC* pDC, CPrintInfo* pInfo, POSITION stop);
    void RestorePrintDialog(CPrintInfo* pInfo);

    CPrintView* m_pPreviousCurrent = nullptr;
};
