/*
 * Owns one bitmap, keeps a description of its pixels and lends a pooled memory DC with the bitmap
 * selected. A bitmap arrives through CreateDIB, which also describes it, or through AttachBitmap,
 * after which the caller has to call UpdateBitmapInfo. Both refuse while a DC is lent, since the
 * bitmap is then selected into it. Destroy instead takes the DC back and empties the image at
 * once.
 */
#include "render/ImageBase.h"

#include "render/DCPool.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{

// A bitmap info header followed by room for a full colour table (or the
// three bit-field masks).
struct DIBInfo
{
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

} // namespace

XImageBase::~XImageBase()
{
    Destroy();
}

void XImageBase::Destroy() noexcept
{
    // A bitmap still selected into a DC cannot be deleted: hand the DC back
    // first, whatever the lend count says.
    m_lentSelection.reset();
    if (m_lentDC)
        XDCPool::Give(std::exchange(m_lentDC, nullptr));
    m_lendCount = 0;
    ClearDescription();
    m_bitmap.reset();
}

void XImageBase::ClearDescription() noexcept
{
    m_pixels = nullptr;
    m_width = 0;
    m_height = 0;
    m_rowStep = 0;
    m_bitsPerPixel = 0;
    m_isDIB = false;
    m_hasAlpha = false;
}

bool XImageBase::CreateDIB(int width, int height, int bitsPerPixel, int compression,
                           const DWORD* colorMasks, int flags)
{
    // A height of 0 is refused, but a negative one is valid and asks for top-down rows.
    if (IsLent() || width <= 0 || height == 0 || bitsPerPixel <= 0 || bitsPerPixel > 32)
        return false;
    if (compression == BI_BITFIELDS && !colorMasks)
        return false;
    // Widened before taking the absolute value, so even the lowest int has a valid row count. At
    // 8192 x 8192 and 32 bits, 32768 * 8192 equals the limit exactly and passes.
    const std::int64_t rows = std::llabs(static_cast<std::int64_t>(height));
    if (DIBRowBytes(width, bitsPerPixel) * rows > kMaxPixelBytes)
        return false;

    DIBInfo info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bitsPerPixel);
    info.header.biCompression = static_cast<DWORD>(compression);
    if (compression == BI_BITFIELDS)
        std::memcpy(info.colors, colorMasks, 3 * sizeof(DWORD));

    void* bits = nullptr;
    // Held locally until it is known to be good, so a failure leaves the image's present bitmap in
    // place.
    kst::UniqueGdiObject<HBITMAP> bitmap(::CreateDIBSection(
        nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits)
        return false;

    m_bitmap = std::move(bitmap);
    UpdateBitmapInfo(height < 0 ? orientationTopDown : orientationBottomUp);
    // Set after UpdateBitmapInfo, which clears the alpha flag with the rest of the description.
    m_hasAlpha = (flags & kCreateAlpha) != 0;
    return true;
}

void XImageBase::UpdateBitmapInfo(int orientation)
{
    ClearDescription();
    if (!m_bitmap)
        return;

    DIBSECTION section{};
    // GetObject fills a whole DIBSECTION only for a DIB section; other bitmaps return a smaller
    // size and take the path below.
    if (::GetObjectA(m_bitmap.get(), sizeof(section), &section) == sizeof(section) &&
        section.dsBm.bmBits)
    {
        m_width = section.dsBm.bmWidth;
        m_height = std::abs(section.dsBmih.biHeight);
        m_bitsPerPixel = section.dsBm.bmBitsPixel;
        m_rowStep = static_cast<std::int32_t>(DIBRowBytes(m_width, m_bitsPerPixel));
        m_pixels = static_cast<BYTE*>(section.dsBm.bmBits);
        m_isDIB = true;
        if (orientation == orientationFromBitmap)
            orientation = section.dsBmih.biHeight > 0 ? orientationBottomUp : orientationTopDown;
        if (orientation == orientationBottomUp && m_height > 0)
        {
            // The last row in memory is the picture's top row.
            m_pixels += static_cast<std::ptrdiff_t>(m_height - 1) * m_rowStep;
            // With 3 rows of 12 bytes, m_pixels moves on by 24 and the step becomes -12, so
            // GetRow(2) lands on the start of the block.
            m_rowStep = -m_rowStep;
        }
        return;
    }

    BITMAP bm{};
    if (::GetObjectA(m_bitmap.get(), sizeof(bm), &bm) == sizeof(bm))
    {
        m_width = bm.bmWidth;
        m_height = std::abs(bm.bmHeight);
        m_bitsPerPixel = bm.bmBitsPixel;
    }
}

bool XImageBase::AttachBitmap(kst::UniqueGdiObject<HBITMAP> bitmap)
{
    if (IsLent())
        return false;
    // The old pixel address belongs to the bitmap about to be deleted, so it must not outlast it.
    ClearDescription();
    m_bitmap = std::move(bitmap);
    return true;
}

HDC XImageBase::GetDC()
{
    // Counted even when the pool gives no DC, so that each call still pairs with one ReleaseDC.
    ++m_lendCount;
    if (!m_lentDC)
    {
        m_lentDC = XDCPool::Take();
        if (m_lentDC)
            m_lentSelection = kst::GdiSelection(m_lentDC, m_bitmap.get());
    }
    return m_lentDC;
}

void XImageBase::ReleaseDC()
{
    // Destroy zeroes the count, so an XImageDC that outlives it ends here harmlessly.
    if (m_lendCount <= 0)
        return;
    if (--m_lendCount == 0 && m_lentDC)
    {
        // The bitmap leaves the DC before the pool can lend that DC to another image.
        m_lentSelection.reset();
        XDCPool::Give(std::exchange(m_lentDC, nullptr));
    }
}
