/*
 * Keeps a print job's page range in the PRINTDLG of the dialog m_pPD points to, so the dialog and
 * the view's print calls share the same numbers.
 */
#include "framework/PrintInfo.h"

#include "framework/PrintDialog.h"

CPrintInfo::CPrintInfo() : m_ownDialog(std::make_unique<CPrintDialog>(FALSE))
{
    m_pPD = m_ownDialog.get();
    m_pPD->m_pd.nMinPage = 1;
    m_pPD->m_pd.nMaxPage = 0xFFFF;
}

// Looks at m_ownDialog, not m_pPD, which may by now point to someone else's dialog.
CPrintInfo::~CPrintInfo()
{
    // The printer DC of the job's own dialog goes with the job.
    if (m_ownDialog && m_ownDialog->m_pd.hDC != nullptr)
    {
        ::DeleteDC(m_ownDialog->m_pd.hDC);
        m_ownDialog->m_pd.hDC = nullptr;
    }
}

void CPrintInfo::SetMinPage(UINT nMinPage) noexcept
{
    // The structure holds pages as WORD: 65535 fits, while 65537 would be stored as 1.
    m_pPD->m_pd.nMinPage = static_cast<WORD>(nMinPage);
}

void CPrintInfo::SetMaxPage(UINT nMaxPage) noexcept
{
    m_pPD->m_pd.nMaxPage = static_cast<WORD>(nMaxPage);
}

UINT CPrintInfo::GetMinPage() const noexcept
{
    return m_pPD->m_pd.nMinPage;
}

UINT CPrintInfo::GetMaxPage() const noexcept
{
    return m_pPD->m_pd.nMaxPage;
}

UINT CPrintInfo::GetFromPage() const noexcept
{
    return m_pPD->m_pd.nFromPage;
}

UINT CPrintInfo::GetToPage() const noexcept
{
    return m_pPD->m_pd.nToPage;
}
