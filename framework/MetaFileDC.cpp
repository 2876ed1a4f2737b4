/*
 * Starts and ends metafile recordings: CreateEnhanced and the destructor both go through
 * CloseEnhanced first, so a recording still open is finished and discarded before the DC is reused
 * or destroyed.
 */
#include "framework/MetaFileDC.h"

#include "framework/Handles.h"

CMetaFileDC::~CMetaFileDC()
{
    const kst::UniqueEnhMetaFile unclosed(CloseEnhanced());
}

BOOL CMetaFileDC::CreateEnhanced(CDC* reference, LPCSTR fileName, LPCRECT bounds,
                                 LPCSTR description) noexcept
{
    const kst::UniqueEnhMetaFile unclosed(CloseEnhanced());
    return Attach(::CreateEnhMetaFileA(reference ? reference->m_hAttribDC : nullptr, fileName,
                                       bounds, description));
}

HENHMETAFILE CMetaFileDC::CloseEnhanced() noexcept
{
    HDC h = Detach();
    return h ? ::CloseEnhMetaFile(h) : nullptr;
}
