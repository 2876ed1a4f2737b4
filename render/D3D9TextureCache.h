#pragma once
// XD3D9TextureCache: the texture cache of the Direct3D renderers, which also
// carries the device's loss and reset to every texture still alive.

#include "render/D3D9Texture.h"
#include "render/TextureCache.h"

class XD3D9TextureCache : public XTextureCache<XD3D9Texture>
{
public:
    using XTextureCache::XTextureCache;

    // Every live texture drops its device copy.
    void OnDeviceLost() override;
    // Every live texture makes its device copy again.
    void OnDeviceReset() override;
};
