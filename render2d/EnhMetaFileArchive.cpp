#include "render2d/EnhMetaFileArchive.h"

#include "framework/Exception.h"
#include "framework/Handles.h"

#include <climits>
#include <utility>
#include <vector>

void SerializeEnhMetaFile(CArchive& ar, HENHMETAFILE& metafile)
{
    if (ar.IsStoring())
    {
        const UINT size = metafile != nullptr ? ::GetEnhMetaFileBits(metafile, 0, nullptr) : 0;
        if (size > static_cast<UINT>(INT_MAX))
            AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName.GetString());
        std::vector<BYTE> bytes(size);
        if (size != 0 && ::GetEnhMetaFileBits(metafile, size, bytes.data()) != size)
            AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName.GetString());
        ar << static_cast<int>(size);
        if (size != 0)
            ar.Write(bytes.data(), size);
        return;
    }

    int size = 0;
    ar >> size;
    if (size == 0)
        return;
    if (size < 0)
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName.GetString());
    ar.RequireBytesLeft(static_cast<ULONGLONG>(size));
    std::vector<BYTE> bytes(static_cast<size_t>(size));
    if (ar.Read(bytes.data(), static_cast<UINT>(size)) != static_cast<UINT>(size))
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
    HENHMETAFILE loaded = ::SetEnhMetaFileBits(static_cast<UINT>(size), bytes.data());
    if (loaded == nullptr)
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName.GetString());
    // The metafile the slot held before goes.
    const kst::UniqueEnhMetaFile replaced(std::exchange(metafile, loaded));
}
