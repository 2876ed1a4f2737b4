#pragma once
// CKestrinFileIO: the document file that the document holds. Besides the
// stream operations of CKestrinFile it reads the plan-view, 3D and
// floor-and-wall streams, which join it with their content.

#include "kstIO/KestrinFile.h"

class CKestrinFileIO : public CKestrinFile
{
public:
    // In read mode, like every document file.
    explicit CKestrinFileIO(const CString& strPath, int nMode = modeOpen,
                            DWORD dwFlags = kDefaultFlags);
};
