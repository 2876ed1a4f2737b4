#include "app/KestrinPrintView.h"

#include "framework/PrintInfo.h"
#include "print/PrntDlg.h"

CKestrinPrintView::CKestrinPrintView(CPrntDlg* pPrintDlg, CPageSetupDlg* pPageSetupDlg,
                                     CDocument* pDocument)
    : CPrintView(pPrintDlg, pPageSetupDlg, pDocument)
{
}

BOOL CKestrinPrintView::OnPreparePrinting(CPrintInfo* pInfo)
{
    if (pInfo == nullptr || m_pPrintDlg == nullptr)
        return FALSE;
    // Nobody fills the list when no dialog is shown: a direct print prints
    // every section, as a preview shows them.
    m_pPrintDlg->CreatePrintViews(pInfo->m_bPreview || pInfo->m_bDirect);
    return CPrintView::OnPreparePrinting(pInfo);
}

CString CKestrinPrintView::GetHeaderText1()
{
    return CString();
}

CString CKestrinPrintView::GetHeaderText2()
{
    return CString();
}

CDeepDelList<IPrintView*>& CKestrinPrintView::GetPrintViews()
{
    return m_pPrintDlg->GetPrintViews();
}
