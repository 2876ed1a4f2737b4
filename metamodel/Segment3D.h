#pragma once
// CSegment3D: a segment between two 3D points with an occupied value, and
// its serialization self-test.

#include "framework/Object.h"
#include "framework/RuntimeClass.h"
#include "metamodel/AutoTest.h"

class CSegment3D : public CObject, public CAutoTest
{
    DECLARE_SERIAL(CSegment3D)

public:
    CSegment3D() = default;

    // Occupied as a 32-bit integer, then the two points.
    void Serialize(CArchive& ar) override;
    // Nothing for the object itself; a null copy, or one whose occupied value
    // differs, is an assertion failure.
    void verifySerialization(const CObject* other) const override;

    int m_nOccupied = 0;
    double m_start[3] = {};
    double m_end[3] = {};
};
