#include "kstIO/FileSetAside.h"

#include <io.h>
#include <windows.h>

CFileSetAside::CFileSetAside(LPCSTR lpszPath) : m_strPath(lpszPath)
{
    if (m_strPath.IsEmpty() || _access(m_strPath.GetString(), 0) != 0)
        return;
    CString temporary;
    temporary.Format("%sXXXXXX", m_strPath.GetString());
    const int nLength = temporary.GetLength();
    const errno_t error = _mktemp_s(temporary.GetBuffer(nLength), static_cast<size_t>(nLength) + 1);
    temporary.ReleaseBuffer(nLength);
    // Without a free name, or when the file cannot be moved, the writing is
    // tried all the same.
    if (error != 0 || !::MoveFileA(m_strPath.GetString(), temporary.GetString()))
        return;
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
    (void)::MoveFileExA(m_strTemporaryPath.GetString(), m_strPath.GetString(),
                        MOVEFILE_REPLACE_EXISTING);
    m_strTemporaryPath.Empty();
}

void CFileSetAside::Discard() noexcept
{
    if (!IsSetAside())
        return;
    (void)::DeleteFileA(m_strTemporaryPath.GetString());
    m_strTemporaryPath.Empty();
}
