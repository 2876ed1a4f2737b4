#pragma once
// XTextureCache: the shared cache of one kind of API texture. All renderers
// of a kind made by one factory share it, so each texture picture is
// uploaded once while any of them holds the texture.

#include "framework/String.h"
#include "render/MaterialChannel.h"
#include "render/SharedResourceCache.h"
#include "render/Texture.h"

#include <cstdint>
#include <memory>

class XDataFileLocator;

// What a renderer asks the cache for.
struct XTextureRequestInfo
{
    enum Kind : std::int32_t
    {
        // A colour texture of the subject channel.
        kindColour = 0,
        // An opacity mask of the subject channel.
        kindOpacityMask = 1,
        // Colour and opacity from the subject and the channel that follows
        // it in its material (channels 0 and 1).
        kindColourAndOpacity = 3,
    };

    // For kindColourAndOpacity a channel of a material's channel array, not
    // its last.
    MaterialChannel* subject = nullptr;
    std::int32_t kind = kindColour;
    // Passed through to the texture's creation.
    void* extra = nullptr;
};

using XTextureResourceCache =
    XSharedResourceCache<XTexture, XTextureRequestInfo*, DefaultDeleter<XTexture>, CString>;

// Texture must be constructible from its name (the key).
template <typename Texture>
class XTextureCache : public XTextureResourceCache
{
public:
    // resolver finds texture files; it stays its owner's (may be null).
    explicit XTextureCache(XDataFileLocator* resolver) noexcept : m_resolver(resolver) {}
    ~XTextureCache() override = default;

    // Every texture still alive gives up its API object (the objects stay
    // with their holders, without a texture), then the map is emptied.
    void Clear() override
    {
        for (auto& entry : Entries())
        {
            if (const std::shared_ptr<XTexture> live = entry.second.lock())
                (void)live->Release();
        }
        XTextureResourceCache::Clear();
    }

    // Notifications of a device that loses its textures; nothing to do for
    // an API that keeps them.
    virtual void OnDeviceLost() {}
    virtual void OnDeviceReset() {}

    [[nodiscard]] XDataFileLocator* GetResolver() const noexcept { return m_resolver; }

protected:
    XTexture* CreateResource(const CString& key, XTextureRequestInfo* request) override
    {
        if (!request || !request->subject)
            return nullptr;
        auto texture = std::make_unique<Texture>(key);
        bool made = false;
        switch (request->kind)
        {
        case XTextureRequestInfo::kindColour:
            made = texture->CreateFromColour(*request->subject, m_resolver, request->extra);
            break;
        case XTextureRequestInfo::kindOpacityMask:
            made = texture->CreateOpacityMask(*request->subject, m_resolver, request->extra);
            break;
        case XTextureRequestInfo::kindColourAndOpacity:
            made = texture->Create(request->subject[0], request->subject[1], m_resolver,
                                   request->extra);
            break;
        default:
            break;
        }
        return made ? texture.release() : nullptr;
    }

private:
    XDataFileLocator* m_resolver;
};
