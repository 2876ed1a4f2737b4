#include "kstIO/KestrinFile.h"

#include "framework/File.h"
#include "framework/List.h"
#include "kstIO/Drawing.h"
#include "kstIO/FormatVersion.h"
#include "kstIO/InPlaceEditStubManager.h"
#include "kstIO/LightSettings.h"
#include "kstIO/Wksurf.h"
#include "render/RenderMaterial.h"
#include "render/RenderMaterialArchive.h"
#include "render2d/EnhMetaFileArchive.h"

#include <cfloat>
#include <climits>
#include <utility>

namespace
{

// Colours are stored as signed 32-bit values.
void SerializeColor(CArchive& ar, COLORREF& color)
{
    if (ar.IsStoring())
    {
        ar << static_cast<LONG>(color);
        return;
    }
    LONG value = 0;
    ar >> value;
    color = static_cast<COLORREF>(value);
}

// The version word, stored with its halves swapped.
void SerializeVersionWord(CArchive& ar, DWORD& dwVersionWord)
{
    if (ar.IsStoring())
    {
        ar << SwapWordHalves(dwVersionWord);
        return;
    }
    DWORD dwStored = 0;
    ar >> dwStored;
    dwVersionWord = SwapWordHalves(dwStored);
}

// The old notes stream: a count, then the notes, appended to the model's list
// only once all are read, so that a damaged stream adds nothing.
void ReadOldNotes(CArchive& ar, CWksurf& model)
{
    LONG nCount = 0;
    ar >> nCount;
    // Every note takes at least its length byte.
    if (nCount > 0)
        ar.RequireBytesLeft(static_cast<ULONGLONG>(nCount));
    CStringList notes;
    for (LONG i = 0; i < nCount; ++i)
    {
        CString note;
        ar >> note;
        notes.AddTail(note);
    }
    model.GetNotes()->AddTail(&notes);
}

// The new notes stream: the list as an object, which replaces the model's.
void ReadNoteList(CArchive& ar, CWksurf& model)
{
    CObject* pNotes = ar.ReadObject(RUNTIME_CLASS(CStringList));
    model.SetNotes(static_cast<CStringList*>(pNotes), true);
}

std::vector<BYTE> ReadWholeFile(const CString& strPath)
{
    CFile file(strPath.GetString(), CFile::modeRead | CFile::shareDenyWrite);
    const ULONGLONG nLength = file.GetLength();
    if (nLength > static_cast<ULONGLONG>(LONG_MAX))
        AfxThrowFileException(CFileException::genericException, -1, strPath.GetString());
    std::vector<BYTE> bytes(static_cast<size_t>(nLength));
    if (!bytes.empty() && file.Read(bytes.data(), static_cast<UINT>(nLength)) != nLength)
        AfxThrowFileException(CFileException::endOfFile, -1, strPath.GetString());
    file.Close();
    return bytes;
}

// The logo stream: a signed count, then the bytes of the image file.
void SerializeLogoBytes(CArchive& ar, const CString& strPath, std::vector<BYTE>& bytes)
{
    if (ar.IsStoring())
    {
        bytes = ReadWholeFile(strPath);
        ar << static_cast<LONG>(bytes.size());
        ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        return;
    }
    LONG nCount = 0;
    ar >> nCount;
    if (nCount < 0)
        AfxThrowArchiveException(CArchiveException::genericException);
    ar.RequireBytesLeft(static_cast<ULONGLONG>(nCount));
    bytes.resize(static_cast<size_t>(nCount));
    if (ar.Read(bytes.data(), static_cast<UINT>(nCount)) != static_cast<UINT>(nCount))
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

// A drawing as an object record; reading takes any drawing class.
void SerializeDrawingRecord(CArchive& ar, IDrawing*& pDrawing)
{
    if (ar.IsStoring())
    {
        ar.WriteObject(pDrawing);
        return;
    }
    pDrawing = static_cast<IDrawing*>(ar.ReadObject(RUNTIME_CLASS(IDrawing)));
}

} // namespace

CKestrinFile::CKestrinFile(const CString& strPath, int nMode, DWORD dwFlags)
    : XCommonFile(strPath, nMode,
                  dwFlags == kDefaultFlags && nMode == modeOpen ? kDefaultDocumentFlags : dwFlags)
{
}

CKestrinFile::CKestrinFile(kst::ComRef<IStorage> storage, const CString& strPath)
    : XCommonFile(std::move(storage), strPath, kDefaultDocumentFlags)
{
}

bool CKestrinFile::LetFailurePass(MissingStream rule, CException* e) const noexcept
{
    switch (rule)
    {
    case MissingStream::tolerated:
    case MissingStream::fallback:
        return SwallowMissingStream(e, m_bLoading);
    case MissingStream::swallowAll:
        if (e != nullptr)
            e->Delete();
        return true;
    case MissingStream::required:
    default:
        return false;
    }
}

void CKestrinFile::SerializeVersion(DWORD& dwVersionWord)
{
    (void)SerializeStream(DocumentStreamId::version,
                          [&](CArchive& ar) { SerializeVersionWord(ar, dwVersionWord); });
    if (m_bLoading)
        SetFormatVersion(DecodeVersion(dwVersionWord));
}

void CKestrinFile::SerializeAnnotations(CWksurf& model)
{
    if (m_bLoading)
    {
        (void)SerializeStream(DocumentStreamId::annotations,
                              [&](CArchive& ar) { ReadOldNotes(ar, model); });
        (void)SerializeStream(DocumentStreamId::annotations2,
                              [&](CArchive& ar) { ReadNoteList(ar, model); });
        return;
    }
    (void)SerializeStream(DocumentStreamId::annotations2,
                          [&](CArchive& ar) { ar.WriteObject(model.GetNotes()); });
    // The notes now live in the new stream only; any error in removing the
    // old one leaves a stream that the new one overrides on reading.
    (void)GetRootStorage()->DestroyElement(
        DocumentStreamRuleOf(DocumentStreamId::annotations).name);
}

void CKestrinFile::SerializeBackgroundColor(COLORREF& color)
{
    if (!SerializeStream(DocumentStreamId::backgroundColor,
                         [&](CArchive& ar) { SerializeColor(ar, color); }))
        color = kDefaultBackgroundColor;
}

void CKestrinFile::SerializeFloorColor(COLORREF& color)
{
    if (!SerializeStream(DocumentStreamId::floorColor,
                         [&](CArchive& ar) { SerializeColor(ar, color); }))
        color = kDefaultFloorColor;
}

void CKestrinFile::SerializeFloorMaterial(CRenderMaterial& material)
{
    const bool bStored = SerializeStream(DocumentStreamId::floorMaterial,
                                         [&](CArchive& ar)
                                         {
                                             if (ar.IsStoring())
                                                 WriteRenderMaterial(ar, material);
                                             else
                                                 ReadRenderMaterial(ar, material);
                                         });
    if (!bStored)
    {
        COLORREF color = kDefaultFloorColor;
        SerializeFloorColor(color);
        material.SetDiffuseColorRef(color);
    }
}

void CKestrinFile::SerializeLighting(XLightSettings& settings)
{
    (void)SerializeStream(DocumentStreamId::lighting,
                          [&](CArchive& ar) { settings.Serialize(ar); });
}

void CKestrinFile::SerializeFloorDrawing(IDrawing*& pDrawing)
{
    (void)SerializeStream(DocumentStreamId::floorDrawing,
                          [&](CArchive& ar) { SerializeDrawingRecord(ar, pDrawing); });
}

void CKestrinFile::SerializeImportedFloor(HENHMETAFILE& metafile)
{
    (void)SerializeStream(DocumentStreamId::importedFloor,
                          [&](CArchive& ar)
                          {
                              // The metafile comes after an extents record (max x, min x, max y,
                              // min y) that nothing uses: the floor drawing takes the floor's
                              // region. It is written empty.
                              double extents[4] = {-DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX};
                              for (double& value : extents)
                              {
                                  if (ar.IsStoring())
                                      ar << value;
                                  else
                                      ar >> value;
                              }
                              SerializeEnhMetaFile(ar, metafile);
                          });
}

void CKestrinFile::SerializeInPlaceAnnotations(XInPlaceEditStubManager& manager)
{
    (void)SerializeStream(DocumentStreamId::inPlaceAnnotations,
                          [&](CArchive& ar) { manager.Serialize(ar); });
}

void CKestrinFile::SerializeDealerLogo(const CString& strPath, std::vector<BYTE>& imageBytes)
{
    std::vector<BYTE> bytes;
    const bool bDone = SerializeStream(DocumentStreamId::dealerLogo, [&](CArchive& ar)
                                       { SerializeLogoBytes(ar, strPath, bytes); });
    if (m_bLoading)
        imageBytes = bDone ? std::move(bytes) : std::vector<BYTE>{};
}
