/*
 * Packs a buffer into one blob and unpacks it again, with zlib doing the compression. Both
 * directions share the eight header bytes through PutInt32 and GetInt32, which work byte by byte
 * and so do not depend on the alignment of the data. Unpacking tests both sizes before it
 * allocates, and hands its result over only after zlib's answer agrees with the header.
 */
#include "kstIO/CompressedBlob.h"

#include <zlib.h>

namespace
{

void PutInt32(BYTE* p, LONG value) noexcept
{
    const DWORD bits = static_cast<DWORD>(value);
    p[0] = static_cast<BYTE>(bits);
    p[1] = static_cast<BYTE>(bits >> 8);
    p[2] = static_cast<BYTE>(bits >> 16);
    p[3] = static_cast<BYTE>(bits >> 24);
}

LONG GetInt32(const BYTE* p) noexcept
{
    const DWORD bits = static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
                       static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24;
    return static_cast<LONG>(bits);
}

} // namespace

std::optional<std::vector<BYTE>> CompressBuffer(const void* pData, UINT nSize)
{
    if (nSize > kMaxBlobContentSize || (pData == nullptr && nSize != 0))
        return std::nullopt;
    const UINT nCapacity = CompressCapacity(nSize);
    std::vector<BYTE> blob(kBlobHeaderSize + nCapacity);
    // zlib wants a source even for no bytes.
    static const Bytef kNothing = 0;
    const Bytef* source = nSize == 0 ? &kNothing : static_cast<const Bytef*>(pData);
    // Holds the room available on entry to compress and the bytes actually written afterwards,
    // which is why the header and the final resize come after the call.
    uLongf nPacked = nCapacity;
    if (compress(blob.data() + kBlobHeaderSize, &nPacked, source, nSize) != Z_OK)
        return std::nullopt;
    PutInt32(blob.data(), static_cast<LONG>(nSize));
    PutInt32(blob.data() + 4, static_cast<LONG>(nPacked));
    blob.resize(kBlobHeaderSize + nPacked);
    return blob;
}

bool UncompressBuffer(std::span<const BYTE> blob, CExpandedBlob& expanded)
{
    expanded = CExpandedBlob{};
    if (blob.size() < kBlobHeaderSize)
        return false;
    const LONG nSize = GetInt32(blob.data());
    const LONG nPacked = GetInt32(blob.data() + 4);
    // The sign tests stand before the casts, since a negative size cast to unsigned would look
    // huge. With 10 packed bytes, N may be at most 10 x 1032 + 64 = 10384.
    if (nSize < 0 || static_cast<ULONG>(nSize) > kMaxBlobContentSize || nPacked < 0 ||
        static_cast<ULONGLONG>(nPacked) > blob.size() - kBlobHeaderSize ||
        static_cast<ULONGLONG>(nSize) >
            static_cast<ULONGLONG>(nPacked) * kMaxExpansionRatio + kMaxExpansionSlack)
        return false;

    // The extra byte also keeps N = 0 working: a movable block of zero bytes is created discarded
    // and could not be locked.
    kst::UniqueGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(nSize) + 1));
    if (!block)
        return false;
    BYTE* p = static_cast<BYTE*>(::GlobalLock(block.get()));
    if (p == nullptr)
        return false;
    p[nSize] = 0;
    uLongf nExpanded = static_cast<uLongf>(nSize);
    const int result =
        uncompress(p, &nExpanded, blob.data() + kBlobHeaderSize, static_cast<uLong>(nPacked));
    ::GlobalUnlock(block.get());
    // Packed data that end early, or would go on past N, are as damaged as
    // data zlib refuses.
    if (result != Z_OK || nExpanded != static_cast<uLongf>(nSize))
        return false;
    // Filled in last, so each failing return above leaves the caller with an empty result.
    expanded.block = std::move(block);
    expanded.nSize = static_cast<UINT>(nSize);
    return true;
}
