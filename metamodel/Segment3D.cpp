/*
 * Serializes a 3D segment in a single form, the occupied integer and then six doubles, and checks
 * a copy read back. There is no schema branch, so a change of field order or width would break the
 * reading of existing archives.
 */
#include "metamodel/Segment3D.h"

#include "foundation/Assertion.h"
#include "framework/Archive.h"
#include "metamodel/MetaSerialize.h"

IMPLEMENT_SERIAL(CSegment3D, CObject, 1)

void CSegment3D::Serialize(CArchive& ar)
{
    SerializeLogged("CSegment3D",
                    [&]
                    {
                        if (ar.IsStoring())
                        {
                            ar << m_nOccupied;
                            for (double v : m_start)
                                ar << v;
                            for (double v : m_end)
                                ar << v;
                            return;
                        }
                        ar >> m_nOccupied;
                        for (double& v : m_start)
                            ar >> v;
                        for (double& v : m_end)
                            ar >> v;
                    });
}

void CSegment3D::verifySerialization(const CObject* other) const
{
    if (other == this)
        return;
    const auto* segment = dynamic_cast<const CSegment3D*>(other);
    // A null copy or one of another class arrives here as null and throws, so the next line can
    // use segment.
    CAutoTest::verifySerialization(segment);
    // The raw integers are compared, so 1 and 2 count as different although both are nonzero.
    if (segment->m_nOccupied != m_nOccupied)
    {
        CString message;
        message.Format("VerifySerialization: isOccupied: %d != compared isOccupied: %d",
                       m_nOccupied, segment->m_nOccupied);
        AssertionFailed("Segment3d", 61, message.GetString());
    }
}
