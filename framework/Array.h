/*
 * Keeps the elements in one heap block that can be larger than the part in use, so size and
 * capacity change separately. Growth goes through SetSize, which calls Reallocate when the block
 * is too small; Add reaches it by way of SetAtGrow, and the array form of InsertAt by way of the
 * element form. SetAtGrow and the element form of InsertAt first pass their value through
 * WithStableArgument, because growing can move the very element it refers to. Serialize loads
 * through SetSize as well, one slice at a time.
 */
#pragma once
// CArray<TYPE, ARG_TYPE>, a growable array of any element type, and the
// fixed-type arrays built on it (CByteArray, CWordArray, CDWordArray,
// CUIntArray, CPtrArray, CObArray, CStringArray).
//
// A bad index throws CInvalidArgException* rather than touching memory outside
// the elements. CObArray and CPtrArray hold pointers they do not own: removing
// an element never deletes what it points to.

#include "framework/CollectionHelpers.h"

#include <functional>
#include <memory>
#include <new>
#include <utility>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject
{
public:
    CArray() = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;
    ~CArray() override { FreeStorage(); }

    [[nodiscard]] INT_PTR GetSize() const noexcept { return m_nSize; }
    [[nodiscard]] INT_PTR GetCount() const noexcept { return m_nSize; }
    [[nodiscard]] BOOL IsEmpty() const noexcept { return m_nSize == 0; }
    // Gives -1 for an empty array, so a loop from 0 up to and including the bound runs zero times.
    [[nodiscard]] INT_PTR GetUpperBound() const noexcept { return m_nSize - 1; }

    // New elements are value-initialised (zero for plain values). nGrowBy -1
    // keeps the current growth step; 0 lets the array choose.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);
    // Shrinks the block to the current size; it reallocates, so element pointers taken before the
    // call become invalid.
    void FreeExtra();
    void RemoveAll() noexcept { FreeStorage(); }

    [[nodiscard]] const TYPE& GetAt(INT_PTR nIndex) const { return m_pData[Checked(nIndex)]; }
    [[nodiscard]] TYPE& GetAt(INT_PTR nIndex) { return m_pData[Checked(nIndex)]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_pData[Checked(nIndex)] = newElement; }
    [[nodiscard]] const TYPE& ElementAt(INT_PTR nIndex) const { return m_pData[Checked(nIndex)]; }
    [[nodiscard]] TYPE& ElementAt(INT_PTR nIndex) { return m_pData[Checked(nIndex)]; }
    const TYPE& operator[](INT_PTR nIndex) const { return m_pData[Checked(nIndex)]; }
    TYPE& operator[](INT_PTR nIndex) { return m_pData[Checked(nIndex)]; }

    // The elements in order; valid until the array next changes size.
    [[nodiscard]] const TYPE* GetData() const noexcept { return m_pData; }
    [[nodiscard]] TYPE* GetData() noexcept { return m_pData; }

    // Sets the element at nIndex, growing the array to reach it.
    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement);
    // Returns the new element's index.
    INT_PTR Add(ARG_TYPE newElement);
    // Appends a copy of src (which may be this array); returns the index of
    // its first element.
    INT_PTR Append(const CArray& src);
    void Copy(const CArray& src);

    // Inserts nCount copies before nIndex; an index past the end grows the
    // array to it first.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1);
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray);
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);

    // Count, then the elements through SerializeElements. Loading replaces
    // the contents.
    void Serialize(CArchive& ar) override;

protected:
    // Valid indexes run from 0 to m_nSize - 1. Spare capacity beyond the size is refused too,
    // since no constructed elements live there.
    INT_PTR Checked(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nSize)
            AfxThrowInvalidArgException();
        return nIndex;
    }

private:
    // True when the argument refers to one of our own elements, which a
    // reallocation or shift would move from under it.
    bool IsOwnElement(const TYPE& element) const noexcept
    {
        // std::addressof still gives the real address if TYPE overloads operator&, and std::less
        // orders pointers into unrelated blocks, for which the built-in < gives no specified
        // result.
        const TYPE* p = std::addressof(element);
        return m_pData != nullptr && !std::less<const TYPE*>{}(p, m_pData) &&
               std::less<const TYPE*>{}(p, m_pData + m_nSize);
    }
    // Runs action with a value that stays valid while the array is resized. Only an argument
    // passed by reference to a TYPE can alias an element; one passed by value is already separate,
    // so the check is compiled out for it.
    template <class F>
    void WithStableArgument(ARG_TYPE newElement, F&& action)
    {
        if constexpr (std::is_reference_v<ARG_TYPE> &&
                      std::is_same_v<std::remove_cvref_t<ARG_TYPE>, TYPE>)
        {
            if (IsOwnElement(newElement))
            {
                // The copy lives until action returns. Without it, a.Add(a[0]) on a full array
                // would read the element from a block that SetSize has already released.
                const TYPE copy(newElement);
                action(copy);
                return;
            }
        }
        action(newElement);
    }

    void Reallocate(INT_PTR nNewMax);
    void FreeStorage() noexcept;

    // Slots 0 to m_nSize - 1 hold constructed elements, and those from there to m_nMaxSize are raw
    // memory. m_pData is null exactly when m_nMaxSize is 0.
    TYPE* m_pData = nullptr;
    INT_PTR m_nSize = 0;
    INT_PTR m_nMaxSize = 0;
    // The smallest growth step the caller asked for. It survives FreeStorage, so emptying the
    // array keeps the setting.
    INT_PTR m_nGrowBy = 0;
};

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeStorage() noexcept
{
    if (m_pData != nullptr)
    {
        // Only the first m_nSize slots were constructed, but the block must be returned with the
        // count it was allocated with, which is m_nMaxSize.
        std::destroy_n(m_pData, m_nSize);
        std::allocator<TYPE>{}.deallocate(m_pData, static_cast<std::size_t>(m_nMaxSize));
    }
    m_pData = nullptr;
    m_nSize = 0;
    m_nMaxSize = 0;
}

// Moves the elements to a new block of exactly nNewMax slots, which must be at least m_nSize and
// not zero. The size stays the same.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Reallocate(INT_PTR nNewMax)
{
    TYPE* pNew = nullptr;
    try
    {
        pNew = std::allocator<TYPE>{}.allocate(static_cast<std::size_t>(nNewMax));
    }
    catch (const std::bad_alloc&)
    {
        AfxThrowMemoryException();
    }
    // Elements are moved only if that cannot throw or if they cannot be copied. Otherwise they are
    // copied, so when a copy constructor throws, the old block is still whole and only the new one
    // has to be released.
    if constexpr (std::is_nothrow_move_constructible_v<TYPE> || !std::is_copy_constructible_v<TYPE>)
    {
        std::uninitialized_move_n(m_pData, m_nSize, pNew);
    }
    else
    {
        try
        {
            std::uninitialized_copy_n(m_pData, m_nSize, pNew);
        }
        catch (...)
        {
            std::allocator<TYPE>{}.deallocate(pNew, static_cast<std::size_t>(nNewMax));
            throw;
        }
    }
    // FreeStorage sets the size to zero, so it is saved first. The old elements still need their
    // destructors run even after being moved from.
    const INT_PTR nSize = m_nSize;
    FreeStorage();
    m_pData = pNew;
    m_nSize = nSize;
    m_nMaxSize = nNewMax;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy)
{
    if (nNewSize < 0 || nGrowBy < -1)
        AfxThrowInvalidArgException();
    // Stored before the size is looked at, so SetSize(0, n) still records the step for later
    // growth.
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;

    // Size zero gives up the whole block instead of keeping the capacity, unlike shrinking to any
    // other size.
    if (nNewSize == 0)
    {
        FreeStorage();
        return;
    }
    if (nNewSize > m_nMaxSize)
    {
        // The largest count whose size in bytes still fits in a PTRDIFF_MAX, so the allocation
        // size cannot overflow.
        constexpr INT_PTR kMaxElements = PTRDIFF_MAX / static_cast<INT_PTR>(sizeof(TYPE));
        if (nNewSize > kMaxElements)
            AfxThrowMemoryException();
        // Growing by at least half the current capacity keeps a run of Add
        // calls linear overall, whatever step the caller asked for.
        const INT_PTR step = std::max({m_nGrowBy, m_nMaxSize / 2, INT_PTR{4}});
        // The limit is compared by subtraction because adding the step first could overflow. The
        // first allocation skips the step and takes just the requested size or m_nGrowBy,
        // whichever is larger. With no step set, repeated Add calls give capacities 1, 5, 9, 13
        // and 19: four more each time until half the capacity, 13 / 2 = 6, exceeds four.
        INT_PTR nNewMax = m_nMaxSize > kMaxElements - step ? kMaxElements : m_nMaxSize + step;
        if (m_pData == nullptr)
            nNewMax = std::max(nNewSize, m_nGrowBy);
        Reallocate(std::max(nNewSize, nNewMax));
    }
    if (nNewSize > m_nSize)
    {
        // If a constructor throws here, the new elements already built are destroyed again and
        // m_nSize, set only at the end, still counts just the live ones.
        std::uninitialized_value_construct_n(m_pData + m_nSize, nNewSize - m_nSize);
    }
    else
    {
        // Shrinking destroys the tail but keeps the block, so growing back within the capacity
        // needs no allocation.
        std::destroy_n(m_pData + nNewSize, m_nSize - nNewSize);
    }
    m_nSize = nNewSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra()
{
    if (m_nSize == m_nMaxSize)
        return;
    // RemoveAt can leave a block with no elements in it; that block is freed outright, which keeps
    // m_pData null whenever the capacity is zero.
    if (m_nSize == 0)
        FreeStorage();
    else
        Reallocate(m_nSize);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
{
    if (nIndex < 0)
        AfxThrowInvalidArgException();
    WithStableArgument(newElement,
                       [&](ARG_TYPE value)
                       {
                           // An index beyond the end leaves value-initialised elements in the gap:
                           // setting index 5 in an array of 2 makes the size 6, with 2 to 4 at
                           // their default.
                           if (nIndex >= m_nSize)
                               SetSize(nIndex + 1);
                           m_pData[nIndex] = value;
                       });
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Add(ARG_TYPE newElement)
{
    // Taken before the call because SetAtGrow raises m_nSize.
    const INT_PTR nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex;
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& src)
{
    const INT_PTR nOldSize = m_nSize;
    // Read before growing, so appending an array of 2 to itself copies 2 elements to indexes 2 and
    // 3 and not the enlarged count of 4.
    const INT_PTR nSrcSize = src.m_nSize;
    if (nSrcSize > PTRDIFF_MAX - nOldSize)
        AfxThrowMemoryException();
    SetSize(nOldSize + nSrcSize);
    // Read src only after growing: when src is this array its data has moved.
    CopyElements<TYPE>(m_pData + nOldSize, src.m_pData, nSrcSize);
    return nOldSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src)
{
    // Copying onto itself would be pointless work, so it stops here. In other cases the existing
    // block is reused if it is large enough.
    if (this == &src)
        return;
    SetSize(src.m_nSize);
    CopyElements<TYPE>(m_pData, src.m_pData, src.m_nSize);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount)
{
    if (nIndex < 0 || nCount <= 0)
        AfxThrowInvalidArgException();
    WithStableArgument(newElement,
                       [&](ARG_TYPE value)
                       {
                           const INT_PTR nOldSize = m_nSize;
                           if (nIndex >= nOldSize)
                           {
                               if (nCount > PTRDIFF_MAX - nIndex)
                                   AfxThrowMemoryException();
                               SetSize(nIndex + nCount);
                           }
                           else
                           {
                               if (nCount > PTRDIFF_MAX - nOldSize)
                                   AfxThrowMemoryException();
                               // Grow first, then shift the tail up from its last element
                               // backwards, since source and target can overlap. Inserting 2 at
                               // index 1 of 5 elements moves 1 to 4 up to 3 to 6, and the fill
                               // then overwrites 1 and 2.
                               SetSize(nOldSize + nCount);
                               std::move_backward(m_pData + nIndex, m_pData + nOldSize,
                                                  m_pData + m_nSize);
                           }
                           std::fill_n(m_pData + nIndex, nCount, value);
                       });
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
{
    if (pNewArray == nullptr || nStartIndex < 0)
        AfxThrowInvalidArgException();
    // Inserting an array into itself works from a temporary copy, because opening the gap would
    // shift the source while it is being read.
    if (pNewArray == this)
    {
        CArray copy;
        copy.Copy(*this);
        InsertAt(nStartIndex, &copy);
        return;
    }
    const INT_PTR nCount = pNewArray->GetSize();
    if (nCount == 0)
        return;
    // Opens the whole gap in one step by filling it with copies of the first element, so the tail
    // moves only once; the loop then replaces all but the first.
    InsertAt(nStartIndex, pNewArray->m_pData[0], nCount);
    for (INT_PTR i = 1; i < nCount; ++i)
        m_pData[nStartIndex + i] = pNewArray->m_pData[i];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR nIndex, INT_PTR nCount)
{
    // Comparing with m_nSize - nIndex avoids overflow in nIndex + nCount. An index past the end
    // makes the difference negative, so it throws even for a count of 0.
    if (nIndex < 0 || nCount < 0 || nCount > m_nSize - nIndex)
        AfxThrowInvalidArgException();
    if (nCount == 0)
        return;
    // Removing 2 at index 1 of 6 moves elements 3 to 5 down to 1 to 3, then destroys the leftover
    // slots 4 and 5. The capacity stays.
    std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
    std::destroy_n(m_pData + m_nSize - nCount, nCount);
    m_nSize -= nCount;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD_PTR>(m_nSize));
        SerializeElements<TYPE>(ar, m_pData, m_nSize);
        return;
    }
    const INT_PTR nCount =
        kst::detail::ReadCollectionCount(ar, kst::detail::MinArchivedSize<TYPE>());
    RemoveAll();
    INT_PTR nRead = 0;
    while (nRead < nCount)
    {
        // Each slice is at most as large as what has been read so far, or the first slice if that
        // is larger, so memory grows along with the data that really arrives. With a first slice
        // of 4, a count of 20 would load as 4, 4, 8 and 4.
        const INT_PTR nSlice =
            std::min(nCount - nRead, std::max(kst::detail::kFirstReadSlice<TYPE>, nRead));
        // The slots must be constructed before SerializeElements reads into them, and m_pData must
        // be taken afresh after each SetSize because the block may have moved.
        SetSize(nRead + nSlice);
        SerializeElements<TYPE>(ar, m_pData + nRead, nSlice);
        nRead += nSlice;
    }
}

class CByteArray : public CArray<BYTE, BYTE>
{
    DECLARE_SERIAL(CByteArray)
};

class CWordArray : public CArray<WORD, WORD>
{
    DECLARE_SERIAL(CWordArray)
};

class CDWordArray : public CArray<DWORD, DWORD>
{
    DECLARE_SERIAL(CDWordArray)
};

class CUIntArray : public CArray<UINT, UINT>
{
    DECLARE_SERIAL(CUIntArray)
};

// Not serializable: Serialize throws CNotSupportedException*.
class CPtrArray : public CArray<void*, void*>
{
    DECLARE_DYNAMIC(CPtrArray)
};

// RemoveAll drops only the pointers, so loading into a filled array leaves the former objects to
// whoever owns them.
class CObArray : public CArray<CObject*, CObject*>
{
    DECLARE_SERIAL(CObArray)
};

class CStringArray : public CArray<CString, const CString&>
{
    DECLARE_SERIAL(CStringArray)
};
