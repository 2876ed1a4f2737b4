#include "kstIO/KestrinFileIO.h"

#include "kstIO/PlanViewReader.h"

CKestrinFileIO::CKestrinFileIO(const CString& strPath, int nMode, DWORD dwFlags)
    : CKestrinFile(strPath, nMode, dwFlags)
{
}

void CKestrinFileIO::ReadPlanView(CWksurf& model)
{
    (void)SerializeStream(DocumentStreamId::planView,
                          [&](CArchive& ar) { CPlanViewReader(model).Read(ar); });
}
