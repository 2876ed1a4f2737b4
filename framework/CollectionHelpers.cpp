/*
 * Checks element counts and moves raw bytes between memory and an archive in pieces that fit its
 * UINT sizes.
 */
#include "framework/CollectionHelpers.h"

#include <limits>

namespace kst::detail
{

INT_PTR ReadCollectionCount(CArchive& ar, std::size_t minBytesPerElement)
{
    const DWORD_PTR nCount = ar.ReadCount();
    // At least one byte per element keeps the division below from dividing by zero. That division
    // rejects counts whose product would overflow; 1000 elements of 4 bytes then require 4000
    // bytes.
    const ULONGLONG nMinBytes = std::max<std::size_t>(minBytesPerElement, 1);
    if (nCount > static_cast<DWORD_PTR>(std::numeric_limits<INT_PTR>::max()) ||
        nCount > std::numeric_limits<ULONGLONG>::max() / nMinBytes)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    ar.RequireBytesLeft(static_cast<ULONGLONG>(nCount) * nMinBytes);
    return static_cast<INT_PTR>(nCount);
}

// The archive moves at most a UINT of bytes per call.
constexpr std::size_t kMaxRawChunk = 0x40000000;

void WriteRawBytes(CArchive& ar, const void* data, std::size_t size)
{
    const BYTE* p = static_cast<const BYTE*>(data);
    while (size > 0)
    {
        // A block of 0x50000000 bytes goes out as 0x40000000 and then 0x10000000.
        const std::size_t n = std::min(size, kMaxRawChunk);
        ar.Write(p, static_cast<UINT>(n));
        p += n;
        size -= n;
    }
}

void ReadRawBytes(CArchive& ar, void* data, std::size_t size)
{
    ar.RequireBytesLeft(size);
    BYTE* p = static_cast<BYTE*>(data);
    while (size > 0)
    {
        const std::size_t n = std::min(size, kMaxRawChunk);
        // A short read throws, so the caller never continues with a partly filled buffer.
        if (ar.Read(p, static_cast<UINT>(n)) != n)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        p += n;
        size -= n;
    }
}

void ThrowUnserializableElement()
{
    AfxThrowNotSupportedException();
}

} // namespace kst::detail
