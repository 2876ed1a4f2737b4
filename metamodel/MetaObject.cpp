/*
 * Serializes and compares the meta-model's types and associations. Serialize writes and reads the
 * fields in one fixed order inside SerializeLogged. The base Equals calls IsEqualTo, while the
 * named types and CAssociation send IsEqualTo to their own Equals.
 */
#include "metamodel/MetaObject.h"

#include "framework/Archive.h"
#include "log/ErrorLog.h"
#include "metamodel/MetaSerialize.h"

IMPLEMENT_SERIAL(CMetaObject, CObject, 1)
IMPLEMENT_SERIAL(CObjectType, CMetaObject, 1)
IMPLEMENT_SERIAL(CAttributeType, CMetaObject, 1)
IMPLEMENT_SERIAL(CAssociation, CMetaObject, 1)

namespace
{
void SerializeName(CArchive& ar, CString& name)
{
    if (ar.IsStoring())
        ar << name;
    else
        ar >> name;
}

// Reached for a null object as well as for one of another class, even another CMetaObject, since
// the callers test with dynamic_cast to their own class.
void LogNotAMetaObject(const char* className)
{
    CString message;
    message.Format("Error (not a CMetaObject) for %s's Equals().", className);
    static_cast<void>(CErrorLog::GetInstance().LogError(message));
}
} // namespace

void CMetaObject::Serialize(CArchive& ar)
{
    SerializeLogged("CMetaObject", [&] { CObject::Serialize(ar); });
}

bool CMetaObject::IsEqualTo(const CObject*) const
{
    return false;
}

// A subclass whose IsEqualTo calls Equals must also override Equals, or the two would call each
// other without end.
bool CMetaObject::Equals(const CObject* other) const
{
    return IsEqualTo(other);
}

void CObjectType::Serialize(CArchive& ar)
{
    SerializeLogged("CObjectType", [&] { SerializeName(ar, m_strName); });
}

bool CObjectType::Equals(const CObject* other) const
{
    // A null or differently typed object gives null here and compares unequal, without a log
    // entry.
    const auto* type = dynamic_cast<const CObjectType*>(other);
    return type != nullptr && type->m_strName == m_strName;
}

void CAttributeType::Serialize(CArchive& ar)
{
    SerializeLogged("CAttributeType", [&] { SerializeName(ar, m_strName); });
}

bool CAttributeType::Equals(const CObject* other) const
{
    const auto* type = dynamic_cast<const CAttributeType*>(other);
    if (type == nullptr)
    {
        LogNotAMetaObject("CAttributeType");
        return false;
    }
    return type->m_strName == m_strName;
}

void CAssociation::Serialize(CArchive& ar)
{
    SerializeLogged("CAssociation",
                    [&]
                    {
                        if (ar.IsStoring())
                        {
                            ar << m_strName << m_nMultiplicity;
                            ar.WriteObject(m_pObjectType);
                            ar.WriteObject(m_pTarget);
                            return;
                        }
                        ar >> m_strName >> m_nMultiplicity;
                        // Passing the class restricts what the archive may return, which the
                        // static_cast relies on. The target below is read with no class given, as
                        // it may be any CObject.
                        m_pObjectType =
                            static_cast<CObjectType*>(ar.ReadObject(RUNTIME_CLASS(CObjectType)));
                        m_pTarget = ar.ReadObject(nullptr);
                    });
}

bool CAssociation::Equals(const CObject* other) const
{
    const auto* association = dynamic_cast<const CAssociation*>(other);
    if (association == nullptr)
    {
        LogNotAMetaObject("CAssociation");
        return false;
    }
    if (association->m_strName != m_strName || association->m_nMultiplicity != m_nMultiplicity)
        return false;
    // With an object type present, the types decide and the targets are not looked at: two
    // associations with equal names, multiplicities and types are equal even if their targets
    // differ.
    if (m_pObjectType != nullptr)
        return association->m_pObjectType != nullptr &&
               m_pObjectType->Equals(association->m_pObjectType);
    if (association->m_pObjectType != nullptr)
        return false;
    // With no type on either side, a missing target means unequal, even when both are missing.
    if (m_pTarget == nullptr || association->m_pTarget == nullptr)
        return false;
    // IsEqualTo belongs to CMetaObject, so a target of any other class compares unequal.
    const auto* target = dynamic_cast<const CMetaObject*>(m_pTarget);
    return target != nullptr && target->IsEqualTo(association->m_pTarget);
}
