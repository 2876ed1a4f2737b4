#pragma once
// Archived objects that the reader owns. The archive's own ReadObject hands
// out an object read before for a back-reference, which an owning reader
// would then own twice (or own itself, through a cycle); these readers make
// every object from its own record and refuse references.

#include "framework/Archive.h"
#include "framework/CreateObjectAs.h"
#include "framework/Exception.h"

#include <memory>

namespace kst::owned
{
// Owned objects may hold owned objects of their own: a damaged archive could
// nest them deeper than the stack reaches.
inline constexpr int kDeepestNesting = 200;

class NestingGuard
{
public:
    NestingGuard()
    {
        if (++Depth() > kDeepestNesting)
        {
            --Depth();
            AfxThrowArchiveException(CArchiveException::genericException);
        }
    }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    ~NestingGuard() { --Depth(); }

private:
    static int& Depth() noexcept
    {
        thread_local int depth = 0;
        return depth;
    }
};
} // namespace kst::owned

// The object of the next record: null for the null tag; a reference to an
// object read before, or a class that is not pClass or derived from it, is
// the archive's badIndex or badClass.
template <class T>
[[nodiscard]] std::unique_ptr<T> ReadOwnedObject(CArchive& ar, const CRuntimeClass* pClass)
{
    UINT schema = 0;
    DWORD tag = 0;
    CRuntimeClass* pStored = ar.ReadClass(pClass, &schema, &tag);
    if (pStored == nullptr)
    {
        if (tag != 0)
            AfxThrowArchiveException(CArchiveException::badIndex);
        return nullptr;
    }
    std::unique_ptr<T> object = CreateObjectAs<T>(pStored);
    if (object == nullptr)
        AfxThrowArchiveException(CArchiveException::badClass);
    // The index stands for no object, so that no later record reaches it.
    ar.MapObject(nullptr);
    ar.SetObjectSchema(schema);
    const kst::owned::NestingGuard nesting;
    object->Serialize(ar);
    static_cast<void>(ar.GetObjectSchema());
    return object;
}
