#include "kstIO/Wksurf.h"

CWksurf::CWksurf() : m_pNotes(NewNotesList()), m_bOwnsNotes(true) {}

CWksurf::~CWksurf()
{
    ReleaseNotes();
}

CStringList* CWksurf::NewNotesList()
{
    return new CStringList(10);
}

void CWksurf::ReleaseNotes() noexcept
{
    if (m_bOwnsNotes)
        delete m_pNotes;
    m_pNotes = nullptr;
    m_bOwnsNotes = false;
}

void CWksurf::SetNotes(CStringList* pNotes, bool bOwns)
{
    if (pNotes == m_pNotes)
    {
        // The same list again: only who deletes it can change.
        m_bOwnsNotes = bOwns;
        return;
    }
    if (pNotes == nullptr)
    {
        pNotes = NewNotesList();
        bOwns = true;
    }
    ReleaseNotes();
    m_pNotes = pNotes;
    m_bOwnsNotes = bOwns;
    m_posCurrentNote = nullptr;
}

void CWksurf::SetCurrentAnnotationText(const CString& text)
{
    if (m_posCurrentNote != nullptr)
        m_pNotes->SetAt(m_posCurrentNote, text);
}

void CWksurf::GetSelectedItemIds(CList<UINT, UINT>& ids) const
{
    // The view clusters, which hold the selection, arrive with the plan
    // view's reader; until then nothing is selected.
    (void)ids;
}
