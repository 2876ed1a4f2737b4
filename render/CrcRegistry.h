#pragma once
// The registry of cache objects read from archives: it maps each object's
// address to the handle group that holds it, so that every handle read for
// one object joins one count.
//
// An object leaves the registry when it is deleted, whichever way that
// happens, so an address that the heap hands out again never leads a new
// object into the group of a freed one. The registry lives until the process
// ends, since cache objects may still be deleted from exit-time destructors.

#include "framework/Singleton.h"
#include "render/CrcPtr.h"

#include <unordered_map>

class RCXCacheObject;
class XCacheObject;

class CrcRegistry : public Singleton<CrcRegistry, 1>
{
public:
    // Records the handle's group as the one that holds the object.
    void Register(const XCacheObject* pObject, const RCXCacheObject& handle);
    // True when the object is registered: the handle (which must hold the
    // object and nothing else yet) then belongs to the registered group.
    [[nodiscard]] bool Lookup(const XCacheObject* pObject, RCXCacheObject& handle);
    void Unregister(const XCacheObject* pObject) noexcept;

    [[nodiscard]] bool IsRegistered(const XCacheObject* pObject) const noexcept;
    [[nodiscard]] std::size_t GetCount() const noexcept { return m_groups.size(); }

private:
    friend class Singleton<CrcRegistry, 1>;
    CrcRegistry() = default;

    std::unordered_map<const XCacheObject*, Crc_base_ptr::CountBlock*> m_groups;
};
