/*
 * Stores an enhanced metafile as an int byte count followed by its raw bytes, with 0 standing for
 * no metafile. Loading reads the bytes back, has EnhMetaFileFromBytes check their record chain and
 * only then lets the system build a metafile from them. Failures throw an archive exception, and
 * the caller's slot keeps its old metafile until the new one exists.
 */
#include "render2d/EnhMetaFileArchive.h"

#include "framework/Exception.h"
#include "framework/Handles.h"

#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace
{

// The fields every header has, also the oldest (without the pixel format
// and OpenGL fields).
constexpr UINT kMinHeaderSize = 80;

bool IsWellFormedRecordChain(const BYTE* bytes, UINT size)
{
    if (bytes == nullptr || size < kMinHeaderSize)
        return false;
    ENHMETAHEADER header{};
    // Copied rather than cast, so bytes needs no alignment; header fields beyond the first 80
    // bytes stay zero.
    std::memcpy(&header, bytes, kMinHeaderSize);
    if (header.iType != EMR_HEADER || header.dSignature != ENHMETA_SIGNATURE ||
        header.nSize < kMinHeaderSize || header.nBytes > size || header.nBytes < header.nSize)
        return false;
    // The system walks every record up to the header's size, also past the
    // end record, so each of them must fit.
    UINT offset = 0;
    bool bEnded = false;
    // The header is itself the first record. With a header of 88 bytes and an end record of 20,
    // nBytes is 108 and offset goes 0, 88, 108. Each step advances by at least sizeof(EMR), so the
    // loop ends.
    while (offset < header.nBytes)
    {
        if (header.nBytes - offset < sizeof(EMR))
            return false;
        EMR record{};
        std::memcpy(&record, bytes + offset, sizeof(record));
        if (record.nSize < sizeof(EMR) || record.nSize % 4 != 0 ||
            record.nSize > header.nBytes - offset)
            return false;
        bEnded = bEnded || record.iType == EMR_EOF;
        offset += record.nSize;
    }
    // Without an end record the metafile is not whole.
    return bEnded;
}

} // namespace

HENHMETAFILE EnhMetaFileFromBytes(const BYTE* bytes, UINT size)
{
    if (!IsWellFormedRecordChain(bytes, size))
        return nullptr;
    return ::SetEnhMetaFileBits(size, bytes);
}

void SerializeEnhMetaFile(CArchive& ar, HENHMETAFILE& metafile)
{
    if (ar.IsStoring())
    {
        const UINT size = metafile != nullptr ? ::GetEnhMetaFileBits(metafile, 0, nullptr) : 0;
        // The count is stored as an int, and loading refuses negative ones.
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
    // Asked before the buffer is made, so that a damaged count is not simply allocated.
    ar.RequireBytesLeft(static_cast<ULONGLONG>(size));
    std::vector<BYTE> bytes(static_cast<size_t>(size));
    if (ar.Read(bytes.data(), static_cast<UINT>(size)) != static_cast<UINT>(size))
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
    // Built before the slot is touched, so a throw below leaves the old metafile in place.
    HENHMETAFILE loaded = EnhMetaFileFromBytes(bytes.data(), static_cast<UINT>(size));
    if (loaded == nullptr)
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName.GetString());
    // The metafile the slot held before goes.
    const kst::UniqueEnhMetaFile replaced(std::exchange(metafile, loaded));
}
