#pragma once
// CDeepDelList: a typed pointer list that owns its elements and deletes them
// when it is emptied or destroyed.
//
// CDeepDelTypedPtrList: the same ownership over either pointer list, CPtrList
// or CObList, always deleting each element itself. Over CObList it is stored
// as the object list is: its count, then each element as an object record.
//
// What gets deleted is decided by a deletion policy that every list builds
// for itself: a callable that names the pointer to delete for an element and
// a callable that says whether elements are deleted at all. The default
// policy deletes each element itself, always. Removing one element
// (RemoveHead, RemoveTail, RemoveAt) hands it to the caller undeleted.

#include "framework/Archive.h"
#include "framework/Exception.h"
#include "framework/List.h"
#include "framework/TypedPtr.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template <class PTR>
class CDeepDelPolicy
{
public:
    using List = CTypedPtrList<CPtrList, PTR>;
    // The pointer to delete for an element; may be null to delete nothing.
    using DeleteTarget = std::function<PTR(PTR)>;
    using ShouldDelete = std::function<bool()>;

    CDeepDelPolicy(List& owner, DeleteTarget target, ShouldDelete shouldDelete)
        : m_owner(owner), m_target(std::move(target)), m_shouldDelete(std::move(shouldDelete))
    {
    }
    CDeepDelPolicy(const CDeepDelPolicy&) = delete;
    CDeepDelPolicy& operator=(const CDeepDelPolicy&) = delete;

    // Empties the owner, deleting what the policy names. Each element leaves
    // the list before it is deleted, so a destructor that looks at the list
    // never meets a dangling pointer.
    void DeleteAll() noexcept
    {
        const bool deleting = !m_shouldDelete || m_shouldDelete();
        while (!m_owner.IsEmpty())
        {
            PTR element = m_owner.RemoveHead();
            if (!deleting)
                continue;
            delete (m_target ? m_target(element) : element);
        }
    }

private:
    List& m_owner;
    DeleteTarget m_target;
    ShouldDelete m_shouldDelete;
};

template <class PTR>
class CDeepDelList : public CTypedPtrList<CPtrList, PTR>
{
    using Base = CTypedPtrList<CPtrList, PTR>;

public:
    using Policy = CDeepDelPolicy<PTR>;

    // Deletes every element itself.
    explicit CDeepDelList(INT_PTR nBlockSize = 10)
        : CDeepDelList([](PTR element) { return element; }, [] { return true; }, nBlockSize)
    {
    }
    CDeepDelList(typename Policy::DeleteTarget target, typename Policy::ShouldDelete shouldDelete,
                 INT_PTR nBlockSize = 10)
        : Base(nBlockSize), m_policy(*this, std::move(target), std::move(shouldDelete))
    {
    }
    ~CDeepDelList() override { RemoveAll(); }

    // Empties the list, deleting its elements as the policy says.
    void RemoveAll() noexcept { m_policy.DeleteAll(); }

    // Appends an element the caller has just made; the list owns it from
    // here. When the list cannot grow, the element is deleted before the
    // memory exception goes on, so it does not leak.
    POSITION AddTailOwned(std::unique_ptr<std::remove_pointer_t<PTR>> element)
    {
        const POSITION position = Base::AddTail(element.get());
        element.release();
        return position;
    }

private:
    Policy m_policy;
};

template <class BASE_CLASS, class PTR>
class CDeepDelTypedPtrList : public CTypedPtrList<BASE_CLASS, PTR>
{
    using Base = CTypedPtrList<BASE_CLASS, PTR>;
    using Element = std::remove_pointer_t<PTR>;
    static_assert(std::is_same_v<BASE_CLASS, CPtrList> || std::is_same_v<BASE_CLASS, CObList>,
                  "a deep-deleting list lies over one of the pointer lists");

public:
    explicit CDeepDelTypedPtrList(INT_PTR nBlockSize = 10) : Base(nBlockSize) {}
    ~CDeepDelTypedPtrList() override { RemoveAll(); }

    // Empties the list, deleting every element. Each element leaves the list
    // before it is deleted, so a destructor that looks at the list never
    // meets a dangling pointer.
    void RemoveAll() noexcept
    {
        while (!this->IsEmpty())
            delete Base::RemoveHead();
    }

    // Add an element the caller has just made; the list owns it from here.
    // When the list cannot grow, the element is deleted before the memory
    // exception goes on, so it does not leak.
    POSITION AddHeadOwned(std::unique_ptr<Element> element)
    {
        const POSITION position = Base::AddHead(element.get());
        element.release();
        return position;
    }
    POSITION AddTailOwned(std::unique_ptr<Element> element)
    {
        const POSITION position = Base::AddTail(element.get());
        element.release();
        return position;
    }

    // Over CObList: storing writes the count and each element's object
    // record; loading appends the elements read. A record that names no
    // object, or refers to an object read before (this list's or another
    // owner's), fails with the archive's badIndex, and one of another class
    // with its badClass: the list would otherwise delete nothing, an object
    // that another owner deletes too, or an object as what it is not. Over
    // CPtrList the base refuses, as addresses cannot be stored.
    void Serialize(CArchive& ar) override
    {
        if constexpr (std::is_same_v<BASE_CLASS, CObList>)
        {
            if (ar.IsStoring())
            {
                Base::Serialize(ar);
                return;
            }
            for (INT_PTR n =
                     kst::detail::ReadCollectionCount(ar, kst::detail::MinArchivedSize<CObject*>());
                 n > 0; --n)
            {
                static_assert(kst::detail::ArchiveInsertable<PTR>,
                              "the element class is serializable (DECLARE_SERIAL)");
                // The archive checks the class of the record.
                auto* element = static_cast<PTR>(ar.ReadNewObject(Element::GetThisClass()));
                if (element == nullptr)
                    AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
                AddTailOwned(std::unique_ptr<Element>(element));
            }
        }
        else
        {
            Base::Serialize(ar);
        }
    }
};
