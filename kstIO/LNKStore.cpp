/*
 * Stores and loads two record types that nest in each other: a link store owns attach points, and
 * an attach point owns further link stores. Both Serialize methods handle their plain fields first
 * and then pass the owned list to SerializeOwnedArray, so one call walks the whole tree depth
 * first. Archive and file exceptions are logged at each level they pass through.
 */
#include "kstIO/LNKStore.h"

#include "foundation/SerializeErrorLog.h"
#include "framework/Archive.h"
#include "framework/Exception.h"
#include "kstIO/OwnedObjectArchive.h"

IMPLEMENT_SERIAL(XLNKStore, CObject, 1)
IMPLEMENT_SERIAL(CAttachPoint, CObject, 1)

template <class T>
void SerializeOwnedArray(CArchive& ar, std::vector<std::unique_ptr<T>>& objects,
                         const CRuntimeClass* pClass)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD_PTR>(objects.size()));
        for (const auto& object : objects)
            ar.WriteObject(object.get());
        return;
    }
    // Every record takes at least its two-byte tag.
    const DWORD_PTR count = ar.ReadCount();
    // A count of 5 needs at least 10 bytes left, so an impossible count fails before any record is
    // read. The cast widens first, since doubling could wrap where DWORD_PTR has 32 bits.
    ar.RequireBytesLeft(static_cast<ULONGLONG>(count) * 2);
    // Filled apart from the caller's list, which stays unchanged when a record fails midway.
    std::vector<std::unique_ptr<T>> read;
    for (DWORD_PTR i = 0; i < count; ++i)
    {
        if (auto object = ReadOwnedObject<T>(ar, pClass))
            read.push_back(std::move(object));
    }
    objects = std::move(read);
}

// The template's body is only in this source file, so element types used elsewhere need an
// instantiation here.
template void SerializeOwnedArray<CAttachPoint>(CArchive&,
                                                std::vector<std::unique_ptr<CAttachPoint>>&,
                                                const CRuntimeClass*);
template void SerializeOwnedArray<XLNKStore>(CArchive&, std::vector<std::unique_ptr<XLNKStore>>&,
                                             const CRuntimeClass*);

XLNKStore::XLNKStore() = default;

XLNKStore::~XLNKStore() = default;

void XLNKStore::Serialize(CArchive& ar)
{
    try
    {
        if (ar.IsStoring())
        {
            ar << m_nFirst << m_strFirst << m_strSecond << m_strThird << m_strFourth;
            ar << m_nSecond << m_nThird << m_nFourth;
            ar << m_strSeventh << m_strFifth << m_strSixth;
        }
        else
        {
            // Loads straight into the members in stored order, so a failure midway leaves the
            // earlier ones already replaced.
            ar >> m_nFirst >> m_strFirst >> m_strSecond >> m_strThird >> m_strFourth;
            ar >> m_nSecond >> m_nThird >> m_nFourth;
            ar >> m_strSeventh >> m_strFifth >> m_strSixth;
        }
        m_numbers.Serialize(ar);
        m_firstStrings.Serialize(ar);
        m_floats.Serialize(ar);
        m_secondStrings.Serialize(ar);
        m_thirdStrings.Serialize(ar);
        SerializeOwnedArray(ar, m_attachPoints, RUNTIME_CLASS(CAttachPoint));
        if (ar.IsLoading())
        {
            m_strThird.MakeLower();
            m_strFourth.MakeLower();
        }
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

CAttachPoint::CAttachPoint() = default;

CAttachPoint::~CAttachPoint() = default;

void CAttachPoint::Serialize(CArchive& ar)
{
    try
    {
        if (ar.IsStoring())
            ar << m_nCount << m_strName;
        else
            ar >> m_nCount >> m_strName;
        m_names.Serialize(ar);
        // Leads back into XLNKStore::Serialize for each link; an empty list ends the descent.
        SerializeOwnedArray(ar, m_links, RUNTIME_CLASS(XLNKStore));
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
