#pragma once
// CKestrinFile: a layout document's compound file and the operations that
// read or write its named streams. Each operation opens its stream
// compressed in the file's current mode (read mode unless the document is
// saving), reads or writes it by the archive's state, closes it, and then
// handles a missing stream by the stream's rule (kstIO/DocumentStreamRules.h).
//
// A document is opened for reading and writing with exclusive access, so no
// other program can open it while it is open here.

#include "framework/Archive.h"
#include "framework/Exception.h"
#include "kstIO/CommonFile.h"
#include "kstIO/DocumentStream.h"
#include "kstIO/DocumentStreamRules.h"

#include <windows.h>

#include <vector>

class CRenderMaterial;
class CWksurf;
class IDrawing;
class XInPlaceEditStubManager;
class XLightSettings;

class CKestrinFile : public XCommonFile
{
public:
    static constexpr DWORD kDefaultDocumentFlags = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    // The colours a document without their streams gets.
    static constexpr COLORREF kDefaultBackgroundColor = RGB(0, 0, 0);
    static constexpr COLORREF kDefaultFloorColor = RGB(128, 179, 179);

    // Read mode; kDefaultFlags in open mode means kDefaultDocumentFlags.
    explicit CKestrinFile(const CString& strPath, int nMode = modeOpen,
                          DWORD dwFlags = kDefaultFlags);
    // Over a root storage the caller has opened (see CCompoundFile).
    CKestrinFile(kst::ComRef<IStorage> storage, const CString& strPath);

    // TRUE: the operations read; FALSE: they write.
    void SetLoading(BOOL bLoading) noexcept { m_bLoading = bLoading; }
    [[nodiscard]] BOOL IsLoading() const noexcept { return m_bLoading; }

    // "KestrinVersion": the version word, stored with its halves swapped.
    // Reading also sets the format version. Required.
    void SerializeVersion(DWORD& dwVersionWord);

    // The annotation notes of the model. Reading appends the notes of the old
    // stream "KestrinAnnotations" (a count and the strings) to the model's
    // list, then replaces the list by the one stored in
    // "KestrinAnnotations2"; either stream may be missing. Writing stores the
    // list in "KestrinAnnotations2" and then removes the old stream.
    void SerializeAnnotations(CWksurf& model);

    // "Kestrin3DBackgroundColor"; a document without it reads black.
    void SerializeBackgroundColor(COLORREF& color);
    // "KestrinFloorColor"; a document without it reads kDefaultFloorColor.
    void SerializeFloorColor(COLORREF& color);
    // "KestrinFloorMaterial". Reading a document without it gives the
    // material the floor colour as its diffuse colour instead.
    void SerializeFloorMaterial(CRenderMaterial& material);

    // "KestrinLighting": the settings' own stored form, with no class record
    // in front. A document without it leaves the settings as they are.
    void SerializeLighting(XLightSettings& settings);

    // "KestrinFloorDrawing": the floor drawing as an object record. Reading
    // gives a new drawing that the caller owns. Required where a document's
    // version has it.
    void SerializeFloorDrawing(IDrawing*& pDrawing);
    // "KestrinImportedACADFloor": an old document's floor as a metafile.
    // Reading gives a new metafile that the caller owns; a document without
    // the stream leaves the handle as it was.
    void SerializeImportedFloor(HENHMETAFILE& metafile);

    // "InPlaceAnnotations": the in-place annotation list. Reading appends the
    // stored stubs; a document without the stream adds none.
    void SerializeInPlaceAnnotations(XInPlaceEditStubManager& manager);

    // "KestrinDealerLogo": the bytes of an image file, after their count.
    // Reading gives the bytes; writing stores the whole file at strPath. No
    // failure goes further: a logo that cannot be read is no logo, and one
    // that cannot be written leaves the stream as it was.
    void SerializeDealerLogo(const CString& strPath, std::vector<BYTE>& imageBytes);

    // "KestrinBillOfMaterials": its archive goes to serialize, which reads or
    // writes the bill of materials (a layer above this one holds it); a
    // document without the stream is tolerated and gives FALSE.
    template <typename Serialize>
    [[nodiscard]] bool SerializeBillOfMaterialsStream(Serialize&& serialize)
    {
        return SerializeStream(DocumentStreamId::billOfMaterials, serialize);
    }

protected:
    // The common path of the stream operations: opens the stream compressed
    // in the current mode, hands its archive to serialize, closes it, and
    // applies the stream's missing-stream rule. TRUE when the stream was read
    // or written; FALSE when the rule let a failure pass, so that the caller
    // sets its default. A failure in opening the storage always goes on: a
    // missing file is no missing stream.
    template <typename Serialize>
    [[nodiscard]] bool SerializeStream(DocumentStreamId id, Serialize&& serialize)
    {
        IStorage* pStorage = GetRootStorage();
        const DocumentStreamRule& rule = DocumentStreamRuleOf(id);
        try
        {
            CDocumentStream stream;
            stream.Open(pStorage, rule.name, m_bLoading, TRUE);
            serialize(stream.GetArchive());
            stream.Close();
            return true;
        }
        catch (CException* e)
        {
            if (!LetFailurePass(rule.missing, e))
                throw;
            return false;
        }
    }

    // Deletes e and returns TRUE when the rule lets it pass in the current
    // mode.
    [[nodiscard]] bool LetFailurePass(MissingStream rule, CException* e) const noexcept;

private:
    BOOL m_bLoading = TRUE;
};
