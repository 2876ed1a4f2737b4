#pragma once
// CDocument: the data of one open file, apart from the windows that show it.
// It knows its path and title and whether it has unsaved changes, and opens
// and saves itself through Serialize unless a derived class reads and writes
// its file in its own way. It handles the save commands itself.

#include "framework/CmdTarget.h"
#include "framework/String.h"

#include <windows.h>

class CException;

class CDocument : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocument)

public:
    CDocument() = default;
    ~CDocument() override = default;

    [[nodiscard]] const CString& GetTitle() const noexcept { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle);
    [[nodiscard]] const CString& GetPathName() const noexcept { return m_strPathName; }
    // Stores the full form of the path and titles the document after the
    // file's name. bAddToMRU asks for the path to join the recent-file list,
    // which the application keeps.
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
    // Empties the document and, when it was made to be deleted with its last
    // window, deletes it.
    virtual void OnCloseDocument();

    // Tells the user that the file could not be read or written: the
    // exception's own message, or string nIDPDefault when it has none.
    virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving,
                                         UINT nIDPDefault);

    // Deleted by OnCloseDocument; a document owned elsewhere clears it.
    BOOL m_bAutoDelete = TRUE;

protected:
    // Saves under lpszPathName and, with bReplace, makes it the document's
    // path. Without a path the user has to choose one, which needs the file
    // dialog of the application shell; until it exists such a save fails.
    [[nodiscard]] virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    // Save: under the document's path, or as Save As when it has none or
    // its file cannot be written.
    [[nodiscard]] virtual BOOL DoFileSave();

    void OnFileSave();
    void OnFileSaveAs();

    [[nodiscard]] const CCommandMap* GetCommandMap() const override;

    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
};
