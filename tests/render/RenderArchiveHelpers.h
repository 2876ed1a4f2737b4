#pragma once
// Archive round trips for the render tests: objects stored into bytes, bytes
// (hand-written or stored) read back as objects, and the archive exception
// cause a read ends with.

#include "framework/Archive.h"
#include "framework/MemFile.h"
#include "render/RenderClasses.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

// The bytes a storing archive writes for what the callable stores.
inline std::vector<std::uint8_t> StoreWith(const std::function<void(CArchive&)>& store)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        ar.Close();
    }
    const auto* data = file.GetData();
    return std::vector<std::uint8_t>(data, data + file.GetLength());
}

inline std::vector<std::uint8_t> StoreObject(const CObject* pObject)
{
    return StoreWith([pObject](CArchive& ar) { ar.WriteObject(pObject); });
}

// Runs the callable on a loading archive over a copy of the bytes.
inline void LoadWith(const std::vector<std::uint8_t>& bytes,
                     const std::function<void(CArchive&)>& load)
{
    // One spare byte keeps the buffer real for an empty fixture.
    std::vector<std::uint8_t> copy(bytes);
    copy.push_back(0);
    CMemFile file(copy.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    load(ar);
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

// The archive exception cause the callable ends with; none when it returns.
inline std::optional<int> ArchiveFailure(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (CArchiveException* e)
    {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return std::nullopt;
}

} // namespace kst::rendertest
