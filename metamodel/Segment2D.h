#pragma once
// CSegment2D: a segment between two 2D points with an occupied flag, and its
// serialization self-test. Schema 1 stored the flag as a 32-bit integer,
// later schemas as one byte.

#include "framework/Object.h"
#include "framework/RuntimeClass.h"
#include "framework/SchemaCache.h"
#include "metamodel/AutoTest.h"

class CSegment2D : public CObject, public CAutoTest, public CSchemaCache
{
    DECLARE_SERIAL(CSegment2D)

public:
    static constexpr int kCurrentSchema = 2;

    CSegment2D() = default;

    // Writes the flag as one byte, then the two points.
    void Serialize(CArchive& ar) override;
    void verifySerialization(const CObject* other) const override;

    bool m_bOccupied = false;
    double m_start[2] = {};
    double m_end[2] = {};
};
