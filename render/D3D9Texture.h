#pragma once
// XD3D9Texture: a Direct3D 8 texture made from material channels. The picture
// is written once into a system-memory copy with its full chain of mip
// levels; the copy in the device's default pool is what gets bound. That one
// is dropped when the device is lost and made again from the system-memory
// copy after the reset, without reading the picture again.

#include "framework/Handles.h"
#include "render/Texture.h"

#include <d3d8.h>

class XD3D9Texture : public XTexture
{
public:
    explicit XD3D9Texture(const CString& name);
    ~XD3D9Texture() override;

    // extra is the requesting renderer's device (an IUnknown of it). A
    // texture is made once: a second call answers false.
    [[nodiscard]] bool Create(const MaterialChannel& colour, const MaterialChannel& opacity,
                              XDataFileLocator* resolver, void* extra) override;
    [[nodiscard]] bool CreateFromColour(const MaterialChannel& channel, XDataFileLocator* resolver,
                                        void* extra) override;
    [[nodiscard]] bool CreateOpacityMask(const MaterialChannel& channel, XDataFileLocator* resolver,
                                         void* extra) override;
    // Nothing without a device texture.
    void Bind(int stage) override;
    void Unbind() override;
    [[nodiscard]] bool Release() override { return true; }

    // The device copy from the system-memory copy; 0 without one.
    [[nodiscard]] HRESULT CreateDeviceTexture();
    void ReleaseDeviceTexture() noexcept;
    // After a reset: the device copy made again, the picture not read.
    bool RestoreDeviceTexture(XDataFileLocator* resolver);

    [[nodiscard]] IDirect3DTexture8* GetSystemMemoryTexture() const noexcept
    {
        return m_systemTexture.get();
    }
    [[nodiscard]] IDirect3DTexture8* GetDeviceTexture() const noexcept
    {
        return m_deviceTexture.get();
    }

private:
    [[nodiscard]] bool UploadImage(const MaterialChannel& channel, XDataFileLocator* resolver);
    void ApplyAlpha(COLORREF colour, const MaterialChannel& opacity, XDataFileLocator* resolver);

    // Keeps the library loaded while the texture holds the device; declared
    // first, so that it goes last.
    kst::UniqueModule m_library;
    kst::ComRef<IDirect3DTexture8> m_systemTexture;
    kst::ComRef<IDirect3DTexture8> m_deviceTexture;
    kst::ComRef<IDirect3DDevice8> m_device;
};
