#include "render/D3D9Texture.h"

#include "d3dx/D3DXTexture.h"
#include "render/D3DRuntime.h"
#include "render/Image.h"
#include "render/ImageBase.h"
#include "render/MaterialChannel.h"
#include "render/TextureImage.h"

#include <cstdint>
#include <vector>

namespace
{

// The picture of an image as COLORREF values, top row first, width x height
// of the image's own size or, when different, scaled to that size by taking
// the nearest pixel.
std::vector<COLORREF> ReadPicture(XImage& image, int width, int height)
{
    const int sourceWidth = image.GetWidth();
    const int sourceHeight = image.GetHeight();
    std::vector<COLORREF> source(static_cast<std::size_t>(sourceWidth) * sourceHeight);
    XImagePixels pixels;
    if (GetImagePixels(&image, pixels) && (pixels.bitsPerPixel == 24 || pixels.bitsPerPixel == 32))
    {
        const int step = pixels.bitsPerPixel / 8;
        for (int y = 0; y < sourceHeight; ++y)
        {
            const BYTE* row = pixels.bytes.data() + static_cast<std::size_t>(y) * pixels.stride;
            for (int x = 0; x < sourceWidth; ++x)
            {
                const BYTE* p = row + static_cast<std::size_t>(x) * step;
                source[static_cast<std::size_t>(y) * sourceWidth + x] = RGB(p[2], p[1], p[0]);
            }
        }
    }
    else
    {
        XImageDC dc(image);
        if (dc.get())
            for (int y = 0; y < sourceHeight; ++y)
                for (int x = 0; x < sourceWidth; ++x)
                    source[static_cast<std::size_t>(y) * sourceWidth + x] = ::GetPixel(dc, x, y);
    }
    if (width == sourceWidth && height == sourceHeight)
        return source;
    std::vector<COLORREF> scaled(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            scaled[static_cast<std::size_t>(y) * width + x] =
                source[static_cast<std::size_t>(y * sourceHeight / height) * sourceWidth +
                       x * sourceWidth / width];
    return scaled;
}

// Level 0 of a texture, locked for writing; unlocked on every way out.
class LevelLock
{
public:
    explicit LevelLock(IDirect3DTexture8* texture) : m_texture(texture)
    {
        m_result = texture->LockRect(0, &m_locked, nullptr, D3DLOCK_NO_DIRTY_UPDATE);
    }
    ~LevelLock()
    {
        if (SUCCEEDED(m_result))
            m_texture->UnlockRect(0);
    }
    LevelLock(const LevelLock&) = delete;
    LevelLock& operator=(const LevelLock&) = delete;

    [[nodiscard]] bool Locked() const noexcept { return SUCCEEDED(m_result); }
    [[nodiscard]] std::uint32_t& Texel(int x, int y) const noexcept
    {
        auto* row =
            static_cast<BYTE*>(m_locked.pBits) + static_cast<std::ptrdiff_t>(y) * m_locked.Pitch;
        return reinterpret_cast<std::uint32_t*>(row)[x];
    }

private:
    IDirect3DTexture8* m_texture;
    D3DLOCKED_RECT m_locked{};
    HRESULT m_result = E_FAIL;
};

std::uint32_t Rgb24(COLORREF c) noexcept
{
    return static_cast<std::uint32_t>(GetRValue(c)) << 16 |
           static_cast<std::uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
}

} // namespace

XD3D9Texture::XD3D9Texture(const CString& name) : XTexture(name) {}

XD3D9Texture::~XD3D9Texture()
{
    m_deviceTexture.reset();
    m_device.reset();
    m_systemTexture.reset();
}

bool XD3D9Texture::Create(const MaterialChannel& colour, const MaterialChannel& opacity,
                          XDataFileLocator* resolver, void* extra)
{
    if (m_systemTexture)
        return false;
    if (!m_device && extra)
    {
        (void)static_cast<IUnknown*>(extra)->QueryInterface(IID_IDirect3DDevice8,
                                                            m_device.put_void());
        if (m_device && !m_library)
            m_library = HoldD3DLibrary();
    }
    if (!m_device)
        return false;

    bool made = false;
    if (UploadImage(colour, resolver))
    {
        ApplyAlpha(0, opacity, resolver);
        made = true;
    }
    else if (UploadImage(opacity, resolver))
    {
        ApplyAlpha(colour.GetColor(), opacity, resolver);
        made = true;
    }
    if (made && colour.GetKind() == MaterialChannel::kindColor)
        const_cast<MaterialChannel&>(colour).SetPixelsPerUnit(GetWidth(), GetHeight());
    (void)CreateDeviceTexture();
    return made;
}

bool XD3D9Texture::CreateFromColour(const MaterialChannel& channel, XDataFileLocator* resolver,
                                    void* extra)
{
    MaterialChannel noKey;
    noKey.SetColor(0);
    return Create(channel, noKey, resolver, extra);
}

bool XD3D9Texture::CreateOpacityMask(const MaterialChannel& channel, XDataFileLocator* resolver,
                                     void* extra)
{
    MaterialChannel white;
    white.SetColor(RGB(255, 255, 255));
    return Create(white, channel, resolver, extra);
}

bool XD3D9Texture::UploadImage(const MaterialChannel& channel, XDataFileLocator* resolver)
{
    if (channel.GetKind() >= MaterialChannel::kindColor)
        return false;
    const XChannelImage image = LoadChannelImage(channel, resolver);
    if (!image || image.get()->GetWidth() <= 0 || image.get()->GetHeight() <= 0)
        return false;
    kst::ComRef<IDirect3DTexture8> texture;
    if (FAILED(D3DXCreateTexture(m_device.get(), static_cast<UINT>(image.get()->GetWidth()),
                                 static_cast<UINT>(image.get()->GetHeight()), 0, D3DUSAGE_DYNAMIC,
                                 D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, texture.put())))
        return false;
    D3DSURFACE_DESC level{};
    if (FAILED(texture->GetLevelDesc(0, &level)))
        return false;
    const int width = static_cast<int>(level.Width);
    const int height = static_cast<int>(level.Height);
    const std::vector<COLORREF> picture = ReadPicture(*image.get(), width, height);
    {
        const LevelLock lock(texture.get());
        if (!lock.Locked())
            return false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                lock.Texel(x, y) =
                    0xFF000000u | Rgb24(picture[static_cast<std::size_t>(y) * width + x]);
    }
    m_systemTexture = std::move(texture);
    SetSize(width, height);
    SetBitsPerPixel(32);
    return true;
}

void XD3D9Texture::ApplyAlpha(COLORREF colour, const MaterialChannel& opacity,
                              XDataFileLocator* resolver)
{
    const bool keyed = opacity.GetKind() == MaterialChannel::kindColor;
    if (!(colour == 0 && keyed && opacity.GetColor() == 0))
    {
        const int width = GetWidth();
        const int height = GetHeight();
        std::vector<COLORREF> mask;
        bool haveMask = false;
        if (!keyed)
        {
            const XChannelImage image = LoadChannelImage(opacity, resolver);
            if (image && image.get()->GetWidth() > 0 && image.get()->GetHeight() > 0)
            {
                mask = ReadPicture(*image.get(), width, height);
                haveMask = true;
            }
        }
        const LevelLock lock(m_systemTexture.get());
        if (lock.Locked())
        {
            const std::uint32_t key = Rgb24(opacity.GetColor());
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    std::uint32_t& texel = lock.Texel(x, y);
                    std::uint32_t alpha = 255;
                    if (haveMask)
                        alpha = GetRValue(mask[static_cast<std::size_t>(y) * width + x]);
                    else if (keyed)
                        alpha = (texel & 0xFFFFFFu) == key ? 0 : 255;
                    if (colour != 0)
                        texel = alpha << 24 | Rgb24(colour);
                    else
                        texel = alpha << 24 | (texel & 0xFFFFFFu);
                }
        }
    }
    (void)D3DXFilterTexture(m_systemTexture.get(), nullptr, 0, D3DX_DEFAULT);
}

HRESULT XD3D9Texture::CreateDeviceTexture()
{
    if (!m_systemTexture || !m_device)
        return D3D_OK;
    kst::ComRef<IDirect3DTexture8> texture;
    HRESULT hr = D3DXCreateTexture(m_device.get(), static_cast<UINT>(GetWidth()),
                                   static_cast<UINT>(GetHeight()), 0, 0, D3DFMT_A8R8G8B8,
                                   D3DPOOL_DEFAULT, texture.put());
    if (FAILED(hr))
        return hr;
    hr = m_device->UpdateTexture(m_systemTexture.get(), texture.get());
    if (SUCCEEDED(hr))
        m_deviceTexture = std::move(texture);
    return hr;
}

void XD3D9Texture::ReleaseDeviceTexture() noexcept
{
    m_deviceTexture.reset();
}

bool XD3D9Texture::RestoreDeviceTexture(XDataFileLocator*)
{
    if (!m_deviceTexture && m_systemTexture)
    {
        (void)m_systemTexture->AddDirtyRect(nullptr);
        (void)CreateDeviceTexture();
    }
    return false;
}

void XD3D9Texture::Bind(int stage)
{
    if (m_device && m_deviceTexture)
        m_device->SetTexture(static_cast<DWORD>(stage), m_deviceTexture.get());
}

void XD3D9Texture::Unbind()
{
    if (m_device)
        m_device->SetTexture(0, nullptr);
}
