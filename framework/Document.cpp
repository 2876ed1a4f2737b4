#include "framework/Document.h"

#include "framework/Archive.h"
#include "framework/CommandIds.h"
#include "framework/DocTemplate.h"
#include "framework/Exception.h"
#include "framework/File.h"
#include "framework/FrameWnd.h"
#include "framework/MessageBox.h"
#include "framework/RecentFileList.h"
#include "framework/View.h"
#include "framework/WinApp.h"

#include <commdlg.h>
#include <shlwapi.h>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::~CDocument()
{
    // A view that outlives its document must not reach it any more.
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr)
        GetNextView(pos)->m_pDocument = nullptr;
    m_viewList.RemoveAll();
    if (m_pDocTemplate != nullptr)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::AddView(CView* pView)
{
    if (pView == nullptr || m_viewList.Find(pView) != nullptr)
        return;
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    POSITION pos = pView != nullptr ? m_viewList.Find(pView) : nullptr;
    if (pos == nullptr)
        return;
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const
{
    return m_viewList.GetHeadPosition();
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    return static_cast<CView*>(m_viewList.GetNext(rPosition));
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr)
    {
        CView* pView = GetNextView(pos);
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::OnChangedViewList()
{
    // The last window of a document made for its windows takes it along.
    if (m_viewList.IsEmpty() && m_bAutoDelete)
    {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts()
{
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr)
    {
        CView* pView = GetNextView(pos);
        if (pView->GetSafeHwnd() == nullptr)
            continue;
        if (CFrameWnd* pFrame = pView->GetParentFrame(); pFrame != nullptr)
            pFrame->OnUpdateFrameTitle(TRUE);
    }
}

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
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    m_strPathName = AfxFullPath(lpszPathName);
    SetTitle(::PathFindFileNameA(m_strPathName));
    if (bAddToMRU && !m_strPathName.IsEmpty())
    {
        if (CWinApp* pApp = AfxGetApp(); pApp != nullptr)
            pApp->AddToRecentFileList(m_strPathName);
    }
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
    // Not deleted by its last view leaving while its frames close here.
    const BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty())
    {
        CView* pView = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* pFrame = pView->GetSafeHwnd() != nullptr ? pView->GetParentFrame() : nullptr;
        if (pFrame == nullptr)
        {
            // A view without a frame only leaves.
            RemoveView(pView);
            continue;
        }
        PreCloseFrame(pFrame);
        // The frame takes its views along, and they leave the list.
        pFrame->DestroyWindow();
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
            RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    // The document is named by its file when it has one.
    CString name =
        m_strPathName.IsEmpty() ? m_strTitle : CString(::PathFindFileNameA(m_strPathName));
    if (name.IsEmpty())
    {
        if (!name.LoadString(AFX_IDS_UNTITLED))
            name = "Untitled";
    }
    CString prompt;
    if (!prompt.LoadString(AFX_IDP_ASK_TO_SAVE))
        prompt = "Save changes to %1?";
    prompt.Replace("%1", name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE))
    {
    case IDYES:
        return DoFileSave();
    case IDNO:
        return TRUE;
    default:
        // Cancelled, or no box could be shown: nothing is given up.
        return FALSE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame)
{
    (void)pFrame;
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd* pFrame)
{
    (void)pFrame;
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
    // A copy: the path may be m_strPathName itself, which SetPathName
    // replaces.
    CString newName(lpszPathName != nullptr ? lpszPathName : "");
    if (newName.IsEmpty())
    {
        CWinApp* pApp = AfxGetApp();
        if (pApp == nullptr)
            return FALSE;
        newName = m_strPathName;
        if (bReplace && newName.IsEmpty())
        {
            // The title proposes the name, up to a character no file name
            // may hold, with the template's extension.
            newName = m_strTitle;
            if (const int nBad = newName.FindOneOf(":/\\"); nBad >= 0)
                newName.Truncate(nBad);
            CString ext;
            if (m_pDocTemplate != nullptr &&
                m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !newName.IsEmpty())
                newName += ext;
        }
        if (!pApp->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                    OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, m_pDocTemplate))
            return FALSE;
    }

    const bool bExisted = ::GetFileAttributesA(newName) != INVALID_FILE_ATTRIBUTES;
    if (!OnSaveDocument(newName))
    {
        // What the failed save left of a new file is no document; a file
        // that was there before is the user's and stays.
        if (!bExisted)
            ::DeleteFileA(newName);
        return FALSE;
    }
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
