#pragma once
// What every collection shares: the POSITION handle of lists and maps, and the
// element helpers a program may specialise for its own types (CompareElements,
// CopyElements, SerializeElements, HashKey).

#include "framework/Archive.h"
#include "framework/Exception.h"
#include "framework/Object.h"
#include "framework/String.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

// An opaque place in a list or map; NULL means "none" (past the end).
struct KstCollectionPosition;
using POSITION = KstCollectionPosition*;

namespace kst::detail
{

template <typename T>
inline constexpr bool kDependentFalse = false;

template <typename T>
concept ArchiveInsertable = requires(CArchive& ar, T& value)
{
    ar << value;
    ar >> value;
};

// Reads a collection's count and refuses one that the rest of the archive
// cannot hold, each element taking at least minBytesPerElement bytes; a
// forged count then fails as a short archive instead of a huge allocation.
[[nodiscard]] INT_PTR ReadCollectionCount(CArchive& ar, std::size_t minBytesPerElement);

// Raw element bytes; a short read is the archive's endOfFile.
void WriteRawBytes(CArchive& ar, const void* data, std::size_t size);
void ReadRawBytes(CArchive& ar, void* data, std::size_t size);

[[noreturn]] void ThrowUnserializableElement();

// Elements read into an array come in slices that grow with what has been read,
// so that memory follows the bytes actually present.
template <typename T>
constexpr INT_PTR kFirstReadSlice = std::max<INT_PTR>(1, 65536 / sizeof(T));

// The fewest archive bytes one element of T can take.
template <typename T>
constexpr std::size_t MinArchivedSize()
{
    if constexpr (std::is_pointer_v<T>)
        return 2; // an object record is at least its tag
    else if constexpr (std::is_trivially_copyable_v<T>)
        return sizeof(T);
    else
        return 1; // a string is at least its length byte
}

// Mixes an integer so that keys differing in few bits spread over the buckets.
constexpr UINT MixHash(std::uint64_t v) noexcept
{
    v ^= v >> 33;
    v *= 0xff51afd7ed558ccdULL;
    v ^= v >> 33;
    return static_cast<UINT>(v);
}

} // namespace kst::detail

// Equality used by CList::Find and the maps' key lookup.
template <class TYPE, class ARG_TYPE>
BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    return *pElement1 == *pElement2;
}

// Element copy used by CArray::Copy and Append.
template <class TYPE>
void CopyElements(TYPE* pDest, const TYPE* pSrc, INT_PTR nCount)
{
    std::copy(pSrc, pSrc + nCount, pDest);
}

// Writes or reads nCount elements. Plain values go as their raw bytes, strings
// as strings, CObject pointers as object records; a program specialises this
// for element types that need something else.
template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount)
{
    if (nCount <= 0)
        return;
    if constexpr (std::is_pointer_v<TYPE>)
    {
        if constexpr (std::is_base_of_v<CObject, std::remove_cv_t<std::remove_pointer_t<TYPE>>> &&
                      kst::detail::ArchiveInsertable<TYPE>)
        {
            for (INT_PTR i = 0; i < nCount; ++i)
            {
                if (ar.IsStoring())
                    ar << pElements[i];
                else
                    ar >> pElements[i];
            }
        }
        else
        {
            // An address means nothing in another process.
            kst::detail::ThrowUnserializableElement();
        }
    }
    else if constexpr (std::is_trivially_copyable_v<TYPE>)
    {
        const std::size_t size = static_cast<std::size_t>(nCount) * sizeof(TYPE);
        if (ar.IsStoring())
            kst::detail::WriteRawBytes(ar, pElements, size);
        else
            kst::detail::ReadRawBytes(ar, pElements, size);
    }
    else if constexpr (kst::detail::ArchiveInsertable<TYPE>)
    {
        for (INT_PTR i = 0; i < nCount; ++i)
        {
            if (ar.IsStoring())
                ar << pElements[i];
            else
                ar >> pElements[i];
        }
    }
    else
    {
        kst::detail::ThrowUnserializableElement();
    }
}

// Bucket hash of the maps, taking the map's ARG_KEY. Integers, enums and
// pointers hash their value, strings their characters; a program specialises
// HashKey<ARG_KEY> for other key types.
template <class ARG_KEY>
UINT HashKey(ARG_KEY key)
{
    using K = std::remove_cvref_t<ARG_KEY>;
    if constexpr (std::is_convertible_v<const K&, LPCSTR>)
        return HashKey(static_cast<LPCSTR>(key));
    else if constexpr (std::is_convertible_v<const K&, LPCWSTR>)
        return HashKey(static_cast<LPCWSTR>(key));
    else if constexpr (std::is_integral_v<K> || std::is_enum_v<K>)
        return kst::detail::MixHash(static_cast<std::uint64_t>(key));
    else if constexpr (std::is_pointer_v<K>)
        return kst::detail::MixHash(reinterpret_cast<std::uintptr_t>(key));
    else
        static_assert(kst::detail::kDependentFalse<K>,
                      "HashKey needs a specialisation for this key");
}
