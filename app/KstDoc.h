#pragma once
// CKstDoc: the program's document. It opens a layout document (a compound
// file), reads its streams into a new layout model, keeps the file open (and
// so locked) while the document is open, and saves back only what the user
// can change: the annotation notes and the in-place annotations. It is also
// the undo container of the in-place annotation commands and turns their
// count into the modified flag.

#include "app/UndoStack.h"
#include "app/UndoableContainer.h"
#include "framework/Document.h"
#include "framework/List.h"
#include "framework/String.h"
#include "kstIO/KestrinFileIO.h"
#include "kstIO/Wksurf.h"

#include <windows.h>

#include <memory>

class CCmdUI;
class IKstDocFrame;

class CKstDoc : public CDocument, public IUndoableContainer
{
    DECLARE_DYNCREATE(CKstDoc)

public:
    // The most in-place annotation commands kept for undoing.
    static constexpr int kUndoDepth = 20;
    // The last format versions whose floor drawing is a metafile, and a
    // stored drawing object.
    static constexpr int kLastImportedFloorVersion = 8;
    static constexpr int kLastStoredFloorVersion = 45;

    enum ChangeEvent : int
    {
        changeDone,
        changeUndone,
        changeReset,
    };

    CKstDoc();
    ~CKstDoc() override;

    // Opens and reads the document. FALSE when it could not be read (the
    // user has been told why): the document is then empty, shown empty, and
    // left modified, as the previous one is gone.
    [[nodiscard]] BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    // Writes the annotation notes and the in-place annotations into the open
    // file, moving the file to lpszPathName first when that is another file.
    // FALSE, after telling the user, when it fails or when no document is
    // open.
    [[nodiscard]] BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    // Empties the document: no model, no undo history, not modified, and no
    // open file, so that nothing empty can be saved over the previous one.
    void DeleteContents() override;

    // Appends the ids of the model's selected view clusters; nothing without
    // a model.
    void GetSelectedItemIds(CList<UINT, UINT>& ids) const;

    [[nodiscard]] int Execute(CUndoableCommand* pCommand) override;
    void Undo() override;
    [[nodiscard]] int Redo() override;
    [[nodiscard]] bool CanUndo() const override;
    [[nodiscard]] bool CanRedo() const override;
    void ClearUndo() override;
    // The texts of the Undo and Redo menu items, naming the next command.
    [[nodiscard]] const CString& GetUndoText() const noexcept { return m_undoStack.GetUndoText(); }
    [[nodiscard]] const CString& GetRedoText() const noexcept { return m_undoStack.GetRedoText(); }

    // Keeps the modified flag in step with the changes done and undone since
    // the last open, save or reset.
    void UpdateChangeCount(ChangeEvent event);
    // The annotation pane changed a note: a change outside the undo history,
    // so the document stays modified until it is saved or emptied, whatever
    // is undone.
    void SetAnnotationChanged();

    // An in-place edit still open is ended first, so that its text is a
    // change the user is asked about.
    [[nodiscard]] BOOL SaveModified() override;

    // The model of the last open; null once the document is emptied. While
    // a main frame's scene holds it, it is the scene's.
    [[nodiscard]] CWksurf* GetWorkSurface() const noexcept { return m_pModel; }
    // The open document file, which the views read again when they are
    // shown; null when no file is open.
    [[nodiscard]] CKestrinFileIO* GetKestrinFile() const noexcept { return m_pFile.get(); }
    // The file that the open storage now lives in.
    [[nodiscard]] const CString& GetStoragePath() const noexcept { return m_strPath; }
    [[nodiscard]] bool IsLoaded() const noexcept { return m_bLoaded; }

protected:
    [[nodiscard]] const CCommandMap* GetCommandMap() const override;

    void OnUpdateFileSave(CCmdUI* pCmdUI);

private:
    // The steps of the open that read the file into the model; false when
    // the version word is not one of a known format, which ends the open.
    [[nodiscard]] bool ReadDocument(const CString& path, CWksurf& model);
    // The steps of the save, in store mode from the switch on.
    void WriteDocument(const CString& path);
    // The floor drawing of the document's format version: old documents
    // store a metafile, later ones a drawing object, the newest none.
    void ReadFloorDrawing(int nVersion, CWksurf& model);
    // After an open that failed: no file, and an empty model shown.
    void ShowFailedOpen();
    // The model becomes the document's and goes to the main frame when
    // there is one.
    void KeepModel(std::unique_ptr<CWksurf> pModel);

    // The main window when it is a frame that shows documents.
    [[nodiscard]] static IKstDocFrame* Frame();

    CUndoStack m_undoStack{kUndoDepth};
    // The model in use, owned by m_pOwnedModel until a main frame's scene
    // takes it.
    CWksurf* m_pModel = nullptr;
    std::unique_ptr<CWksurf> m_pOwnedModel;
    std::unique_ptr<CKestrinFileIO> m_pFile;
    CString m_strPath;
    bool m_bLoaded = false;
    int m_nChangeCount = 0;
    // The annotation pane changed a note since the last open, save or reset.
    bool m_bAnnotationChanged = false;
};
