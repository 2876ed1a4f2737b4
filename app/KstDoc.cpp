#include "app/KstDoc.h"

#include "app/InPlaceEditController.h"
#include "app/KstDocFrame.h"
#include "bom/BOMData.h"
#include "bom/BOMDocumentStream.h"
#include "dwgimport/DwgImportClasses.h"
#include "framework/CmdUI.h"
#include "framework/CommandIds.h"
#include "framework/Exception.h"
#include "framework/Handles.h"
#include "framework/MessageBox.h"
#include "framework/WinThread.h"
#include "framework/Wnd.h"
#include "kstIO/CompoundFileException.h"
#include "kstIO/CompoundFileSave.h"
#include "kstIO/Drawing.h"
#include "kstIO/FloorAndWallVariant.h"
#include "kstIO/FormatVersion.h"
#include "kstIO/InPlaceEditStubManager.h"
#include "kstIO/LightSettings.h"
#include "kstIO/StoredClasses.h"
#include "metamodel/MetaModelClasses.h"
#include "render/RenderMaterial.h"
#include "resources/resource.h"

#include <new>
#include <utility>

IMPLEMENT_DYNCREATE(CKstDoc, CDocument)

namespace
{

// Runs steps that work on the document file; whatever the framework throws
// there reaches the caller as an XCompoundFileException in the program's
// words, already logged.
template <typename Steps>
void RunFileSteps(const CString& path, BOOL bOpening, Steps&& steps)
{
    try
    {
        steps();
    }
    catch (CException* e)
    {
        ThrowCompoundFileException(path, e, bOpening);
    }
    catch (const std::bad_alloc&)
    {
        ThrowCompoundFileException(path, new CMemoryException, bOpening);
    }
}

// Opens the document's storage. The storage answers STG_E_FILENOTFOUND both
// for a stream that a document lacks and for a file that is not there; for
// the file itself the user is told that it was not found at its path, not
// that it is corrupt.
void OpenDocumentStorage(CKestrinFileIO& file)
{
    try
    {
        (void)file.GetRootStorage();
    }
    catch (COleException* e)
    {
        if (e->m_sc != STG_E_FILENOTFOUND)
            throw;
        e->Delete();
        AfxThrowFileException(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND,
                              file.GetPath().GetString());
    }
}

// Tells the user, then ends the exception.
void Report(XCompoundFileException* e)
{
    (void)e->ReportError(MB_OK);
    e->Delete();
}

} // namespace

CKstDoc::CKstDoc()
{
    // Documents hold object records, which are read by class name.
    RegisterStoredClasses();
    RegisterDwgImportClasses();
    RegisterMetaModelClasses();
    RegisterBOMClasses();
}

CKstDoc::~CKstDoc()
{
    // Commands may refer to what the document holds, so they go first.
    ClearUndo();
    XInPlaceEditController::GetInstance().ForgetDocument(this);
}

BOOL CKstDoc::SaveModified()
{
    XInPlaceEditController::GetInstance().EndEditing();
    return CDocument::SaveModified();
}

const CCommandMap* CKstDoc::GetCommandMap() const
{
    static constexpr CCmdEntry entries[] = {
        CCmdEntry::UpdateUI<&CKstDoc::OnUpdateFileSave>(ID_FILE_SAVE),
        CCmdEntry::UpdateUI<&CKstDoc::OnUpdateFileSave>(ID_FILE_SAVE_AS),
    };
    static const CCommandMap map{CDocument::GetCommandMap(), entries};
    return &map;
}

void CKstDoc::OnUpdateFileSave(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bLoaded);
}

IKstDocFrame* CKstDoc::Frame()
{
    return dynamic_cast<IKstDocFrame*>(AfxGetMainWnd());
}

void CKstDoc::DeleteContents()
{
    // An open in-place edit ends while its note and the undo history are
    // still there; the controller then keeps nothing of this document.
    XInPlaceEditController& notes = XInPlaceEditController::GetInstance();
    notes.EndEditing();
    if (IKstDocFrame* frame = Frame(); frame != nullptr && frame->HasActiveView())
    {
        frame->ResetPanes();
        frame->CreateScene();
    }
    notes.ForgetDocument(this);
    CDocument::DeleteContents();
    ClearUndo();
    UpdateChangeCount(changeReset);
    // The in-place annotations belong to the process, not to a model, so
    // they leave with the document here.
    XInPlaceEditStubManager::GetInstance().DeleteAll();

    // The scene made above holds an empty model of its own; the previous
    // model went with the previous scene.
    m_pModel = nullptr;
    m_pOwnedModel.reset();
    // An empty document has no file: Save must not write an empty model
    // over the document that was open, and that file is free for others
    // again.
    m_pFile.reset();
    m_strPath.Empty();
    m_bLoaded = false;
}

BOOL CKstDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    DeleteContents();
    auto model = std::make_unique<CWksurf>();
    const CString path(lpszPathName != nullptr ? lpszPathName : "");
    try
    {
        bool bKnownFormat = false;
        RunFileSteps(path, TRUE, [&] { bKnownFormat = ReadDocument(path, *model); });
        // A file of a format this program does not know is not read at all.
        if (!bKnownFormat)
        {
            ShowFailedOpen();
            return FALSE;
        }
    }
    catch (XCompoundFileException* e)
    {
        Report(e);
        ShowFailedOpen();
        return FALSE;
    }
    m_strPath = path;
    m_bLoaded = true;
    KeepModel(std::move(model));
    return TRUE;
}

bool CKstDoc::ReadDocument(const CString& path, CWksurf& model)
{
    m_pFile = std::make_unique<CKestrinFileIO>(path);
    OpenDocumentStorage(*m_pFile);

    DWORD dwVersionWord = 0;
    m_pFile->SerializeVersion(dwVersionWord);
    if (!IsKnownVersionWord(dwVersionWord))
    {
        (void)AfxMessageBox(IDS_UNSUPPORTED_FORMAT, MB_OK, 0);
        return false;
    }
    if (IsPriorVersion(m_pFile->ProbeFormatVersion()))
        (void)AfxMessageBox(IDS_PRIOR_VERSION_DATA, MB_OK, 0);

    // The bill of materials goes to the view page pane and the product-order
    // view; a process without a main window has no use for it.
    std::unique_ptr<CBOMData> pBillOfMaterials = ReadBillOfMaterials(*m_pFile);
    IKstDocFrame* frame = Frame();
    if (frame != nullptr)
        frame->ShowOpenedOffice(std::move(pBillOfMaterials));
    m_pFile->SerializeAnnotations(model);
    m_pFile->ReadPlanView(model);
    m_pFile->Read3D(model, this);
    ReadFloorDrawing(DecodeVersion(dwVersionWord), model);
    CRenderMaterial floorMaterial;
    m_pFile->SerializeFloorMaterial(floorMaterial);
    model.GetFloorMaterial() = floorMaterial;
    if (frame != nullptr && frame->HasOfficeView())
    {
        COLORREF background = CKestrinFile::kDefaultBackgroundColor;
        m_pFile->SerializeBackgroundColor(background);
        XLightSettings lights;
        m_pFile->SerializeLighting(lights);
        frame->SetOfficeLook(background, lights.GetFirstLightColor(), lights.GetSecondLightColor(),
                             lights.GetAmbientColor());
        // The floor-and-wall lists are recorded for the view's renderer, which
        // draws them; the model shows the one of the program's variant.
        RCXCacheObject solid;
        RCXCacheObject transparent;
        RCXCacheObject flat;
        m_pFile->ReadFloorAndWallItems(model, frame->GetOfficeRenderer(), solid, transparent, flat);
        model.SetFloorAndWallLists(solid, transparent, flat, GetFloorAndWallVariant());
    }
    m_pFile->SerializeInPlaceAnnotations(XInPlaceEditStubManager::GetInstance());
    return true;
}

void CKstDoc::ReadFloorDrawing(int nVersion, CWksurf& model)
{
    if (nVersion <= kLastImportedFloorVersion)
    {
        HENHMETAFILE hStored = nullptr;
        m_pFile->SerializeImportedFloor(hStored);
        kst::UniqueEnhMetaFile floor(hStored);
        if (!floor)
            return;
        // The metafile carries no extents of its own: it covers the floor.
        const CRegion2& region = model.GetFloorRegion();
        auto drawing = std::make_unique<IDrawing>(floor.get(), region.x.largest, region.x.smallest,
                                                  region.y.largest, region.y.smallest);
        // The drawing holds the metafile from here.
        (void)floor.release();
        model.SetFloorDrawing(std::move(drawing));
        return;
    }
    if (nVersion <= kLastStoredFloorVersion)
    {
        IDrawing* pStored = nullptr;
        m_pFile->SerializeFloorDrawing(pStored);
        model.SetFloorDrawing(std::unique_ptr<IDrawing>(pStored));
    }
}

void CKstDoc::ShowFailedOpen()
{
    m_pFile.reset();
    // The previous document is gone and nothing of the refused file is
    // kept: the panes and views show an empty document, and the modified
    // flag has the single-document template make it a new one, untitled.
    SetModifiedFlag(TRUE);
    XInPlaceEditStubManager::GetInstance().DeleteAll();
    KeepModel(std::make_unique<CWksurf>());
}

void CKstDoc::KeepModel(std::unique_ptr<CWksurf> pModel)
{
    m_pModel = pModel.get();
    IKstDocFrame* frame = Frame();
    if (frame == nullptr)
    {
        m_pOwnedModel = std::move(pModel);
        return;
    }
    frame->SetWorkSurface(std::move(pModel));
    frame->ClearBOM();
    frame->Enable2DMenu(m_bLoaded);
}

BOOL CKstDoc::OnSaveDocument(LPCTSTR lpszPathName)
{
    // Only an open document has a file to write into and notes to write.
    if (!m_bLoaded || !m_pFile || m_pModel == nullptr)
        return FALSE;

    const CString path(lpszPathName != nullptr ? lpszPathName : "");
    bool bSaved = false;
    try
    {
        RunFileSteps(path, FALSE, [&] { WriteDocument(path); });
        bSaved = true;
    }
    catch (XCompoundFileException* e)
    {
        Report(e);
    }
    m_pFile->SetLoading(TRUE);
    if (bSaved)
    {
        ClearUndo();
        UpdateChangeCount(changeReset);
    }
    return bSaved;
}

void CKstDoc::WriteDocument(const CString& path)
{
    // The notes go into a copy of the document, which takes the file's place
    // only once everything is written and committed: whatever fails on the
    // way leaves the file, and any file of the new name, as it was, and the
    // document open on its own file.
    CCompoundFileSave save(*m_pFile, path);
    m_pFile->SetLoading(FALSE);
    m_pFile->SerializeAnnotations(*m_pModel);
    m_pFile->SerializeInPlaceAnnotations(XInPlaceEditStubManager::GetInstance());
    save.Commit();
    // Another name for the same file is no Save As.
    if (!CCompoundFile::IsSameFile(CStringW(path).GetString(), CStringW(m_strPath).GetString()))
        m_strPath = path;
}

void CKstDoc::GetSelectedItemIds(CList<UINT, UINT>& ids) const
{
    if (m_pModel != nullptr)
        m_pModel->GetSelectedItemIds(ids);
}

int CKstDoc::Execute(CUndoableCommand* pCommand)
{
    if (pCommand == nullptr)
        AfxThrowInvalidArgException();
    std::unique_ptr<CUndoableCommand> command(pCommand);
    const int nResult = command->Execute();
    if (nResult != CCommand::resultSuccess)
        return nResult;
    m_undoStack.Push(command.release());
    UpdateChangeCount(changeDone);
    return nResult;
}

void CKstDoc::Undo()
{
    // With nothing to undo there is no change to take back.
    if (!m_undoStack.CanUndo())
        return;
    m_undoStack.Undo();
    UpdateChangeCount(changeUndone);
}

int CKstDoc::Redo()
{
    // The stack answers 0 when there is nothing to redo, which is no change.
    if (!m_undoStack.CanRedo())
        return CCommand::resultSuccess;
    const int nResult = m_undoStack.Redo();
    if (nResult == CCommand::resultSuccess)
        UpdateChangeCount(changeDone);
    return nResult;
}

bool CKstDoc::CanUndo() const
{
    return m_undoStack.CanUndo();
}

bool CKstDoc::CanRedo() const
{
    return m_undoStack.CanRedo();
}

void CKstDoc::ClearUndo()
{
    m_undoStack.Clear();
}

void CKstDoc::UpdateChangeCount(ChangeEvent event)
{
    switch (event)
    {
    case changeDone:
        if (m_nChangeCount == 0)
            SetModifiedFlag(TRUE);
        ++m_nChangeCount;
        break;
    case changeUndone:
        if (m_nChangeCount > 0)
            --m_nChangeCount;
        // A pane edit is no command and is not undone with one.
        if (m_nChangeCount == 0 && !m_bAnnotationChanged)
            SetModifiedFlag(FALSE);
        break;
    case changeReset:
        SetModifiedFlag(FALSE);
        m_nChangeCount = 0;
        m_bAnnotationChanged = false;
        break;
    }
}

void CKstDoc::SetAnnotationChanged()
{
    m_bAnnotationChanged = true;
    SetModifiedFlag(TRUE);
}
