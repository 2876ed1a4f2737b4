#pragma once
// XSharedResourceCache: hands out shares of resources by key, making each
// resource on the first request while none is alive. The cache never keeps
// a resource alive itself: it holds weak references, so a resource goes with
// its last share and a later request makes it anew.

#include <map>
#include <memory>

// Deletes what the cache made with new.
template <typename Resource>
struct DefaultDeleter
{
    void operator()(Resource* resource) const noexcept { delete resource; }
};

template <typename Resource, typename Argument, typename Deleter, typename Key>
class XSharedResourceCache
{
public:
    using Map = std::map<Key, std::weak_ptr<Resource>>;

    XSharedResourceCache() = default;
    XSharedResourceCache(const XSharedResourceCache&) = delete;
    XSharedResourceCache& operator=(const XSharedResourceCache&) = delete;
    virtual ~XSharedResourceCache() { m_map.clear(); }

    // Forgets every entry; live resources stay with their holders.
    virtual void Clear() { m_map.clear(); }

    // A share of the live resource of key, else a new one made by
    // CreateResource; empty when that fails (the map is then unchanged).
    [[nodiscard]] std::shared_ptr<Resource> GetResource(const Key& key, Argument argument)
    {
        const auto found = m_map.find(key);
        if (found != m_map.end())
        {
            if (std::shared_ptr<Resource> live = found->second.lock())
                return live;
        }
        Resource* made = CreateResource(key, argument);
        if (!made)
            return {};
        std::shared_ptr<Resource> share(made, Deleter{});
        m_map[key] = share;
        return share;
    }

    [[nodiscard]] const Map& GetMap() const noexcept { return m_map; }

protected:
    // A new resource for key, or null when it cannot be made.
    [[nodiscard]] virtual Resource* CreateResource(const Key& key, Argument argument) = 0;

    [[nodiscard]] Map& Entries() noexcept { return m_map; }

private:
    Map m_map;
};
