/*
 * Reads three content streams of a document into the model or into render lists. Each method
 * passes a lambda to SerializeStream, which opens the stream, hands over its archive, closes it
 * and applies the missing-stream rule. The file must be in read mode, as that mode decides how the
 * stream is opened.
 */
#include "kstIO/KestrinFileIO.h"

#include "kstIO/FormatVersion.h"
#include "kstIO/PlanViewReader.h"
#include "kstIO/Wksurf.h"

#include <utility>

CKestrinFileIO::CKestrinFileIO(const CString& strPath, int nMode, DWORD dwFlags)
    : CKestrinFile(strPath, nMode, dwFlags)
{
}

CKestrinFileIO::CKestrinFileIO(kst::ComRef<IStorage> storage, const CString& strPath)
    : CKestrinFile(std::move(storage), strPath)
{
}

// The result is dropped because a tolerated missing stream needs no default here.
void CKestrinFileIO::ReadPlanView(CWksurf& model)
{
    (void)SerializeStream(DocumentStreamId::planView,
                          [&](CArchive& ar) { CPlanViewReader(model).Read(ar); });
}

void CKestrinFileIO::ReadFloorAndWallItems(const CWksurf& model, IRenderer* pRenderer,
                                           RCXCacheObject& solid, RCXCacheObject& transparent,
                                           RCXCacheObject& flat)
{
    (void)SerializeStream(DocumentStreamId::floorAndWallItems,
                          [&](CArchive& ar) {
                              model.ReadFloorAndWallItems(ar, pRenderer, solid, transparent, flat);
                          });
}

void CKestrinFileIO::Read3D(CWksurf& model, CDocument* pDocument)
{
    (void)SerializeStream(DocumentStreamId::model3D,
                          [&](CArchive& ar)
                          {
                              // Set first so that the archive already carries the document while
                              // ReadModel3D runs.
                              ar.m_pDocument = pDocument;
                              model.ReadModel3D(ar, GetArchiveVersion(ar).version);
                          });
}
