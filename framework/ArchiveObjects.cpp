// The object records of an archive: class records, object tags and the index
// counter that classes and objects share.
#include "framework/Archive.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

constexpr WORD kNullTag = 0x0000;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000;
// The largest index either tag form can name.
constexpr DWORD kMaxMapCount = 0x7FFFFFFF;
// Stack kept free below nested object reading, for the serialize routines
// between two checks and for the system's own needs.
constexpr SIZE_T kStackMargin = 256 * 1024;

} // namespace

void CRuntimeClass::Store(CArchive& ar) const
{
    const size_t nLength = std::strlen(m_lpszClassName);
    // A reader refuses such a name, so it is never written.
    if (nLength >= static_cast<size_t>(kMaxArchivedNameLength))
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName.GetString());
    ar << static_cast<WORD>(m_wSchema) << static_cast<WORD>(nLength);
    ar.Write(m_lpszClassName, static_cast<UINT>(nLength));
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD wSchema = 0;
    WORD nLength = 0;
    ar >> wSchema >> nLength;
    if (pwSchemaNum != nullptr)
        *pwSchemaNum = wSchema;
    if (nLength >= kMaxArchivedNameLength)
        return nullptr;
    char szClassName[kMaxArchivedNameLength];
    if (ar.Read(szClassName, nLength) != nLength)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
    return FromName(std::string(szClassName, nLength).c_str());
}

void CArchive::CheckStackRoom()
{
    const BYTE* here = static_cast<const BYTE*>(__builtin_frame_address(0));
    const DWORD thread = ::GetCurrentThreadId();
    if (m_pStackFloor == nullptr || m_nStackThread != thread)
    {
        MEMORY_BASIC_INFORMATION info{};
        if (::VirtualQuery(here, &info, sizeof info) == 0)
            return;
        // The stack's reservation runs from AllocationBase up to the end of
        // the committed region that holds this frame.
        const BYTE* bottom = static_cast<const BYTE*>(info.AllocationBase);
        const BYTE* top = static_cast<const BYTE*>(info.BaseAddress) + info.RegionSize;
        const SIZE_T margin = std::min<SIZE_T>(kStackMargin, static_cast<SIZE_T>(top - bottom) / 4);
        m_pStackFloor = bottom + margin;
        m_nStackThread = thread;
    }
    if (here < m_pStackFloor)
        ThrowArchive(CArchiveException::genericException);
}

DWORD CArchive::NextIndex()
{
    if (m_nMapCount >= kMaxMapCount)
        ThrowArchive(CArchiveException::badIndex);
    return m_nMapCount++;
}

void CArchive::WriteIndexTag(DWORD nIndex, bool bClass)
{
    if (nIndex < kBigObjectTag)
        *this << static_cast<WORD>(bClass ? (kClassTag | nIndex) : nIndex);
    else
        *this << kBigObjectTag << (bClass ? (kBigClassTag | nIndex) : nIndex);
}

void CArchive::MapObject(const CObject* pOb)
{
    if (IsStoring())
    {
        if (pOb != nullptr && m_storedObjects.find(pOb) == m_storedObjects.end())
            m_storedObjects.emplace(pOb, NextIndex());
        return;
    }
    NextIndex();
    m_loaded.push_back(LoadedEntry{nullptr, const_cast<CObject*>(pOb), 0,
                                   pOb != nullptr ? pOb->GetRuntimeClass() : nullptr});
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    RequireStoring();
    if (pClassRef == nullptr)
        AfxThrowInvalidArgException();
    // A class that cannot be created by name could not be read back.
    if (!pClassRef->IsSerializable())
        ThrowArchive(CArchiveException::badClass);
    if (const auto it = m_storedClasses.find(pClassRef); it != m_storedClasses.end())
    {
        WriteIndexTag(it->second, true);
        return;
    }
    *this << kNewClassTag;
    pClassRef->Store(*this);
    m_storedClasses.emplace(pClassRef, NextIndex());
}

void CArchive::WriteObject(const CObject* pOb)
{
    RequireStoring();
    if (pOb == nullptr)
    {
        *this << kNullTag;
        return;
    }
    if (const auto it = m_storedObjects.find(pOb); it != m_storedObjects.end())
    {
        WriteIndexTag(it->second, false);
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    // The object takes its index before its data, so that its data may refer
    // to the object itself.
    m_storedObjects.emplace(pOb, NextIndex());
    const_cast<CObject*>(pOb)->Serialize(*this);
}

void CArchive::BeginNewObject(const CRuntimeClass* pClassRef)
{
    RequireStoring();
    WriteClass(pClassRef);
    NextIndex();
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema,
                                   DWORD* pObTag)
{
    RequireLoading();
    WORD wTag = 0;
    *this >> wTag;

    DWORD dwTag = 0;
    if (wTag == kBigObjectTag)
        *this >> dwTag;
    else if (wTag != kNewClassTag)
        dwTag = (wTag & kClassTag) != 0 ? (kBigClassTag | (wTag & ~kClassTag)) : wTag;
    if (pObTag != nullptr)
        *pObTag = dwTag;

    const CRuntimeClass* pClass = nullptr;
    UINT nSchema = 0;
    if (wTag == kNewClassTag)
    {
        pClass = CRuntimeClass::Load(*this, &nSchema);
        // Unknown, or a class that is not meant to be archived.
        if (pClass == nullptr || !pClass->IsSerializable())
            ThrowArchive(CArchiveException::badClass);
        const UINT nOwnSchema = pClass->m_wSchema & ~VERSIONABLE_SCHEMA;
        if (nOwnSchema != nSchema && (pClass->m_wSchema & VERSIONABLE_SCHEMA) == 0)
            ThrowArchive(CArchiveException::badSchema);
        NextIndex();
        m_loaded.push_back(LoadedEntry{pClass, nullptr, nSchema});
    }
    else if ((dwTag & kBigClassTag) != 0)
    {
        const DWORD nIndex = dwTag & ~kBigClassTag;
        if (nIndex == 0 || nIndex >= m_loaded.size() || m_loaded[nIndex].pClass == nullptr)
            ThrowArchive(CArchiveException::badIndex);
        pClass = m_loaded[nIndex].pClass;
        nSchema = m_loaded[nIndex].nSchema;
    }
    else
    {
        // An object reference or the null tag: no class.
        return nullptr;
    }

    if (pClassRefRequested != nullptr && !pClass->IsDerivedFrom(pClassRefRequested))
        ThrowArchive(CArchiveException::badClass);
    if (pSchema != nullptr)
        *pSchema = nSchema;
    return const_cast<CRuntimeClass*>(pClass);
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        (void)ReadClass(pClassRef);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    return ReadObjectRecord(pClassRefRequested, true);
}

CObject* CArchive::ReadNewObject(const CRuntimeClass* pClassRefRequested)
{
    return ReadObjectRecord(pClassRefRequested, false);
}

CObject* CArchive::ReadObjectRecord(const CRuntimeClass* pClassRefRequested, bool bReferenceAllowed)
{
    RequireLoading();
    CheckStackRoom();
    UINT nSchema = 0;
    DWORD dwTag = 0;
    const CRuntimeClass* pClass = ReadClass(pClassRefRequested, &nSchema, &dwTag);

    if (pClass == nullptr)
    {
        if (dwTag != 0 && !bReferenceAllowed)
            ThrowArchive(CArchiveException::badIndex);
        // A reference to an object read before (index 0 is the null object).
        if (dwTag >= m_loaded.size() || m_loaded[dwTag].pClass != nullptr)
            ThrowArchive(CArchiveException::badIndex);
        const LoadedEntry& entry = m_loaded[dwTag];
        CObject* pOb = entry.pObject;
        if (pOb != nullptr && pClassRefRequested != nullptr &&
            !(entry.pObjectClass != nullptr ? entry.pObjectClass->IsDerivedFrom(pClassRefRequested)
                                            : pOb->IsKindOf(pClassRefRequested)))
            ThrowArchive(CArchiveException::badClass);
        return pOb;
    }

    CObject* pOb = pClass->CreateObject();
    if (pOb == nullptr)
        ThrowArchive(CArchiveException::badClass);
    // The object takes its index before its data, so that its data may refer
    // to the object itself.
    const size_t nIndex = m_loaded.size();
    try
    {
        NextIndex();
        m_loaded.push_back(LoadedEntry{nullptr, pOb, 0, pClass});
    }
    catch (...)
    {
        delete pOb;
        throw;
    }

    const UINT nSchemaSaved = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    try
    {
        pOb->Serialize(*this);
    }
    catch (...)
    {
        m_loaded[nIndex].pObject = nullptr;
        m_nObjectSchema = nSchemaSaved;
        delete pOb;
        throw;
    }
    m_nObjectSchema = nSchemaSaved;
    return pOb;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}
