#pragma once
// MaterialChannel: one texture channel of a render material. Its value is a
// texture file name, a bitmap handle, a shared image or a plain colour; the
// key text names the picture so that texture caches upload it once, and the
// renderer keeps a share of the texture it made from the channel.

#include "framework/Handles.h"
#include "framework/String.h"

#include <windows.h>

#include <memory>

class XImage;
class XTexture;

class MaterialChannel
{
public:
    enum Kind : UINT
    {
        kindFileName = 0,
        kindBitmap = 1,
        kindImage = 2,
        kindColor = 3,
    };

    // Keeps a bitmap alive for as long as any channel holding it does, for
    // bitmaps that no one else owns (the embedded bitmap of a stored
    // material). Bitmaps handed in as bare handles stay their owner's.
    using SharedBitmap = std::shared_ptr<const kst::UniqueGdiObject<HBITMAP>>;

    MaterialChannel() = default;
    MaterialChannel(const MaterialChannel& other);
    MaterialChannel& operator=(const MaterialChannel& other);
    ~MaterialChannel() = default;

    // Drops the value (the image's share, the file name) and the texture
    // share; the value becomes 0 and the kind stays.
    void Clear() noexcept;
    // Drops the texture share and rebuilds the key text from the value.
    void UpdateKey();

    // Each setter replaces the value and updates the key. An empty file name
    // is kept as it is; the material's SetChannel turns it into a colour.
    void SetFileName(const CString& fileName);
    void SetBitmap(HBITMAP bitmap);
    void SetBitmap(SharedBitmap bitmap);
    void SetColor(COLORREF color);
    void SetImage(std::shared_ptr<XImage> image);
    // A shared image that keeps keyText as its key (the name of the texture
    // file it was read from) rather than its address.
    void SetImage(std::shared_ptr<XImage> image, const CString& keyText);

    [[nodiscard]] Kind GetKind() const noexcept { return m_kind; }
    // The file name of a kind-0 channel; empty for every other kind.
    [[nodiscard]] CString GetFileName() const;
    [[nodiscard]] HBITMAP GetBitmap() const noexcept;
    [[nodiscard]] COLORREF GetColor() const noexcept { return m_kind == kindColor ? m_color : 0; }
    [[nodiscard]] const std::shared_ptr<XImage>& GetImage() const noexcept { return m_image; }
    [[nodiscard]] const CString& GetKey() const noexcept { return m_key; }

    // Model-space extent of one repeat of the texture; 0 until computed.
    [[nodiscard]] double GetSizeU() const noexcept { return m_sizeU; }
    [[nodiscard]] double GetSizeV() const noexcept { return m_sizeV; }
    void SetSize(double u, double v) noexcept
    {
        m_sizeU = u;
        m_sizeV = v;
    }
    [[nodiscard]] double GetPixelsPerUnitU() const noexcept { return m_pixelsPerUnitU; }
    [[nodiscard]] double GetPixelsPerUnitV() const noexcept { return m_pixelsPerUnitV; }
    void SetPixelsPerUnit(double u, double v) noexcept
    {
        m_pixelsPerUnitU = u;
        m_pixelsPerUnitV = v;
    }

    // The renderer's texture made from this channel; dropped whenever the
    // value changes.
    [[nodiscard]] const std::shared_ptr<XTexture>& GetTexture() const noexcept { return m_texture; }
    void SetTexture(std::shared_ptr<XTexture> texture) noexcept { m_texture = std::move(texture); }

    // Same kind, value, sizes, scales and key text; the texture share is a
    // cache and does not count.
    friend bool operator==(const MaterialChannel& a, const MaterialChannel& b) noexcept;

private:
    void CopyValue(const MaterialChannel& other);

    Kind m_kind = kindColor;
    CString m_fileName;
    HBITMAP m_bitmap = nullptr;
    SharedBitmap m_ownedBitmap;
    COLORREF m_color = 0;
    std::shared_ptr<XImage> m_image;
    double m_sizeU = 0.0;
    double m_sizeV = 0.0;
    double m_pixelsPerUnitU = 20.0;
    double m_pixelsPerUnitV = 20.0;
    std::shared_ptr<XTexture> m_texture;
    CString m_key;
};
