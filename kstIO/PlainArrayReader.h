#pragma once
// Reading an array of plain values (floats, indices, masks) in the stored
// form of CArray::Serialize, with one allocation and one copy of its bytes
// out of the archive instead of slices that grow, are reallocated and copied
// again as they fill.

#include "framework/Array.h"
#include "framework/CollectionHelpers.h"

#include <cstddef>
#include <type_traits>

namespace kst::model3d
{

// The largest array read in one allocation. The count is already checked
// against the bytes the archive still holds; above this a stated length that
// the stream does not hold could still cost a large allocation, so larger
// arrays grow in slices that follow the bytes actually read.
inline constexpr std::size_t kWholeArrayReadLimit = std::size_t{16} << 20;

// Loads array from ar as CArray::Serialize does, with the same failures (a
// count larger than the archive can hold, a short read: endOfFile). A count
// refused leaves the array as it was, as CArray::Serialize does; a failure
// while the elements are read leaves it empty, never holding a part of them.
template <class TYPE, class ARG_TYPE>
void ReadPlainArray(CArchive& ar, CArray<TYPE, ARG_TYPE>& array,
                    std::size_t nWholeLimit = kWholeArrayReadLimit)
{
    static_assert(std::is_trivially_copyable_v<TYPE>);
    const INT_PTR nCount = kst::detail::ReadCollectionCount(ar, sizeof(TYPE));
    array.RemoveAll();
    try
    {
        if (static_cast<std::size_t>(nCount) <= nWholeLimit / sizeof(TYPE))
        {
            array.SetSize(nCount);
            kst::detail::ReadRawBytes(ar, array.GetData(),
                                      static_cast<std::size_t>(nCount) * sizeof(TYPE));
            return;
        }
        INT_PTR nRead = 0;
        while (nRead < nCount)
        {
            const INT_PTR nSlice =
                std::min(nCount - nRead, std::max(kst::detail::kFirstReadSlice<TYPE>, nRead));
            array.SetSize(nRead + nSlice);
            kst::detail::ReadRawBytes(ar, array.GetData() + nRead,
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
