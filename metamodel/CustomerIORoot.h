#pragma once
// CCustomerIORoot: the root object of customer input and output, holding
// (and owning) a delegate with the described attributes and associations;
// CCustomerIOTest and CVersionTest are its test forms, the latter with a
// version text.

#include "framework/Object.h"
#include "framework/RuntimeClass.h"
#include "framework/SchemaCache.h"
#include "framework/String.h"
#include "metamodel/AutoTest.h"

#include <memory>

class CDelegate;

class CCustomerIORoot : public CObject, public CAutoTest, public CSchemaCache
{
    DECLARE_SERIAL(CCustomerIORoot)

public:
    CCustomerIORoot();
    ~CCustomerIORoot() override;

    // The schema first; then the delegate as an object record (a new object
    // only: the root owns it).
    void Serialize(CArchive& ar) override;
    void AssertValid() const override;

    std::unique_ptr<CDelegate> m_pDelegate;

protected:
    void SerializeRoot(CArchive& ar);
};

class CCustomerIOTest : public CCustomerIORoot
{
    DECLARE_SERIAL(CCustomerIOTest)

public:
    void Serialize(CArchive& ar) override;
};

class CVersionTest : public CCustomerIORoot
{
    DECLARE_SERIAL(CVersionTest)

public:
    // The root's form, then the version text.
    void Serialize(CArchive& ar) override;

    CString m_strVersion;
};
