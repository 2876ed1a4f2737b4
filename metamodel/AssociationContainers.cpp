/*
 * Stores and loads three kinds of object collection and deletes their elements when they are
 * destroyed. Storing uses the base collection's own form; loading reads the elements here instead,
 * so that each new object is noted in m_read. A common tail with the name, the ownership value and
 * the element type follows in both directions. The destructors combine the ownership value with
 * m_read to decide what to delete, so elements loaded before a failed read are still freed.
 */
#include "metamodel/AssociationContainers.h"

#include "framework/Archive.h"
#include "kstIO/OwnedObjectArchive.h"
#include "metamodel/MetaSerialize.h"

#include <memory>

IMPLEMENT_SERIAL(CAssociationMap, CMapStringToOb, 1)
IMPLEMENT_SERIAL(CAssociationList, CObList, 1)
IMPLEMENT_SERIAL(CAssociationArray, CObArray, 1)

namespace
{
// The name, the owns-elements value and the element type after the
// collection's own form.
void SerializeTail(CArchive& ar, CString& name, int& owns, CObjectType*& type)
{
    if (ar.IsStoring())
    {
        ar << name << owns;
        ar.WriteObject(type);
        return;
    }
    // Must read in the same order as the storing branch writes. The type object is not entered in
    // m_read, and the containers do not delete it.
    ar >> name >> owns;
    type = static_cast<CObjectType*>(ar.ReadObject(RUNTIME_CLASS(CObjectType)));
}

// A new object of the next record, owned by the caller; null for the null
// tag.
CObject* ReadElement(CArchive& ar, std::set<CObject*>& read)
{
    std::unique_ptr<CObject> object = ReadOwnedObject<CObject>(ar, RUNTIME_CLASS(CObject));
    // From here the object is a plain pointer; its entry in the set is what marks it for deletion
    // by the container. A null is not entered but is still returned, so it keeps its place in the
    // collection.
    CObject* element = object.release();
    if (element != nullptr)
        read.insert(element);
    return element;
}

// Deletes each element once: every one when the container owns them,
// otherwise the ones it read itself.
template <class Each>
void DeleteElements(int owns, std::set<CObject*>& read, Each&& each)
{
    // Gathering into a set first means an element held twice is deleted once: A, A, B leads to two
    // deletions. It also finishes the walk through the container before anything is destroyed.
    std::set<CObject*> doomed;
    each(
        [&](CObject* element)
        {
            // With an ownership value of 0, objects put in by other code are left alone. An object
            // that was read but has since been taken out is not visited, so it is not deleted
            // either.
            if (element != nullptr && (owns != 0 || read.count(element) != 0))
                doomed.insert(element);
        });
    for (CObject* element : doomed)
        delete element;
    read.clear();
}
} // namespace

CAssociationMap::~CAssociationMap()
{
    DeleteElements(m_bOwnsElements, m_read,
                   [&](auto&& take)
                   {
                       for (auto* pair = PGetFirstAssoc(); pair != nullptr;
                            pair = PGetNextAssoc(pair))
                           take(pair->value);
                   });
    // Drops the pointers that are left; the objects were dealt with above.
    RemoveAll();
}

void CAssociationMap::Serialize(CArchive& ar)
{
    SerializeLogged("CAssociationMap",
                    [&]
                    {
                        if (ar.IsStoring())
                        {
                            CMapStringToOb::Serialize(ar);
                        }
                        else
                        {
                            // Each pair takes a length byte and a tag.
                            const DWORD_PTR count = ar.ReadCount();
                            // Checked before the first pair is read, so a damaged count does not
                            // start a huge loop: 1000 pairs need at least 3000 bytes. Widening
                            // first keeps the product from wrapping where DWORD_PTR has 32 bits.
                            ar.RequireBytesLeft(static_cast<ULONGLONG>(count) * 3);
                            for (DWORD_PTR i = 0; i < count; ++i)
                            {
                                CString key;
                                ar >> key;
                                CObject* element = ReadElement(ar, m_read);
                                CObject* previous = nullptr;
                                // When a key comes twice, SetAt would overwrite the earlier
                                // element and nothing would delete it. It is deleted here if it
                                // was read by this map, and leaves m_read first so that no stale
                                // pointer stays there.
                                if (Lookup(key, previous) && previous != element &&
                                    m_read.erase(previous) != 0)
                                    delete previous;
                                SetAt(key, element);
                            }
                        }
                        // The ownership value arrives after the elements, so during a first load
                        // m_read alone protects them.
                        SerializeTail(ar, m_strName, m_bOwnsElements, m_pElementType);
                    });
}

CAssociationList::~CAssociationList()
{
    DeleteElements(m_bOwnsElements, m_read,
                   [&](auto&& take)
                   {
                       // GetNext returns the current element and moves pos on, to null after the
                       // last.
                       for (POSITION pos = GetHeadPosition(); pos != nullptr;)
                           take(GetNext(pos));
                   });
    RemoveAll();
}

void CAssociationList::Serialize(CArchive& ar)
{
    SerializeLogged("CAssociationList",
                    [&]
                    {
                        if (ar.IsStoring())
                        {
                            CObList::Serialize(ar);
                        }
                        else
                        {
                            const DWORD_PTR count = ar.ReadCount();
                            // A list element has no key, so its tag alone sets the minimum: 1000
                            // elements need 2000 bytes.
                            ar.RequireBytesLeft(static_cast<ULONGLONG>(count) * 2);
                            for (DWORD_PTR i = 0; i < count; ++i)
                                AddTail(ReadElement(ar, m_read));
                        }
                        SerializeTail(ar, m_strName, m_bOwnsElements, m_pElementType);
                    });
}

CAssociationArray::~CAssociationArray()
{
    DeleteElements(m_bOwnsElements, m_read,
                   [&](auto&& take)
                   {
                       for (INT_PTR i = 0; i < GetSize(); ++i)
                           take(GetAt(i));
                   });
    RemoveAll();
}

void CAssociationArray::Serialize(CArchive& ar)
{
    SerializeLogged("CAssociationArray",
                    [&]
                    {
                        if (ar.IsStoring())
                        {
                            CObArray::Serialize(ar);
                        }
                        else
                        {
                            const DWORD_PTR count = ar.ReadCount();
                            ar.RequireBytesLeft(static_cast<ULONGLONG>(count) * 2);
                            // Appends in archive order, nulls included, so positions match those
                            // stored when the array starts empty.
                            for (DWORD_PTR i = 0; i < count; ++i)
                                Add(ReadElement(ar, m_read));
                        }
                        SerializeTail(ar, m_strName, m_bOwnsElements, m_pElementType);
                    });
}
