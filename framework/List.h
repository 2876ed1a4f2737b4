#pragma once
// CList<TYPE, ARG_TYPE>, a doubly linked list walked by POSITION, and the
// fixed-type lists built on it (CPtrList, CObList, CStringList).
//
// A POSITION stays valid until its own element is removed, so a loop may
// remove the element GetNext has just returned. A null POSITION or an empty
// list where an element is needed throws CInvalidArgException*. CObList and
// CPtrList hold pointers they do not own.

#include "framework/CollectionHelpers.h"

#include <utility>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject
{
public:
    // nBlockSize is accepted for compatibility; nodes are allocated singly.
    explicit CList(INT_PTR nBlockSize = 10) {}
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() override { RemoveAll(); }

    [[nodiscard]] INT_PTR GetCount() const noexcept { return m_nCount; }
    [[nodiscard]] INT_PTR GetSize() const noexcept { return m_nCount; }
    [[nodiscard]] BOOL IsEmpty() const noexcept { return m_nCount == 0; }

    [[nodiscard]] TYPE& GetHead() { return NonEmpty(m_pNodeHead)->data; }
    [[nodiscard]] const TYPE& GetHead() const { return NonEmpty(m_pNodeHead)->data; }
    [[nodiscard]] TYPE& GetTail() { return NonEmpty(m_pNodeTail)->data; }
    [[nodiscard]] const TYPE& GetTail() const { return NonEmpty(m_pNodeTail)->data; }

    TYPE RemoveHead();
    TYPE RemoveTail();
    POSITION AddHead(ARG_TYPE newElement)
    {
        return Link(NewNode(newElement), nullptr, m_pNodeHead);
    }
    POSITION AddTail(ARG_TYPE newElement)
    {
        return Link(NewNode(newElement), m_pNodeTail, nullptr);
    }
    // Copies of pNewList's elements, in its order, before the head or after
    // the tail; pNewList may be this list.
    void AddHead(const CList* pNewList);
    void AddTail(const CList* pNewList);
    void RemoveAll() noexcept;

    [[nodiscard]] POSITION GetHeadPosition() const noexcept { return ToPosition(m_pNodeHead); }
    [[nodiscard]] POSITION GetTailPosition() const noexcept { return ToPosition(m_pNodeTail); }
    // The element at rPosition; rPosition moves to the next (previous) one,
    // null past the end.
    TYPE& GetNext(POSITION& rPosition) { return Step(rPosition, &CNode::pNext)->data; }
    const TYPE& GetNext(POSITION& rPosition) const { return Step(rPosition, &CNode::pNext)->data; }
    TYPE& GetPrev(POSITION& rPosition) { return Step(rPosition, &CNode::pPrev)->data; }
    const TYPE& GetPrev(POSITION& rPosition) const { return Step(rPosition, &CNode::pPrev)->data; }

    [[nodiscard]] TYPE& GetAt(POSITION position) { return FromPosition(position)->data; }
    [[nodiscard]] const TYPE& GetAt(POSITION position) const
    {
        return FromPosition(position)->data;
    }
    void SetAt(POSITION pos, ARG_TYPE newElement) { FromPosition(pos)->data = newElement; }
    void RemoveAt(POSITION position);

    // A null position inserts at the head (InsertBefore) or the tail
    // (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

    // The first element equal to searchValue after startAfter (from the head
    // when null), or null.
    [[nodiscard]] POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const;
    // The element at a zero-based index, or null when out of range.
    [[nodiscard]] POSITION FindIndex(INT_PTR nIndex) const;

    // Count, then each element through SerializeElements. Loading appends.
    void Serialize(CArchive& ar) override;

private:
    struct CNode
    {
        template <class A>
        explicit CNode(A&& value) : data(std::forward<A>(value))
        {
        }
        CNode* pNext = nullptr;
        CNode* pPrev = nullptr;
        TYPE data;
    };

    static POSITION ToPosition(CNode* pNode) noexcept { return reinterpret_cast<POSITION>(pNode); }
    static CNode* FromPosition(POSITION position)
    {
        if (position == nullptr)
            AfxThrowInvalidArgException();
        return reinterpret_cast<CNode*>(position);
    }
    static CNode* NonEmpty(CNode* pNode)
    {
        if (pNode == nullptr)
            AfxThrowInvalidArgException();
        return pNode;
    }
    static CNode* Step(POSITION& rPosition, CNode* CNode::*link)
    {
        CNode* pNode = FromPosition(rPosition);
        rPosition = ToPosition(pNode->*link);
        return pNode;
    }

    template <class A>
    static CNode* NewNode(A&& value)
    {
        try
        {
            return new CNode(std::forward<A>(value));
        }
        catch (const std::bad_alloc&)
        {
            AfxThrowMemoryException();
        }
    }
    // Puts a new node between pPrev and pNext (either null at an end).
    POSITION Link(CNode* pNode, CNode* pPrev, CNode* pNext) noexcept;
    void Unlink(CNode* pNode) noexcept;

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    INT_PTR m_nCount = 0;
};

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Link(CNode* pNode, CNode* pPrev, CNode* pNext) noexcept
{
    pNode->pPrev = pPrev;
    pNode->pNext = pNext;
    if (pPrev != nullptr)
        pPrev->pNext = pNode;
    else
        m_pNodeHead = pNode;
    if (pNext != nullptr)
        pNext->pPrev = pNode;
    else
        m_pNodeTail = pNode;
    ++m_nCount;
    return ToPosition(pNode);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::Unlink(CNode* pNode) noexcept
{
    if (pNode->pPrev != nullptr)
        pNode->pPrev->pNext = pNode->pNext;
    else
        m_pNodeHead = pNode->pNext;
    if (pNode->pNext != nullptr)
        pNode->pNext->pPrev = pNode->pPrev;
    else
        m_pNodeTail = pNode->pPrev;
    --m_nCount;
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveHead()
{
    CNode* pNode = NonEmpty(m_pNodeHead);
    TYPE value(std::move(pNode->data));
    Unlink(pNode);
    delete pNode;
    return value;
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveTail()
{
    CNode* pNode = NonEmpty(m_pNodeTail);
    TYPE value(std::move(pNode->data));
    Unlink(pNode);
    delete pNode;
    return value;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddHead(const CList* pNewList)
{
    if (pNewList == nullptr)
        AfxThrowInvalidArgException();
    // Walk backwards from the tail a fixed number of steps, so that a list
    // added to itself does not meet its own new nodes.
    CNode* pNode = pNewList->m_pNodeTail;
    for (INT_PTR n = pNewList->m_nCount; n > 0; --n, pNode = pNode->pPrev)
        AddHead(pNode->data);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddTail(const CList* pNewList)
{
    if (pNewList == nullptr)
        AfxThrowInvalidArgException();
    CNode* pNode = pNewList->m_pNodeHead;
    for (INT_PTR n = pNewList->m_nCount; n > 0; --n, pNode = pNode->pNext)
        AddTail(pNode->data);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAll() noexcept
{
    CNode* pNode = m_pNodeHead;
    while (pNode != nullptr)
    {
        CNode* pNext = pNode->pNext;
        delete pNode;
        pNode = pNext;
    }
    m_pNodeHead = nullptr;
    m_pNodeTail = nullptr;
    m_nCount = 0;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position)
{
    CNode* pNode = FromPosition(position);
    Unlink(pNode);
    delete pNode;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement)
{
    if (position == nullptr)
        return AddHead(newElement);
    CNode* pNext = FromPosition(position);
    return Link(NewNode(newElement), pNext->pPrev, pNext);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement)
{
    if (position == nullptr)
        return AddTail(newElement);
    CNode* pPrev = FromPosition(position);
    return Link(NewNode(newElement), pPrev, pPrev->pNext);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const
{
    CNode* pNode = startAfter == nullptr ? m_pNodeHead : FromPosition(startAfter)->pNext;
    for (; pNode != nullptr; pNode = pNode->pNext)
    {
        if (CompareElements(&pNode->data, &searchValue))
            return ToPosition(pNode);
    }
    return nullptr;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::FindIndex(INT_PTR nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return nullptr;
    CNode* pNode = m_pNodeHead;
    while (nIndex-- > 0)
        pNode = pNode->pNext;
    return ToPosition(pNode);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
        for (CNode* pNode = m_pNodeHead; pNode != nullptr; pNode = pNode->pNext)
            SerializeElements<TYPE>(ar, &pNode->data, 1);
        return;
    }
    // Elements are read one at a time, so a forged count runs out of data
    // before it runs out of memory.
    for (INT_PTR n = kst::detail::ReadCollectionCount(ar, kst::detail::MinArchivedSize<TYPE>());
         n > 0; --n)
    {
        TYPE newData{};
        SerializeElements<TYPE>(ar, &newData, 1);
        AddTail(std::move(newData));
    }
}

// Not serializable: Serialize throws CNotSupportedException*.
class CPtrList : public CList<void*, void*>
{
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};

class CObList : public CList<CObject*, CObject*>
{
    DECLARE_SERIAL(CObList)
public:
    explicit CObList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};

class CStringList : public CList<CString, const CString&>
{
    DECLARE_SERIAL(CStringList)
public:
    explicit CStringList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};
