/*
 * Stores the link root and merges a stored one into the root in memory. Loading replaces the name
 * and the root object but adds to the three stored name lists, whose companion lists are then
 * resized to match by index. The companions are not stored, so loading gives their new entries
 * zeros or empty strings.
 */
#include "kstIO/LNKStoreRoot.h"

#include "foundation/SerializeErrorLog.h"
#include "framework/Archive.h"
#include "framework/Exception.h"
#include "kstIO/BasicLNKParamSet.h"
#include "kstIO/CMTStore.h"
#include "kstIO/OwnedObjectArchive.h"

IMPLEMENT_SERIAL(XLNKStoreRoot, CObject, 1)

void MergeStrings(CStringArray& target, const CStringArray& source)
{
    // The search covers strings just added, so repeats within the source collapse too: A, B merged
    // with B, C, C gives A, B, C.
    for (INT_PTR i = 0; i < source.GetSize(); ++i)
        if (FindName(target, source[i]) < 0)
            target.Add(source[i]);
}

namespace
{
// New entries of a number list are 0, of a name list empty.
void SizeLike(CArray<double, double>& numbers, const CStringArray& names)
{
    const INT_PTR old = numbers.GetSize();
    numbers.SetSize(names.GetSize());
    // Starts at the old length, so existing numbers keep their values.
    for (INT_PTR i = old; i < numbers.GetSize(); ++i)
        numbers[i] = 0.0;
}

void SizeLike(CStringArray& list, const CStringArray& names)
{
    list.SetSize(names.GetSize());
}

std::unique_ptr<CStringArray> ReadStringArray(CArchive& ar)
{
    auto list = ReadOwnedObject<CStringArray>(ar, RUNTIME_CLASS(CStringArray));
    // A null record becomes an empty list, so callers can dereference the result.
    if (!list)
        list = std::make_unique<CStringArray>();
    return list;
}
} // namespace

XLNKStoreRoot::XLNKStoreRoot() = default;

XLNKStoreRoot::~XLNKStoreRoot() = default;

void XLNKStoreRoot::Serialize(CArchive& ar)
{
    try
    {
        if (ar.IsStoring())
        {
            ar << m_strName;
            ar.WriteObject(m_pRootObject.get());
            ar.WriteObject(&m_fourthNames);
            ar.WriteObject(&m_thirdNames);
            ar.WriteObject(&m_firstNames);
            return;
        }
        // Everything is read into locals first; a read that fails leaves the object unchanged.
        CString name;
        ar >> name;
        std::unique_ptr<CObject> root = ReadOwnedObject<CObject>(ar, RUNTIME_CLASS(CObject));
        const auto fourth = ReadStringArray(ar);
        const auto third = ReadStringArray(ar);
        const auto first = ReadStringArray(ar);
        m_strName = name;
        MergeStrings(m_fourthNames, *fourth);
        MergeStrings(m_thirdNames, *third);
        MergeStrings(m_firstNames, *first);
        // Must follow the merges, which set the final lengths.
        SizeLike(m_firstNumbers, m_thirdNames);
        SizeLike(m_secondNumbers, m_thirdNames);
        SizeLike(m_thirdNumbers, m_thirdNames);
        SizeLike(m_fifthNames, m_fourthNames);
        SizeLike(m_secondNames, m_firstNames);
        m_pRootObject = std::move(root);
    }
    catch (CArchiveException* e)
    {
        LogSerializeError(this, e);
        throw;
    }
    catch (CFileException* e)
    {
        LogSerializeError(this, e);
        throw;
    }
}
