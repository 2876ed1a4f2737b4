#pragma once
// CKestrinFileIO: the document file that the document holds. Besides the
// stream operations of CKestrinFile it reads the plan-view, 3D and
// floor-and-wall streams, which join it with their content.

#include "kstIO/KestrinFile.h"

class CDocument;
class CWksurf;
class IRenderer;
class RCXCacheObject;

class CKestrinFileIO : public CKestrinFile
{
public:
    // In read mode, like every document file.
    explicit CKestrinFileIO(const CString& strPath, int nMode = modeOpen,
                            DWORD dwFlags = kDefaultFlags);
    // Over a root storage the caller has opened (see CCompoundFile).
    CKestrinFileIO(kst::ComRef<IStorage> storage, const CString& strPath);

    // "KestrinPlanView": the plan's view clusters into the model, with their
    // extents. A document without the stream leaves the model without
    // clusters.
    void ReadPlanView(CWksurf& model);

    // "Kestrin3D": the floor extents, the 3D model and the clusters' link
    // references into the model, read in the form of the storage's format
    // version; the archive carries the document. A document without the
    // stream leaves the model as it was.
    void Read3D(CWksurf& model, CDocument* pDocument);

    // "KestrinFloorAndWallItems": the floor-and-wall records replayed
    // through the 3D view's renderer into the solid, transparent and flat
    // lists (CWksurf::ReadFloorAndWallItems). A document without the stream
    // leaves the three handles as they are; any other failure goes on.
    void ReadFloorAndWallItems(const CWksurf& model, IRenderer* pRenderer, RCXCacheObject& solid,
                               RCXCacheObject& transparent, RCXCacheObject& flat);
};
