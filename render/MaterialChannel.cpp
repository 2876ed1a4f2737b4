/*
 * Holds one material source, which is a file name, a bitmap, a colour or an image, together with a
 * text key and a texture. Each setter clears the old value, sets the kind, stores the new value
 * and then calls UpdateKey, which drops the texture and derives the key from the current kind.
 * Copying takes over the key and texture as they are, and comparison looks at the kind, sizes, key
 * and active value but not the texture.
 */
#include "render/MaterialChannel.h"

#include <cstdint>
#include <utility>

namespace
{

// At least eight lower-case hexadecimal digits: handles and colours fill
// exactly eight, addresses of 64-bit builds may take more so that two images
// never share a key.
CString HexKey(std::uint64_t value)
{
    CString key;
    key.Format("%08llx", static_cast<unsigned long long>(value));
    return key;
}

} // namespace

MaterialChannel::MaterialChannel(const MaterialChannel& other)
{
    *this = other;
}

MaterialChannel& MaterialChannel::operator=(const MaterialChannel& other)
{
    // Without this test, Clear would wipe the very value about to be copied.
    if (this == &other)
        return *this;
    Clear();
    m_kind = other.m_kind;
    CopyValue(other);
    m_sizeU = other.m_sizeU;
    m_sizeV = other.m_sizeV;
    m_pixelsPerUnitU = other.m_pixelsPerUnitU;
    m_pixelsPerUnitV = other.m_pixelsPerUnitV;
    m_texture = other.m_texture;
    m_key = other.m_key;
    return *this;
}

void MaterialChannel::CopyValue(const MaterialChannel& other)
{
    // Only the field of the active kind is copied; operator= has already cleared the others.
    switch (other.m_kind)
    {
    case kindFileName:
        m_fileName = other.m_fileName;
        break;
    case kindBitmap:
        m_bitmap = other.m_bitmap;
        // Shares ownership, so an owned handle stays valid for as long as either channel holds it.
        // A borrowed one has a null owner.
        m_ownedBitmap = other.m_ownedBitmap;
        break;
    case kindImage:
        m_image = other.m_image;
        break;
    default:
        m_color = other.m_color;
        break;
    }
}

// Leaves the kind, sizes and key alone; the callers set the kind and key afterwards.
void MaterialChannel::Clear() noexcept
{
    m_fileName.Empty();
    m_bitmap = nullptr;
    m_ownedBitmap.reset();
    m_color = 0;
    m_image.reset();
    m_texture.reset();
}

void MaterialChannel::UpdateKey()
{
    // The texture belongs to the previous value, so it must not survive a change.
    m_texture.reset();
    switch (m_kind)
    {
    case kindFileName:
        m_key = m_fileName;
        break;
    case kindBitmap:
        // GetBitmap answers null unless the kind is already kindBitmap, so setters must set m_kind
        // before calling UpdateKey.
        m_key = HexKey(reinterpret_cast<std::uintptr_t>(GetBitmap()));
        break;
    case kindImage:
        m_key = HexKey(reinterpret_cast<std::uintptr_t>(m_image.get()));
        break;
    default:
        // Pure red, RGB(255, 0, 0), is stored as 0xff and gives "000000ff".
        m_key = HexKey(m_color);
        break;
    }
}

void MaterialChannel::SetFileName(const CString& fileName)
{
    Clear();
    m_kind = kindFileName;
    m_fileName = fileName;
    UpdateKey();
}

void MaterialChannel::SetBitmap(HBITMAP bitmap)
{
    Clear();
    m_kind = kindBitmap;
    // The handle is only borrowed: m_ownedBitmap stays empty, and the caller keeps the bitmap
    // alive.
    m_bitmap = bitmap;
    UpdateKey();
}

void MaterialChannel::SetBitmap(SharedBitmap bitmap)
{
    Clear();
    m_kind = kindBitmap;
    // The raw handle is read before the move below empties the pointer.
    m_bitmap = bitmap ? bitmap->get() : nullptr;
    m_ownedBitmap = std::move(bitmap);
    UpdateKey();
}

void MaterialChannel::SetColor(COLORREF color)
{
    Clear();
    m_kind = kindColor;
    m_color = color;
    UpdateKey();
}

void MaterialChannel::SetImage(std::shared_ptr<XImage> image)
{
    Clear();
    m_kind = kindImage;
    m_image = std::move(image);
    UpdateKey();
}

void MaterialChannel::SetImage(std::shared_ptr<XImage> image, const CString& keyText)
{
    SetImage(std::move(image));
    // Replaces the address key that the other overload has just made, so it must come second.
    m_key = keyText;
}

CString MaterialChannel::GetFileName() const
{
    return m_kind == kindFileName ? m_fileName : CString();
}

HBITMAP MaterialChannel::GetBitmap() const noexcept
{
    return m_kind == kindBitmap ? m_bitmap : nullptr;
}

bool operator==(const MaterialChannel& a, const MaterialChannel& b) noexcept
{
    // The key counts too: the same image set under two different key texts compares unequal.
    if (a.m_kind != b.m_kind || a.m_sizeU != b.m_sizeU || a.m_sizeV != b.m_sizeV ||
        a.m_pixelsPerUnitU != b.m_pixelsPerUnitU || a.m_pixelsPerUnitV != b.m_pixelsPerUnitV ||
        a.m_key != b.m_key)
    {
        return false;
    }
    switch (a.m_kind)
    {
    case MaterialChannel::kindFileName:
        return a.m_fileName == b.m_fileName;
    case MaterialChannel::kindBitmap:
        return a.m_bitmap == b.m_bitmap;
    case MaterialChannel::kindImage:
        return a.m_image == b.m_image;
    default:
        return a.m_color == b.m_color;
    }
}
