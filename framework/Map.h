#pragma once
// CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>, a hash map, and the fixed-type maps
// built on it (CMapStringToOb, CMapStringToPtr, CMapStringToString,
// CMapPtrToPtr, CMapWordToPtr).
//
// Keys hash through HashKey<ARG_KEY> and compare through CompareElements. The
// table grows as the map fills. Iteration lists the entries in the order they
// were first added, whatever the table size, and a loop may remove the entry
// GetNextAssoc has just returned. Maps holding CObject* or void* values do
// not own them.

#include "framework/CollectionHelpers.h"

#include <memory>
#include <utility>

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject
{
public:
    using BASE_KEY = KEY;
    using BASE_ARG_KEY = ARG_KEY;
    using BASE_VALUE = VALUE;
    using BASE_ARG_VALUE = ARG_VALUE;

    // One entry, as PLookup and PGetFirstAssoc hand it out.
    class CPair
    {
    public:
        const KEY key;
        VALUE value;

    protected:
        explicit CPair(ARG_KEY keyval) : key(keyval), value() {}
    };

    // nBlockSize is accepted for compatibility; entries are allocated singly.
    explicit CMap(INT_PTR nBlockSize = 10) {}
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    ~CMap() override { RemoveAll(); }

    [[nodiscard]] INT_PTR GetCount() const noexcept { return m_nCount; }
    [[nodiscard]] INT_PTR GetSize() const noexcept { return m_nCount; }
    [[nodiscard]] BOOL IsEmpty() const noexcept { return m_nCount == 0; }

    // TRUE and the value when the key is present.
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const;
    [[nodiscard]] const CPair* PLookup(ARG_KEY key) const { return Find(key, nullptr); }
    [[nodiscard]] CPair* PLookup(ARG_KEY key) { return Find(key, nullptr); }
    // The value for key, added (value-initialised) when absent.
    VALUE& operator[](ARG_KEY key);
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key);
    void RemoveAll() noexcept;

    [[nodiscard]] POSITION GetStartPosition() const noexcept
    {
        return reinterpret_cast<POSITION>(m_pFirst);
    }
    // The entry at rNextPosition; rNextPosition moves to the next one, null
    // after the last.
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;
    [[nodiscard]] const CPair* PGetFirstAssoc() const noexcept { return m_pFirst; }
    [[nodiscard]] CPair* PGetFirstAssoc() noexcept { return m_pFirst; }
    [[nodiscard]] const CPair* PGetNextAssoc(const CPair* pAssocRet) const;
    [[nodiscard]] CPair* PGetNextAssoc(const CPair* pAssocRet);

    [[nodiscard]] UINT GetHashTableSize() const noexcept { return m_nHashTableSize; }
    // Sets the number of buckets (best a prime a little above the expected
    // count); entries already present are redistributed. bAllocNow FALSE
    // defers the allocation to the first insertion.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

    // Count, then key and value of each entry through SerializeElements.
    // Loading adds to the entries present.
    void Serialize(CArchive& ar) override;

private:
    struct CAssoc : CPair
    {
        CAssoc(ARG_KEY keyval, UINT hash) : CPair(keyval), nHashValue(hash) {}
        CAssoc* pNextInBucket = nullptr;
        CAssoc* pNext = nullptr; // in insertion order
        CAssoc* pPrev = nullptr;
        UINT nHashValue;
    };

    static constexpr UINT kDefaultHashTableSize = 17;

    CAssoc* Find(ARG_KEY key, CAssoc*** pppLink) const;
    void AllocateTable(UINT hashSize);
    void Rehash(UINT hashSize);
    static const CAssoc* AssocFromPair(const CPair* pPair) noexcept
    {
        return static_cast<const CAssoc*>(pPair);
    }

    std::unique_ptr<CAssoc*[]> m_pHashTable;
    UINT m_nHashTableSize = kDefaultHashTableSize;
    INT_PTR m_nCount = 0;
    CAssoc* m_pFirst = nullptr;
    CAssoc* m_pLast = nullptr;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
auto CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Find(ARG_KEY key, CAssoc*** pppLink) const -> CAssoc*
{
    if (m_pHashTable == nullptr)
        return nullptr;
    const UINT hash = HashKey<ARG_KEY>(key);
    CAssoc** ppLink = &m_pHashTable[hash % m_nHashTableSize];
    for (; *ppLink != nullptr; ppLink = &(*ppLink)->pNextInBucket)
    {
        CAssoc* pAssoc = *ppLink;
        if (pAssoc->nHashValue == hash && CompareElements(&pAssoc->key, &key))
        {
            if (pppLink != nullptr)
                *pppLink = ppLink;
            return pAssoc;
        }
    }
    return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Lookup(ARG_KEY key, VALUE& rValue) const
{
    const CAssoc* pAssoc = Find(key, nullptr);
    if (pAssoc == nullptr)
        return FALSE;
    rValue = pAssoc->value;
    return TRUE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::AllocateTable(UINT hashSize)
{
    try
    {
        m_pHashTable = std::make_unique<CAssoc*[]>(hashSize); // all null
    }
    catch (const std::bad_alloc&)
    {
        AfxThrowMemoryException();
    }
    m_nHashTableSize = hashSize;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Rehash(UINT hashSize)
{
    AllocateTable(hashSize);
    for (CAssoc* pAssoc = m_pFirst; pAssoc != nullptr; pAssoc = pAssoc->pNext)
    {
        CAssoc*& rBucket = m_pHashTable[pAssoc->nHashValue % m_nHashTableSize];
        pAssoc->pNextInBucket = rBucket;
        rBucket = pAssoc;
    }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT hashSize, BOOL bAllocNow)
{
    if (hashSize == 0)
        AfxThrowInvalidArgException();
    if (m_nCount > 0 || bAllocNow)
        Rehash(hashSize);
    else
    {
        m_pHashTable.reset();
        m_nHashTableSize = hashSize;
    }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key)
{
    if (CAssoc* pAssoc = Find(key, nullptr))
        return pAssoc->value;

    if (m_pHashTable == nullptr)
        AllocateTable(m_nHashTableSize);
    // Keep chains short: past two entries per bucket, double the table.
    else if (static_cast<UINT_PTR>(m_nCount) >= 2 * static_cast<UINT_PTR>(m_nHashTableSize) &&
             m_nHashTableSize < 0x7FFFFFFFu)
        Rehash(m_nHashTableSize * 2 + 1);

    const UINT hash = HashKey<ARG_KEY>(key);
    CAssoc* pAssoc = nullptr;
    try
    {
        pAssoc = new CAssoc(key, hash);
    }
    catch (const std::bad_alloc&)
    {
        AfxThrowMemoryException();
    }
    CAssoc*& rBucket = m_pHashTable[hash % m_nHashTableSize];
    pAssoc->pNextInBucket = rBucket;
    rBucket = pAssoc;
    pAssoc->pPrev = m_pLast;
    if (m_pLast != nullptr)
        m_pLast->pNext = pAssoc;
    else
        m_pFirst = pAssoc;
    m_pLast = pAssoc;
    ++m_nCount;
    return pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key)
{
    CAssoc** ppLink = nullptr;
    CAssoc* pAssoc = Find(key, &ppLink);
    if (pAssoc == nullptr)
        return FALSE;
    *ppLink = pAssoc->pNextInBucket;
    if (pAssoc->pPrev != nullptr)
        pAssoc->pPrev->pNext = pAssoc->pNext;
    else
        m_pFirst = pAssoc->pNext;
    if (pAssoc->pNext != nullptr)
        pAssoc->pNext->pPrev = pAssoc->pPrev;
    else
        m_pLast = pAssoc->pPrev;
    --m_nCount;
    delete pAssoc;
    return TRUE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll() noexcept
{
    CAssoc* pAssoc = m_pFirst;
    while (pAssoc != nullptr)
    {
        CAssoc* pNext = pAssoc->pNext;
        delete pAssoc;
        pAssoc = pNext;
    }
    m_pFirst = nullptr;
    m_pLast = nullptr;
    m_nCount = 0;
    m_pHashTable.reset();
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey,
                                                        VALUE& rValue) const
{
    if (rNextPosition == nullptr)
        AfxThrowInvalidArgException();
    const CAssoc* pAssoc = reinterpret_cast<const CAssoc*>(rNextPosition);
    rKey = pAssoc->key;
    rValue = pAssoc->value;
    rNextPosition = reinterpret_cast<POSITION>(pAssoc->pNext);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
auto CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PGetNextAssoc(const CPair* pAssocRet) const
    -> const CPair*
{
    if (pAssocRet == nullptr)
        AfxThrowInvalidArgException();
    return AssocFromPair(pAssocRet)->pNext;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
auto CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PGetNextAssoc(const CPair* pAssocRet) -> CPair*
{
    if (pAssocRet == nullptr)
        AfxThrowInvalidArgException();
    return AssocFromPair(pAssocRet)->pNext;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
        for (CAssoc* pAssoc = m_pFirst; pAssoc != nullptr; pAssoc = pAssoc->pNext)
        {
            SerializeElements<KEY>(ar, const_cast<KEY*>(&pAssoc->key), 1);
            SerializeElements<VALUE>(ar, &pAssoc->value, 1);
        }
        return;
    }
    constexpr std::size_t kMinPairSize =
        kst::detail::MinArchivedSize<KEY>() + kst::detail::MinArchivedSize<VALUE>();
    for (INT_PTR n = kst::detail::ReadCollectionCount(ar, kMinPairSize); n > 0; --n)
    {
        KEY newKey{};
        VALUE newValue{};
        SerializeElements<KEY>(ar, &newKey, 1);
        SerializeElements<VALUE>(ar, &newValue, 1);
        SetAt(newKey, newValue);
    }
}

namespace kst
{

// Maps whose keys are strings offer the stored key for a lookup string.
template <class VALUE, class ARG_VALUE>
class CMapStringTo : public CMap<CString, LPCSTR, VALUE, ARG_VALUE>
{
public:
    using CMap<CString, LPCSTR, VALUE, ARG_VALUE>::CMap;

    // TRUE and the map's own copy of the key (valid while the entry exists).
    BOOL LookupKey(LPCSTR key, LPCSTR& rKey) const
    {
        const auto* pPair = this->PLookup(key);
        if (pPair == nullptr)
            return FALSE;
        rKey = pPair->key.GetString();
        return TRUE;
    }
};

} // namespace kst

class CMapStringToOb : public kst::CMapStringTo<CObject*, CObject*>
{
    DECLARE_SERIAL(CMapStringToOb)
public:
    explicit CMapStringToOb(INT_PTR nBlockSize = 10) : CMapStringTo(nBlockSize) {}
};

// Not serializable: Serialize throws CNotSupportedException*.
class CMapStringToPtr : public kst::CMapStringTo<void*, void*>
{
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMapStringTo(nBlockSize) {}
};

class CMapStringToString : public kst::CMapStringTo<CString, LPCSTR>
{
    DECLARE_SERIAL(CMapStringToString)
public:
    explicit CMapStringToString(INT_PTR nBlockSize = 10) : CMapStringTo(nBlockSize) {}
};

// Not serializable: Serialize throws CNotSupportedException*.
class CMapPtrToPtr : public CMap<void*, void*, void*, void*>
{
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

// Not serializable: Serialize throws CNotSupportedException*.
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*>
{
    DECLARE_DYNAMIC(CMapWordToPtr)
public:
    explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
