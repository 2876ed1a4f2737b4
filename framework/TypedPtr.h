/*
 * Puts a typed interface over collections that store untyped pointers, using casts and no storage
 * of its own. Values go in by implicit conversion to the base pointer and come out by static_cast,
 * which checks nothing at run time; the types hold only as long as nobody adds a foreign object
 * through the base class. Arrays and maps hand out a proxy bound to the slot for writing, while
 * lists return plain values.
 */
#pragma once
// Type-safe views of the pointer collections: CTypedPtrArray over CObArray or
// CPtrArray, CTypedPtrList over CObList or CPtrList, CTypedPtrMap over the
// maps with pointer values. Storage, ownership and serialization are the base
// collection's.
//
// A slot of the base holds a CObject* or void*, not a TYPE, so where MFC hands
// out a TYPE& these hand out a kst::TypedPtrRef that reads and writes the slot as a
// TYPE. The list accessors return TYPE by value; SetAt writes.

#include "framework/Array.h"
#include "framework/List.h"
#include "framework/Map.h"

#include <type_traits>
#include <utility>

namespace kst
{

// Reads and assigns a stored base pointer as a TYPE.
template <class TYPE, class STORED>
class TypedPtrRef
{
public:
    // The proxy is valid only while the slot stays where it is, so use it at once and do not store
    // it.
    explicit TypedPtrRef(STORED& slot) noexcept : m_slot(slot) {}
    // A copy refers to the same slot: auto p = arr[0] sees later writes to that slot; declare TYPE
    // p to take the value.
    TypedPtrRef(const TypedPtrRef&) = default;

    // static_cast shifts the address where CObject is not the first base of TYPE, which a
    // reinterpret_cast would not do.
    operator TYPE() const noexcept { return static_cast<TYPE>(m_slot); }
    TYPE operator->() const noexcept { return static_cast<TYPE>(m_slot); }
    TypedPtrRef& operator=(TYPE p) noexcept
    {
        m_slot = p;
        return *this;
    }
    // Assigns the value, as a reference does; it never rebinds.
    TypedPtrRef& operator=(const TypedPtrRef& other) noexcept
    {
        // Without this operator the reference member would delete copy assignment, and a[0] = a[1]
        // would not compile.
        m_slot = other.m_slot;
        return *this;
    }

private:
    STORED& m_slot;
};

} // namespace kst

// Stored is deduced from what the base's ElementAt refers to, so one template serves both CObject*
// and void* arrays.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS
{
    using Stored = std::remove_reference_t<decltype(std::declval<BASE_CLASS&>().ElementAt(0))>;

public:
    using Ref = kst::TypedPtrRef<TYPE, Stored>;

    [[nodiscard]] TYPE GetAt(INT_PTR nIndex) const
    {
        return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex));
    }
    [[nodiscard]] Ref ElementAt(INT_PTR nIndex) { return Ref(BASE_CLASS::ElementAt(nIndex)); }
    void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
    void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    // Only an array of the same instantiation is accepted, so elements of another TYPE cannot slip
    // in.
    INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
    void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
    void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1)
    {
        BASE_CLASS::InsertAt(nIndex, newElement, nCount);
    }
    void InsertAt(INT_PTR nStartIndex, const CTypedPtrArray* pNewArray)
    {
        BASE_CLASS::InsertAt(nStartIndex, pNewArray);
    }
    // A const array yields the value, a non-const one the proxy below, so arr[i] = p compiles only
    // on the latter.
    TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    Ref operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS
{
public:
    explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    [[nodiscard]] TYPE GetHead() const { return Cast(BASE_CLASS::GetHead()); }
    [[nodiscard]] TYPE GetTail() const { return Cast(BASE_CLASS::GetTail()); }
    TYPE RemoveHead() { return Cast(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return Cast(BASE_CLASS::RemoveTail()); }
    // rPosition is handed on by reference: the base returns the element there and moves rPosition
    // along, so it must not be null on entry.
    TYPE GetNext(POSITION& rPosition) const { return Cast(BASE_CLASS::GetNext(rPosition)); }
    TYPE GetPrev(POSITION& rPosition) const { return Cast(BASE_CLASS::GetPrev(rPosition)); }
    [[nodiscard]] TYPE GetAt(POSITION position) const { return Cast(BASE_CLASS::GetAt(position)); }
    void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }

    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
    void AddHead(const CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
    void AddTail(const CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
    POSITION InsertBefore(POSITION position, TYPE newElement)
    {
        return BASE_CLASS::InsertBefore(position, newElement);
    }
    POSITION InsertAfter(POSITION position, TYPE newElement)
    {
        return BASE_CLASS::InsertAfter(position, newElement);
    }
    [[nodiscard]] POSITION Find(TYPE searchValue, POSITION startAfter = nullptr) const
    {
        return BASE_CLASS::Find(searchValue, startAfter);
    }

private:
    // Taking p by value makes P a plain pointer type whether the base returns a reference or a
    // copy.
    template <class P>
    static TYPE Cast(P p) noexcept
    {
        return static_cast<TYPE>(p);
    }
};

// The base must publish BASE_KEY, BASE_ARG_KEY and BASE_VALUE; they give the exact types for the
// temporaries passed to it by reference.
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS
{
    using BaseKey = typename BASE_CLASS::BASE_KEY;
    using BaseArgKey = typename BASE_CLASS::BASE_ARG_KEY;
    using BaseValue = typename BASE_CLASS::BASE_VALUE;

public:
    using Ref = kst::TypedPtrRef<VALUE, BaseValue>;

    explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    BOOL Lookup(BaseArgKey key, VALUE& rValue) const
    {
        BaseValue value{};
        // The base cannot write into a VALUE directly, hence the temporary; on a miss rValue keeps
        // its old content.
        if (!BASE_CLASS::Lookup(key, value))
            return FALSE;
        rValue = static_cast<VALUE>(value);
        return TRUE;
    }
    Ref operator[](BaseArgKey key) { return Ref(BASE_CLASS::operator[](key)); }
    void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
    // Key and value both pass through temporaries of the base's types; the key is cast too, since
    // KEY may be a more specific pointer than the stored one.
    void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const
    {
        BaseKey key{};
        BaseValue value{};
        BASE_CLASS::GetNextAssoc(rPosition, key, value);
        rKey = static_cast<KEY>(key);
        rValue = static_cast<VALUE>(value);
    }
};
