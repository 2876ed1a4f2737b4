#pragma once
// The meta-model's types and associations: CMetaObject, the abstract base
// with its two comparisons; CObjectType and CAttributeType, named types; and
// CAssociation, a named, counted link to an object, typed by an object type.

#include "framework/Object.h"
#include "framework/RuntimeClass.h"
#include "framework/String.h"

class CMetaObject : public CObject
{
    DECLARE_SERIAL(CMetaObject)

public:
    CMetaObject() = default;
    ~CMetaObject() override = default;

    // Reads and writes nothing.
    void Serialize(CArchive& ar) override;
    // False unless a class says otherwise.
    [[nodiscard]] virtual bool IsEqualTo(const CObject* other) const;
    [[nodiscard]] virtual bool Equals(const CObject* other) const;
};

class CObjectType : public CMetaObject
{
    DECLARE_SERIAL(CObjectType)

public:
    CObjectType() = default;
    explicit CObjectType(const CString& name) : m_strName(name) {}

    void Serialize(CArchive& ar) override;
    // Another CObjectType of the same name (case-sensitive).
    [[nodiscard]] bool IsEqualTo(const CObject* other) const override { return Equals(other); }
    [[nodiscard]] bool Equals(const CObject* other) const override;

    CString m_strName;
};

class CAttributeType : public CMetaObject
{
    DECLARE_SERIAL(CAttributeType)

public:
    CAttributeType() = default;
    explicit CAttributeType(const CString& name) : m_strName(name) {}

    void Serialize(CArchive& ar) override;
    // Another CAttributeType of the same name; any other class is logged and
    // unequal.
    [[nodiscard]] bool IsEqualTo(const CObject* other) const override { return Equals(other); }
    [[nodiscard]] bool Equals(const CObject* other) const override;

    CString m_strName;
};

// The object type and the target are references: the association does not
// own them.
class CAssociation : public CMetaObject
{
    DECLARE_SERIAL(CAssociation)

public:
    CAssociation() = default;

    // Name, multiplicity, object type, target.
    void Serialize(CArchive& ar) override;
    [[nodiscard]] bool IsEqualTo(const CObject* other) const override { return Equals(other); }
    // Another CAssociation (any other class is logged and unequal) of the
    // same name and multiplicity; then, with an object type, whether the
    // other has one that Equals it; without one on either side, whether both
    // targets are there and IsEqualTo each other.
    [[nodiscard]] bool Equals(const CObject* other) const override;

    CString m_strName;
    int m_nMultiplicity = 1;
    CObjectType* m_pObjectType = nullptr;
    CObject* m_pTarget = nullptr;
};
