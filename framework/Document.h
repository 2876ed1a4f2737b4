#pragma once
// CDocument: the data of one open file, apart from the windows that show it.
// It knows its path and title and whether it has unsaved changes, and opens
// and saves itself through Serialize unless a derived class reads and writes
// its file in its own way. It handles the save commands itself. The views
// that show it join and leave it; the last one leaving closes a document
// made to be deleted with its windows.

#include "framework/CmdTarget.h"
#include "framework/List.h"
#include "framework/String.h"

#include <windows.h>

class CDocTemplate;
class CException;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocument)

public:
    CDocument() = default;
    // Views still showing the document lose it; the template forgets it.
    ~CDocument() override;

    // Views. The list holds the views, which it does not own.
    virtual void AddView(CView* pView);
    virtual void RemoveView(CView* pView);
    [[nodiscard]] virtual POSITION GetFirstViewPosition() const;
    [[nodiscard]] virtual CView* GetNextView(POSITION& rPosition) const;
    // Tells every view but pSender that the document changed.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = nullptr);
    // After a view joined or left: the last view leaving closes a document
    // that m_bAutoDelete gives to its windows.
    virtual void OnChangedViewList();
    // The frames of the views show the document's title again.
    virtual void UpdateFrameCounts();

    [[nodiscard]] CDocTemplate* GetDocTemplate() const noexcept { return m_pDocTemplate; }

    [[nodiscard]] const CString& GetTitle() const noexcept { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle);
    [[nodiscard]] const CString& GetPathName() const noexcept { return m_strPathName; }
    // Stores the full form of the path and titles the document after the
    // file's name. bAddToMRU puts the path at the front of the application's
    // recent-file list.
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);

    [[nodiscard]] virtual BOOL IsModified();
    virtual void SetModifiedFlag(BOOL bModified = TRUE);

    // A new, empty document: the contents are deleted, there is no path yet
    // and nothing to save.
    [[nodiscard]] virtual BOOL OnNewDocument();
    // Reads the file through Serialize. A file that cannot be opened leaves
    // the document as it was; a read that fails reports the error, empties
    // the document and leaves it modified, as its previous contents are
    // gone. FALSE on failure.
    [[nodiscard]] virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    // Writes the file (created or truncated) through Serialize and clears the
    // modified flag; FALSE, after reporting the error, on failure.
    [[nodiscard]] virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    // Empties the document; the base holds no contents.
    virtual void DeleteContents();
    // Closes the frames of the views, empties the document and, when it was
    // made to be deleted with its last window, deletes it.
    virtual void OnCloseDocument();

    // Asks the user whether to save a modified document: TRUE when it may be
    // closed (saved, or the changes given up), FALSE when the user cancelled
    // or the save failed.
    [[nodiscard]] virtual BOOL SaveModified();
    // Whether the frame may close: the base asks SaveModified.
    [[nodiscard]] virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // Just before the document closes pFrame; the base does nothing.
    virtual void PreCloseFrame(CFrameWnd* pFrame);

    // Tells the user that the file could not be read or written: the
    // exception's own message, or string nIDPDefault when it has none.
    virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving,
                                         UINT nIDPDefault);

    // Saves under lpszPathName and, with bReplace, makes it the document's
    // path. Without a path the user chooses one in the application's save
    // dialog (none without an application: the save fails). A failed save
    // removes the file only when the save itself created it.
    [[nodiscard]] virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    // Save: under the document's path, or as Save As when it has none or
    // its file cannot be written.
    [[nodiscard]] virtual BOOL DoFileSave();

    // Deleted by OnCloseDocument; a document owned elsewhere clears it.
    BOOL m_bAutoDelete = TRUE;
    // The template that made the document; set when the template adds it.
    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    void OnFileSave();
    void OnFileSaveAs();

    [[nodiscard]] const CCommandMap* GetCommandMap() const override;

    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    CPtrList m_viewList;
};
