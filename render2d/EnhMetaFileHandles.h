#pragma once
// Owners of enhanced metafiles and of the DCs that record them.

#include "framework/Handles.h"

#include <windows.h>

namespace kst
{

inline void DeleteEnhMetaFileHandle(HENHMETAFILE h) noexcept
{
    ::DeleteEnhMetaFile(h);
}

using UniqueEnhMetaFile = UniqueHandle<HENHMETAFILE, DeleteEnhMetaFileHandle>;

// A recording DC that is dropped unfinished: closing it is the only way to
// release it, and the metafile it gives is not wanted.
inline void DiscardEnhMetaFileDC(HDC h) noexcept
{
    if (HENHMETAFILE unwanted = ::CloseEnhMetaFile(h))
        ::DeleteEnhMetaFile(unwanted);
}

using UniqueEnhMetaFileDC = UniqueHandle<HDC, DiscardEnhMetaFileDC>;

// Closes the recording and hands out its metafile (null when GDI refuses).
[[nodiscard]] inline UniqueEnhMetaFile FinishEnhMetaFile(UniqueEnhMetaFileDC& dc) noexcept
{
    HDC h = dc.release();
    return UniqueEnhMetaFile(h ? ::CloseEnhMetaFile(h) : nullptr);
}

} // namespace kst
