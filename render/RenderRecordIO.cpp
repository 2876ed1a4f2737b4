/*
 * Bounds what is read from an archive: both count readers pass through RequireElementsLeft, and
 * raw reads either fill the buffer or throw.
 */
#include "render/RenderRecordIO.h"

#include "framework/Exception.h"

#include <limits>

namespace kst::render
{

void ThrowMalformedRecord()
{
    AfxThrowArchiveException(CArchiveException::genericException);
}

void RequireElementsLeft(CArchive& ar, std::uint64_t count, std::size_t elementSize)
{
    // Dividing avoids the overflow that the product could have; a product beyond 64 bits is
    // reported as missing data.
    if (elementSize != 0 && count > std::numeric_limits<std::uint64_t>::max() / elementSize)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    ar.RequireBytesLeft(count * elementSize);
}

void ReadExactly(CArchive& ar, void* data, std::size_t size)
{
    auto* bytes = static_cast<BYTE*>(data);
    while (size > 0)
    {
        // Read takes a UINT, so large sizes go in pieces of at most 1 GB: 2.5 GB takes three
        // calls.
        const UINT chunk = static_cast<UINT>(std::min<std::size_t>(size, 1u << 30));
        if (ar.Read(bytes, chunk) != chunk)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        bytes += chunk;
        size -= chunk;
    }
}

std::int32_t ReadBoundedInt32Count(CArchive& ar, std::size_t elementSize)
{
    std::int32_t count = 0;
    ar >> count;
    if (count < 0)
        ThrowMalformedRecord();
    RequireElementsLeft(ar, static_cast<std::uint64_t>(count), elementSize);
    return count;
}

std::size_t ReadBoundedCount(CArchive& ar, std::size_t elementSize)
{
    // This count is unsigned, so no test for negative values is needed.
    const DWORD_PTR count = ar.ReadCount();
    RequireElementsLeft(ar, count, elementSize);
    return static_cast<std::size_t>(count);
}

} // namespace kst::render
