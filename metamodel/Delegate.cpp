/*
 * Stores and frees the named attributes and associations of a delegate. The attribute maps
 * serialize themselves, while the four pointer maps go through SerializeOwnedValues, which reads
 * each value as an owned object. DeleteValues frees those values on destruction, including what a
 * failed read had already put in the maps.
 */
#include "metamodel/Delegate.h"

#include "framework/Archive.h"
#include "kstIO/OwnedObjectArchive.h"
#include "metamodel/AssociationContainers.h"
#include "metamodel/MetaObject.h"
#include "metamodel/MetaSerialize.h"

#include <memory>
#include <set>

IMPLEMENT_SERIAL(CDelegate, CObject, 1)

namespace
{
template <class T>
void DeleteValues(kst::CMapStringTo<T*, T*>& map)
{
    // The set holds each pointer once, so a value filed under two keys is deleted once. Emptying
    // the map before the deletes means it never holds dangling pointers.
    std::set<T*> doomed;
    for (auto* pair = map.PGetFirstAssoc(); pair != nullptr; pair = map.PGetNextAssoc(pair))
        if (pair->value != nullptr)
            doomed.insert(pair->value);
    map.RemoveAll();
    for (T* value : doomed)
        delete value;
}

template <class T>
void SerializeOwnedValues(CArchive& ar, kst::CMapStringTo<T*, T*>& map, const CRuntimeClass* pClass)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD_PTR>(map.GetCount()));
        for (auto* pair = map.PGetFirstAssoc(); pair != nullptr; pair = map.PGetNextAssoc(pair))
        {
            CString key = pair->key;
            ar << key;
            ar.WriteObject(pair->value);
        }
        return;
    }
    // Each pair takes a length byte and a tag.
    const DWORD_PTR count = ar.ReadCount();
    // Asks for the smallest possible size before the loop: 1,000 pairs need at least 3,000 bytes.
    // The cast keeps the product from wrapping where DWORD_PTR is 32 bits.
    ar.RequireBytesLeft(static_cast<ULONGLONG>(count) * 3);
    for (DWORD_PTR i = 0; i < count; ++i)
    {
        CString key;
        ar >> key;
        // The unique_ptr frees the object if a later step throws before release() hands it to the
        // map.
        std::unique_ptr<T> value = ReadOwnedObject<T>(ar, pClass);
        T* previous = nullptr;
        // A repeated key replaces the earlier value, which must be deleted here because SetAt
        // would drop the last pointer to it.
        if (map.Lookup(key, previous))
            delete previous;
        map.SetAt(key, value.release());
    }
}
} // namespace

CDelegate::CDelegate()
{
    m_integerAttributes.InitHashTable(kHashSize, FALSE);
    m_doubleAttributes.InitHashTable(kHashSize, FALSE);
    m_textAttributes.InitHashTable(kHashSize, FALSE);
    m_singleAssociations.InitHashTable(kHashSize, FALSE);
    m_arrayAssociations.InitHashTable(kHashSize, FALSE);
    m_listAssociations.InitHashTable(kHashSize, FALSE);
    m_mapAssociations.InitHashTable(kHashSize, FALSE);
}

CDelegate::~CDelegate()
{
    DeleteValues(m_singleAssociations);
    DeleteValues(m_arrayAssociations);
    DeleteValues(m_listAssociations);
    DeleteValues(m_mapAssociations);
}

void CDelegate::Serialize(CArchive& ar)
{
    SerializeLogged(
        "CDelegate",
        [&]
        {
            // Reading and writing share this order, so moving a line would make existing archives
            // unreadable.
            m_integerAttributes.Serialize(ar);
            m_doubleAttributes.Serialize(ar);
            m_textAttributes.Serialize(ar);
            SerializeOwnedValues(ar, m_singleAssociations, RUNTIME_CLASS(CAssociation));
            SerializeOwnedValues(ar, m_arrayAssociations, RUNTIME_CLASS(CAssociationArray));
            SerializeOwnedValues(ar, m_listAssociations, RUNTIME_CLASS(CAssociationList));
            SerializeOwnedValues(ar, m_mapAssociations, RUNTIME_CLASS(CAssociationMap));
        });
}
