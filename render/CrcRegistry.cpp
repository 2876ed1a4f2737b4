#include "render/CrcRegistry.h"

#include "render/CacheObject.h"

void CrcRegistry::Register(const XCacheObject* pObject, const RCXCacheObject& handle)
{
    if (pObject != nullptr && handle.m_pCount != nullptr)
        m_groups[pObject] = handle.m_pCount;
}

bool CrcRegistry::Lookup(const XCacheObject* pObject, RCXCacheObject& handle)
{
    const auto found = m_groups.find(pObject);
    if (found == m_groups.end())
        return false;
    if (handle.m_pCount != found->second)
    {
        handle.DropCount();
        handle.JoinCount(found->second);
    }
    return true;
}

void CrcRegistry::Unregister(const XCacheObject* pObject) noexcept
{
    m_groups.erase(pObject);
}

bool CrcRegistry::IsRegistered(const XCacheObject* pObject) const noexcept
{
    return m_groups.contains(pObject);
}
