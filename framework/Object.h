#pragma once
// CObject: the root of the framework's class tree. It knows its run-time
// class, can write and read itself through an archive, and can check and
// describe itself for diagnostics.

#include "framework/RuntimeClass.h"

#include <windows.h>

class CArchive;
class CDumpContext;

class CObject
{
public:
    static const CRuntimeClass classCObject;

    virtual ~CObject() = default;

    // Objects are not copied through the base: a class that can be copied
    // says how itself.
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    [[nodiscard]] virtual CRuntimeClass* GetRuntimeClass() const;
    [[nodiscard]] BOOL IsKindOf(const CRuntimeClass* pClass) const;
    [[nodiscard]] BOOL IsSerializable() const;

    // Writes or reads the object's own data; the base has none.
    virtual void Serialize(CArchive& ar);

    // Diagnostics: AssertValid checks the object's invariants, Dump describes
    // it (the base names its class and address).
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

protected:
    CObject() = default;
};
