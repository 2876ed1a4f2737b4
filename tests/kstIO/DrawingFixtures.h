#pragma once
// Shared pieces of the drawing tests: small real metafiles, archives over
// byte vectors, and the archive exception cause an action ends with.

#include "framework/Handles.h"
#include "kstIO/StoredClasses.h"
#include "tests/support/ArchiveBytes.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace kst::drawingtest
{

inline void RegisterOnce()
{
    static const bool registered = []
    {
        RegisterStoredClasses();
        return true;
    }();
    static_cast<void>(registered);
}

// A metafile of one red line from (0, 0) to (100, 50), drawn with GDI itself.
inline UniqueEnhMetaFile MakeLineMetafile()
{
    UniqueEnhMetaFileDC dc(::CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr));
    const UniqueGdiObject<HPEN> pen(::CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
    {
        const GdiSelection red(dc.get(), pen.get());
        ::MoveToEx(dc.get(), 0, 0, nullptr);
        ::LineTo(dc.get(), 100, 50);
    }
    return FinishEnhMetaFile(dc);
}

// The metafile's bytes as the system gives them.
inline std::vector<std::uint8_t> MetafileBytes(HENHMETAFILE metafile)
{
    const UINT size = ::GetEnhMetaFileBits(metafile, 0, nullptr);
    std::vector<std::uint8_t> bytes(size);
    ::GetEnhMetaFileBits(metafile, size, bytes.data());
    return bytes;
}

// Whether the handle still names a metafile.
inline bool IsLiveMetafile(HENHMETAFILE metafile)
{
    return metafile != nullptr && ::GetEnhMetaFileBits(metafile, 0, nullptr) != 0;
}

using kst::testdoc::ArchiveFailure;
using kst::testdoc::LoadWith;
using kst::testdoc::StoreWith;

} // namespace kst::drawingtest
