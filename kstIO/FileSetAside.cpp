/*
 * Renames an existing file to a unique name on construction. From then on m_strTemporaryPath is
 * the whole state: while it is filled, Restore can move the file back or Remove can delete it.
 * Restore and Discard clear it whatever happens, but a failed Remove keeps it, so Restore can
 * still follow.
 */
#include "kstIO/FileSetAside.h"

#include "kstIO/FileStatus.h"
#include "kstIO/FileStepHook.h"

#include <io.h>

namespace
{

HRESULT Ask(IFileStepHook* pHook, FileStep step, const CString& path) noexcept
{
    return pHook != nullptr ? pHook->BeforeStep(step, CStringW(path).GetString()) : S_OK;
}

} // namespace

CFileSetAside::CFileSetAside(LPCSTR lpszPath, IFileStepHook* pHook)
    : m_strPath(lpszPath), m_pHook(pHook)
{
    if (m_strPath.IsEmpty() || _access(m_strPath.GetString(), 0) != 0)
        return;
    CString temporary;
    temporary.Format("%sXXXXXX", m_strPath.GetString());
    const int nLength = temporary.GetLength();
    // The six X's are replaced in place, so the length stays the same: "a.kst" gives 11
    // characters, and the size passed is 12 with the terminator.
    const errno_t error = _mktemp_s(temporary.GetBuffer(nLength), static_cast<size_t>(nLength) + 1);
    temporary.ReleaseBuffer(nLength);
    if (error != 0)
    {
        m_hrStatus = STG_E_TOOMANYOPENFILES;
        return;
    }
    m_hrStatus = Ask(m_pHook, FileStep::setTargetAside, m_strPath);
    if (SUCCEEDED(m_hrStatus) && !::MoveFileA(m_strPath.GetString(), temporary.GetString()))
        m_hrStatus = LastFileStatus();
    if (SUCCEEDED(m_hrStatus))
        m_strTemporaryPath = temporary;
}

CFileSetAside::~CFileSetAside()
{
    Restore();
}

void CFileSetAside::Restore() noexcept
{
    if (!IsSetAside())
        return;
    if (SUCCEEDED(Ask(m_pHook, FileStep::restoreSetAside, m_strPath)))
        (void)::MoveFileExA(m_strTemporaryPath.GetString(), m_strPath.GetString(),
                            MOVEFILE_REPLACE_EXISTING);
    m_strTemporaryPath.Empty();
}

void CFileSetAside::Discard() noexcept
{
    // The path is cleared even if the deletion fails; otherwise the destructor would move the old
    // file over the newly written one.
    if (FAILED(Remove()))
        m_strTemporaryPath.Empty();
}

HRESULT CFileSetAside::Remove() noexcept
{
    if (!IsSetAside())
        return S_OK;
    HRESULT hr = Ask(m_pHook, FileStep::removeSetAside, m_strTemporaryPath);
    if (SUCCEEDED(hr) && !::DeleteFileA(m_strTemporaryPath.GetString()))
        hr = LastFileStatus();
    if (SUCCEEDED(hr))
        m_strTemporaryPath.Empty();
    return hr;
}
