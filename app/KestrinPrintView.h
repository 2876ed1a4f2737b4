#pragma once
// CKestrinPrintView: the program's print driver view. A preview, and a print
// without the dialog (the shell's print command), show every available
// section; a print with the dialog starts from an empty list that the
// dialog's tree fills. One lives for the whole run (CMainFrame::GetPrintView).

#include "print/PrintView.h"

class CKestrinPrintView : public CPrintView
{
public:
    CKestrinPrintView(CPrntDlg* pPrintDlg, CPageSetupDlg* pPageSetupDlg, CDocument* pDocument);

    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    // The bill of materials' header strings; empty while there is none.
    [[nodiscard]] CString GetHeaderText1() override;
    [[nodiscard]] CString GetHeaderText2() override;
    // The print dialog's list.
    [[nodiscard]] CDeepDelList<IPrintView*>& GetPrintViews() override;
};
