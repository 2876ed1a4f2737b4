#pragma once
// XTexture: a texture of a rendering API made from the texture channels of a
// material. Textures are shared: a material channel keeps a share of the
// texture made from it, and the texture caches hand out shares by key, so
// that each picture is uploaded once per cache.

#include "framework/String.h"

#include <cstdint>

class MaterialChannel;
class XDataFileLocator;

class XTexture
{
public:
    XTexture() noexcept = default;
    explicit XTexture(const CString& name) : m_name(name) {}
    XTexture(const XTexture&) = delete;
    XTexture& operator=(const XTexture&) = delete;
    virtual ~XTexture() = default;

    // Makes the texture from a colour channel and an opacity channel; the
    // resolver finds texture files (may be null), extra is what the
    // requesting renderer passes through its cache. False when no texture
    // could be made. A texture made from an opacity picture alone records
    // its size in the colour channel's pixels per unit, so the colour
    // channel must be a modifiable one (a material's own).
    [[nodiscard]] virtual bool Create(const MaterialChannel& colour, const MaterialChannel& opacity,
                                      XDataFileLocator* resolver, void* extra) = 0;
    // A plain texture of the channel's picture.
    [[nodiscard]] virtual bool CreateFromColour(const MaterialChannel& channel,
                                                XDataFileLocator* resolver, void* extra) = 0;
    // A white texture whose alpha is the channel's picture.
    [[nodiscard]] virtual bool CreateOpacityMask(const MaterialChannel& channel,
                                                 XDataFileLocator* resolver, void* extra) = 0;
    virtual void Bind(int unit) {}
    virtual void Unbind() {}
    // Gives up the API object; the texture object stays.
    [[nodiscard]] virtual bool Release() { return true; }

    [[nodiscard]] const CString& GetName() const noexcept { return m_name; }
    // Size in pixels of the last upload; 0 before.
    [[nodiscard]] int GetWidth() const noexcept { return m_width; }
    [[nodiscard]] int GetHeight() const noexcept { return m_height; }
    [[nodiscard]] int GetBitsPerPixel() const noexcept { return m_bitsPerPixel; }

protected:
    void SetName(const CString& name) { m_name = name; }
    void SetSize(int width, int height) noexcept
    {
        m_width = width;
        m_height = height;
    }
    void SetBitsPerPixel(int bitsPerPixel) noexcept { m_bitsPerPixel = bitsPerPixel; }

private:
    CString m_name;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_bitsPerPixel = 0;
};
