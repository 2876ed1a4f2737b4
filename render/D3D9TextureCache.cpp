#include "render/D3D9TextureCache.h"

void XD3D9TextureCache::OnDeviceLost()
{
    for (const auto& entry : GetMap())
        if (const std::shared_ptr<XTexture> live = entry.second.lock())
            static_cast<XD3D9Texture&>(*live).ReleaseDeviceTexture();
}

void XD3D9TextureCache::OnDeviceReset()
{
    for (const auto& entry : GetMap())
        if (const std::shared_ptr<XTexture> live = entry.second.lock())
            (void)static_cast<XD3D9Texture&>(*live).RestoreDeviceTexture(GetResolver());
}
