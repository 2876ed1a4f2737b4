#include "kstIO/KestrinFileIO.h"

CKestrinFileIO::CKestrinFileIO(const CString& strPath, int nMode, DWORD dwFlags)
    : CKestrinFile(strPath, nMode, dwFlags)
{
}
