#pragma once
// CRefCount: a reference count as a stored class. Made by name from an
// archive it starts at 0 and stores nothing; made as the shared count of a
// reference-counted handle it starts at 1.

#include "framework/Object.h"
#include "framework/RuntimeClass.h"

class CRefCount : public CObject
{
    DECLARE_SERIAL(CRefCount)

public:
    CRefCount() = default;
    explicit CRefCount(int count) noexcept : m_nCount(count) {}

    // Nothing is stored.
    void Serialize(CArchive& ar) override;

    int m_nCount = 0;
};
