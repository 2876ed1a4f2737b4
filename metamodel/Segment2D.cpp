/*
 * Serializes a 2D segment in its current form, reads the older form too, and checks a copy read
 * back. Writing uses the one-byte flag, while reading picks the flag's width from the schema; the
 * four doubles after it are the same in both forms.
 */
#include "metamodel/Segment2D.h"

#include "foundation/Assertion.h"
#include "framework/Archive.h"
#include "metamodel/MetaSerialize.h"

IMPLEMENT_SERIAL(CSegment2D, CObject, VERSIONABLE_SCHEMA | CSegment2D::kCurrentSchema)

void CSegment2D::Serialize(CArchive& ar)
{
    SerializeLogged("CSegment2D",
                    [&]
                    {
                        if (ar.IsStoring())
                        {
                            ar << static_cast<BYTE>(m_bOccupied ? 1 : 0);
                            for (double v : m_start)
                                ar << v;
                            for (double v : m_end)
                                ar << v;
                            return;
                        }
                        // The schema must be known before the flag is read: an int takes four
                        // bytes and a BYTE one, so the wrong choice would shift the doubles by
                        // three bytes. Schemas 0 and 1 take the int branch, 2 the byte branch.
                        const int schema = GetCheckedSchema(ar, 0, kCurrentSchema);
                        if (schema > 1)
                        {
                            BYTE occupied = 0;
                            ar >> occupied;
                            m_bOccupied = occupied != 0;
                        }
                        else
                        {
                            int occupied = 0;
                            ar >> occupied;
                            m_bOccupied = occupied != 0;
                        }
                        for (double& v : m_start)
                            ar >> v;
                        for (double& v : m_end)
                            ar >> v;
                    });
}

void CSegment2D::verifySerialization(const CObject* other) const
{
    if (other == this)
        return;
    const auto* segment = dynamic_cast<const CSegment2D*>(other);
    // Passing the cast result makes a copy of another class fail like a null one. The failure
    // throws, so segment is not null below.
    CAutoTest::verifySerialization(segment);
    // Only the flag is compared; the points are not.
    if (segment->m_bOccupied != m_bOccupied)
    {
        CString message;
        message.Format("VerifySerialization: isOccupied: %s != compared isOccupied: %s",
                       m_bOccupied ? "true" : "false", segment->m_bOccupied ? "true" : "false");
        AssertionFailed("segment2d", 72, message.GetString());
    }
}
