#include "render/GdiplusPicture.h"

#include "render/PicturePath.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

using namespace Gdiplus;

namespace
{

// Holds GDI+'s lock on a bitmap's pixels.
class BitmapBitsLock
{
public:
    BitmapBitsLock(const GdiplusApi& api, GpBitmap* bitmap) noexcept : m_api(api), m_bitmap(bitmap)
    {
    }
    BitmapBitsLock(const BitmapBitsLock&) = delete;
    BitmapBitsLock& operator=(const BitmapBitsLock&) = delete;
    ~BitmapBitsLock()
    {
        if (m_locked)
            m_api.GdipBitmapUnlockBits(m_bitmap, &m_data);
    }

    [[nodiscard]] bool Lock(int width, int height, PixelFormat format) noexcept
    {
        const GpRect rect(0, 0, width, height);
        m_locked =
            m_api.GdipBitmapLockBits(m_bitmap, &rect, ImageLockModeRead, format, &m_data) == Ok;
        return m_locked;
    }
    [[nodiscard]] const BitmapData& Data() const noexcept { return m_data; }

private:
    const GdiplusApi& m_api;
    GpBitmap* m_bitmap;
    BitmapData m_data{};
    bool m_locked = false;
};

void CopyPalette(XImageBase& image, const GdiplusApi& api, GpBitmap* bitmap)
{
    INT size = 0;
    if (api.GdipGetImagePaletteSize(bitmap, &size) != Ok ||
        size < static_cast<INT>(sizeof(ColorPalette)))
        return;
    std::vector<BYTE> buffer(static_cast<size_t>(size));
    auto* palette = reinterpret_cast<ColorPalette*>(buffer.data());
    if (api.GdipGetImagePalette(bitmap, palette, size) != Ok)
        return;
    // The entries that fit both the buffer GDI+ filled and a colour table.
    const UINT room = static_cast<UINT>((size - offsetof(ColorPalette, Entries)) / sizeof(ARGB));
    const UINT count = std::min({palette->Count, room, 256u});
    RGBQUAD table[256] = {};
    for (UINT i = 0; i < count; ++i)
    {
        const ARGB entry = palette->Entries[i];
        table[i].rgbRed = static_cast<BYTE>(entry >> 16);
        table[i].rgbGreen = static_cast<BYTE>(entry >> 8);
        table[i].rgbBlue = static_cast<BYTE>(entry);
    }
    XImageDC dc(image);
    ::SetDIBColorTable(dc, 0, count, table);
}

} // namespace

HRESULT LoadGdiplusPicture(XImageBase& image, const GdiplusApi& api, LPCSTR path)
{
    const std::wstring widePath = WidenPicturePath(path);
    GdiplusImageRef bitmap;
    if (widePath.empty() || api.GdipCreateBitmapFromFile(widePath.c_str(), bitmap.put()) != Ok ||
        !bitmap)
        return E_FAIL;
    return ConvertGdiplusBitmap(image, api, bitmap.get());
}

HRESULT LoadGdiplusPicture(XImageBase& image, const GdiplusApi& api, IStream* stream)
{
    GdiplusImageRef bitmap;
    if (!stream || api.GdipCreateBitmapFromStream(stream, bitmap.put()) != Ok || !bitmap)
        return E_FAIL;
    return ConvertGdiplusBitmap(image, api, bitmap.get());
}

HRESULT ConvertGdiplusBitmap(XImageBase& image, const GdiplusApi& api, GpBitmap* bitmap)
{
    PixelFormat format = 0;
    UINT width = 0;
    UINT height = 0;
    if (api.GdipGetImagePixelFormat(bitmap, &format) != Ok ||
        api.GdipGetImageWidth(bitmap, &width) != Ok ||
        api.GdipGetImageHeight(bitmap, &height) != Ok || width == 0 || height == 0 ||
        width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return E_FAIL;

    PixelFormat target = PixelFormat32bppRGB;
    int depth = 32;
    int flags = 0;
    if (format & PixelFormatGDI)
    {
        target = format;
        depth = (format >> 8) & 0xFF;
    }
    if (format & PixelFormatAlpha)
    {
        target = PixelFormat32bppARGB;
        depth = 32;
        flags = XImageBase::kCreateAlpha;
    }

    // GDI's plain 16-bit DIB is 5-5-5; 5-6-5 pixels need their masks.
    static constexpr DWORD kMasks565[3] = {0xF800, 0x07E0, 0x001F};
    const bool is565 = target == PixelFormat16bppRGB565;
    if (!image.CreateDIB(static_cast<int>(width), static_cast<int>(height), depth,
                         is565 ? BI_BITFIELDS : BI_RGB, is565 ? kMasks565 : nullptr, flags))
        return E_FAIL;
    const int w = image.GetWidth();
    const int h = image.GetHeight();

    if (format & PixelFormatIndexed)
        CopyPalette(image, api, bitmap);

    if (format == target)
    {
        BitmapBitsLock lock(api, bitmap);
        if (!lock.Lock(w, h, format))
            return E_FAIL;
        const BitmapData& data = lock.Data();
        const size_t rowBytes = (static_cast<size_t>(depth) * w + 7) / 8;
        const auto* source = static_cast<const BYTE*>(data.Scan0);
        for (int y = 0; y < h; ++y)
            std::memcpy(image.GetRow(y), source + static_cast<std::ptrdiff_t>(y) * data.Stride,
                        rowBytes);
        return S_OK;
    }

    // GDI+ converts while it draws the picture into a bitmap laid over the
    // image's own pixels.
    GdiplusImageRef wrapper;
    GdiplusGraphicsRef graphics;
    if (api.GdipCreateBitmapFromScan0(w, h, image.GetRowStep(), target, image.GetPixels(),
                                      wrapper.put()) != Ok ||
        api.GdipGetImageGraphicsContext(wrapper.get(), graphics.put()) != Ok ||
        api.GdipDrawImageRect(graphics.get(), bitmap, 0.0f, 0.0f, static_cast<REAL>(w),
                              static_cast<REAL>(h)) != Ok)
        return E_FAIL;
    return S_OK;
}
