#include "framework/Document.h"

#include "framework/Archive.h"
#include "framework/CommandIds.h"
#include "framework/Exception.h"
#include "framework/File.h"

#include <shlwapi.h>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

const CCommandMap* CDocument::GetCommandMap() const
{
    static constexpr CCmdEntry entries[] = {
        CCmdEntry::Command<&CDocument::OnFileSave>(ID_FILE_SAVE),
        CCmdEntry::Command<&CDocument::OnFileSaveAs>(ID_FILE_SAVE_AS),
    };
    static const CCommandMap map{CCmdTarget::GetCommandMap(), entries};
    return &map;
}

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle != nullptr ? lpszTitle : "";
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    // The recent-file list belongs to the application shell, which takes the
    // path from here when it adds it; nothing else depends on the flag.
    (void)bAddToMRU;
    const CString given(lpszPathName != nullptr ? lpszPathName : "");
    char full[MAX_PATH] = {};
    const DWORD n = ::GetFullPathNameA(given, MAX_PATH, full, nullptr);
    m_strPathName = (n > 0 && n < MAX_PATH) ? CString(full) : given;
    SetTitle(::PathFindFileNameA(m_strPathName));
}

BOOL CDocument::IsModified()
{
    return m_bModified;
}

void CDocument::SetModifiedFlag(BOOL bModified)
{
    m_bModified = bModified;
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    // The file is opened before anything is emptied, so a file that cannot
    // be opened costs the document nothing.
    CFile file;
    CFileException openError;
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &openError))
    {
        ReportSaveLoadException(lpszPathName, &openError, FALSE, 0);
        return FALSE;
    }

    DeleteContents();
    // Modified while reading: should the read fail, the previous contents
    // are gone and the document is not the file.
    SetModifiedFlag();
    try
    {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        if (file.GetLength() != 0)
            Serialize(ar);
        ar.Close();
        file.Close();
    }
    catch (CException* e)
    {
        file.Abort();
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, 0);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    CFile file;
    CFileException openError;
    if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive,
                   &openError))
    {
        ReportSaveLoadException(lpszPathName, &openError, TRUE, 0);
        return FALSE;
    }

    try
    {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
        file.Close();
    }
    catch (CException* e)
    {
        file.Abort();
        ReportSaveLoadException(lpszPathName, e, TRUE, 0);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::DeleteContents() {}

void CDocument::OnCloseDocument()
{
    // The windows that show the document close with it once documents have
    // windows; until then closing is emptying.
    const BOOL bAutoDelete = m_bAutoDelete;
    DeleteContents();
    if (bAutoDelete)
        delete this;
}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving,
                                        UINT nIDPDefault)
{
    (void)bSaving;
    if (e != nullptr)
    {
        e->ReportError(MB_OK | MB_ICONEXCLAMATION, nIDPDefault);
        return;
    }
    // Without an exception all that is known is the file.
    CFileException unknown(CFileException::genericException, -1, lpszPathName);
    unknown.ReportError(MB_OK | MB_ICONEXCLAMATION, nIDPDefault);
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    if (lpszPathName == nullptr || *lpszPathName == '\0')
        return FALSE;
    // A copy: the path may be m_strPathName itself, which SetPathName
    // replaces.
    const CString newName(lpszPathName);
    if (!OnSaveDocument(newName))
        return FALSE;
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    // A file that is gone or read-only cannot be saved over: the user names
    // another.
    const DWORD attributes =
        m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(m_strPathName);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

void CDocument::OnFileSave()
{
    // A save that fails has told the user why.
    (void)DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    (void)DoSave(nullptr);
}
