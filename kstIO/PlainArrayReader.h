#pragma once
// Reading an array of plain values (floats, indices, masks) in the stored
// form of CArray::Serialize, with one allocation and one copy of its bytes
// out of the archive instead of slices that grow, are reallocated and copied
// again as they fill.

#include "framework/Array.h"
#include "framework/Exception.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <type_traits>

namespace kst::model3d
{

// The largest array read in one allocation. The count is already checked
// against the bytes the archive still holds; above this a stated length that
// the stream does not hold could still cost a large allocation, so larger
// arrays grow in slices that follow the bytes actually read.
inline constexpr std::size_t kWholeArrayReadLimit = std::size_t{16} << 20;

namespace detail
{

// The first slice above the one-allocation limit, as CArray::Serialize's.
template <typename T>
inline constexpr INT_PTR kFirstSlice = std::max<INT_PTR>(1, 65536 / sizeof(T));

// size bytes of the archive into data; a short read is endOfFile.
inline void ReadBytes(CArchive& ar, void* data, std::size_t size)
{
    // The archive moves at most a UINT of bytes per call.
    constexpr std::size_t kMaxChunk = 0x40000000;
    ar.RequireBytesLeft(size);
    BYTE* p = static_cast<BYTE*>(data);
    while (size > 0)
    {
        const std::size_t n = std::min(size, kMaxChunk);
        if (ar.Read(p, static_cast<UINT>(n)) != n)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        p += n;
        size -= n;
    }
}

} // namespace detail

// Loads array from ar as CArray::Serialize does, with the same failures (a
// count larger than the archive can hold, a short read: endOfFile). A count
// refused leaves the array as it was, as CArray::Serialize does; a failure
// while the elements are read leaves it empty, never holding a part of them.
template <class TYPE, class ARG_TYPE>
void ReadPlainArray(CArchive& ar, CArray<TYPE, ARG_TYPE>& array,
                    std::size_t nWholeLimit = kWholeArrayReadLimit)
{
    static_assert(std::is_trivially_copyable_v<TYPE>);
    const DWORD_PTR nStated = ar.ReadCount();
    if (nStated > static_cast<DWORD_PTR>(std::numeric_limits<INT_PTR>::max()) ||
        nStated > std::numeric_limits<ULONGLONG>::max() / sizeof(TYPE))
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    ar.RequireBytesLeft(static_cast<ULONGLONG>(nStated) * sizeof(TYPE));
    const auto nCount = static_cast<INT_PTR>(nStated);
    array.RemoveAll();
    try
    {
        if (static_cast<std::size_t>(nCount) <= nWholeLimit / sizeof(TYPE))
        {
            array.SetSize(nCount);
            detail::ReadBytes(ar, array.GetData(), static_cast<std::size_t>(nCount) * sizeof(TYPE));
            return;
        }
        INT_PTR nRead = 0;
        while (nRead < nCount)
        {
            const INT_PTR nSlice =
                std::min(nCount - nRead, std::max(detail::kFirstSlice<TYPE>, nRead));
            array.SetSize(nRead + nSlice);
            detail::ReadBytes(ar, array.GetData() + nRead,
                              static_cast<std::size_t>(nSlice) * sizeof(TYPE));
            nRead += nSlice;
        }
    }
    catch (...)
    {
        array.RemoveAll();
        throw;
    }
}

} // namespace kst::model3d
