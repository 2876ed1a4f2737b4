/*
 * Reads and writes the customer root objects. Each class's Serialize wraps the shared
 * SerializeRoot in SerializeLogged, so an exception is logged and then goes on to the caller.
 */
#include "metamodel/CustomerIORoot.h"

#include "framework/Archive.h"
#include "kstIO/OwnedObjectArchive.h"
#include "metamodel/Delegate.h"
#include "metamodel/MetaSerialize.h"

IMPLEMENT_SERIAL(CCustomerIORoot, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CCustomerIOTest, CCustomerIORoot, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CVersionTest, CCustomerIORoot, VERSIONABLE_SCHEMA | 1)

CCustomerIORoot::CCustomerIORoot() = default;

// Defined here, where CDelegate is a complete type, because the unique_ptr has to delete it.
CCustomerIORoot::~CCustomerIORoot() = default;

void CCustomerIORoot::AssertValid() const
{
    CObject::AssertValid();
}

void CCustomerIORoot::SerializeRoot(CArchive& ar)
{
    static_cast<void>(GetSchemaVersion(ar));
    if (ar.IsStoring())
    {
        AssertValid();
        ar.WriteObject(m_pDelegate.get());
        return;
    }
    // The old delegate is released only after the read succeeds; if the read throws, it stays in
    // place.
    m_pDelegate = ReadOwnedObject<CDelegate>(ar, RUNTIME_CLASS(CDelegate));
}

void CCustomerIORoot::Serialize(CArchive& ar)
{
    SerializeLogged("CCustomerIORoot", [&] { SerializeRoot(ar); });
}

void CCustomerIOTest::Serialize(CArchive& ar)
{
    SerializeLogged("CCustomerIOTest", [&] { SerializeRoot(ar); });
}

void CVersionTest::Serialize(CArchive& ar)
{
    SerializeLogged("CCustomerIORoot",
                    [&]
                    {
                        // Calling SerializeRoot, not the base Serialize, keeps one failure from
                        // being logged twice by nested wrappers.
                        SerializeRoot(ar);
                        if (ar.IsStoring())
                            ar << m_strVersion;
                        else
                            ar >> m_strVersion;
                    });
}
