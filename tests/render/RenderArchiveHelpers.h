#pragma once
// Archive round trips for the render tests: objects stored into bytes, bytes
// (hand-written or stored) read back as objects, and the archive exception
// cause a read ends with.

#include "framework/Archive.h"
#include "render/RenderClasses.h"
#include "tests/support/ArchiveBytes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kst::rendertest
{

inline void RegisterClassesOnce()
{
    static const bool registered = []
    {
        RegisterRenderClasses();
        return true;
    }();
    static_cast<void>(registered);
}

using kst::testdoc::ArchiveFailure;
using kst::testdoc::LoadWith;
using kst::testdoc::StoreWith;

inline std::vector<std::uint8_t> StoreObject(const CObject* pObject)
{
    return StoreWith([pObject](CArchive& ar) { ar.WriteObject(pObject); });
}

template <typename T>
std::unique_ptr<T> LoadObject(const std::vector<std::uint8_t>& bytes)
{
    std::unique_ptr<CObject> object;
    LoadWith(bytes, [&object](CArchive& ar) { object.reset(ar.ReadObject(nullptr)); });
    if (dynamic_cast<T*>(object.get()) == nullptr)
        return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(object.release()));
}

template <typename T>
std::unique_ptr<T> RoundTrip(const T& object)
{
    return LoadObject<T>(StoreObject(&object));
}

} // namespace kst::rendertest
