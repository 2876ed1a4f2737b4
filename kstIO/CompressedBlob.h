#pragma once
// The compressed blob that every document stream is stored in: the
// uncompressed size N and the packed size P as signed 32-bit little-endian
// values, then P bytes of zlib's compress output.
//
// The sizes come from the file, so they are checked before anything is
// allocated: N is at most kMaxBlobContentSize and at most what P bytes can
// expand to, P at most the bytes behind the header, and neither is negative.

#include "framework/Handles.h"

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

inline constexpr std::size_t kBlobHeaderSize = 8;
// The largest content a document stream may expand to.
inline constexpr UINT kMaxBlobContentSize = 256u << 20;
// Deflate codes a run of 258 bytes in as little as two bits, so P packed
// bytes never expand to more than about 1032 x P (plus a few bytes of
// header): a blob whose N claims more is forged, and is refused before its N
// bytes are allocated.
inline constexpr UINT kMaxExpansionRatio = 1032;
inline constexpr UINT kMaxExpansionSlack = 64;

// The room given to zlib for N bytes: N x 1.001 + 13, always enough.
[[nodiscard]] constexpr UINT CompressCapacity(UINT nSize) noexcept
{
    return static_cast<UINT>(static_cast<ULONGLONG>(nSize) * 1001 / 1000) + 12 + 1;
}

// The blob of nSize bytes of data, exactly 8 + P bytes long; nothing when zlib
// fails or the data is larger than a blob may hold.
[[nodiscard]] std::optional<std::vector<BYTE>> CompressBuffer(const void* pData, UINT nSize);

// A blob's content: a movable global memory block of N + 1 bytes whose byte N
// is 0, so that a text content is also terminated.
struct CExpandedBlob
{
    kst::UniqueGlobalMemory block;
    UINT nSize = 0;
};

// Expands a blob; false when the header is damaged or forged, memory runs out,
// or the packed data do not expand to exactly N bytes.
[[nodiscard]] bool UncompressBuffer(std::span<const BYTE> blob, CExpandedBlob& expanded);
