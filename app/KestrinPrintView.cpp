#include "app/KestrinPrintView.h"

#include "app/BOMView.h"
#include "app/MainFrame.h"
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

namespace
{

// The product-order view's bill, read first when it is not there yet.
const CBOMData* PrintedBOMData()
{
    CBOMView* pView = GetMainBOMView();
    if (pView == nullptr)
        return nullptr;
    pView->EnsureData();
    return pView->GetBOMData();
}

} // namespace

// The header's first line carries the bill's second header string, the
// second line its first.
CString CKestrinPrintView::GetHeaderText1()
{
    const CBOMData* pData = PrintedBOMData();
    return pData != nullptr ? pData->headerText2 : CString();
}

CString CKestrinPrintView::GetHeaderText2()
{
    const CBOMData* pData = PrintedBOMData();
    return pData != nullptr ? pData->headerText1 : CString();
}

CDeepDelList<IPrintView*>& CKestrinPrintView::GetPrintViews()
{
    return m_pPrintDlg->GetPrintViews();
}
