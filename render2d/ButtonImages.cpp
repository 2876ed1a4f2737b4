/*
 * Makes button bitmaps out of existing pictures. Overlays, frames and faces are painted onto new
 * DIB sections from MakeDIB, so their sources stay unchanged; tinting goes through
 * FilterBitmapPixels. The bool methods return true whatever happens, so callers must look at out
 * to learn whether there is a bitmap. DrawButtonFace returns its bitmap directly.
 */
#include "render2d/ButtonImages.h"

#include "foundation/ResourceRef.h"
#include "framework/Handles.h"
#include "render/Image.h"
#include "render2d/BitmapPixels.h"

#include <algorithm>
#include <vector>

namespace
{

struct BitmapShape
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

bool GetShape(HBITMAP bitmap, BitmapShape& shape) noexcept
{
    BITMAP info{};
    if (bitmap == nullptr || ::GetObjectA(bitmap, sizeof(info), &info) == 0)
        return false;
    shape.width = info.bmWidth;
    shape.height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    shape.bitsPerPixel = info.bmBitsPixel * info.bmPlanes;
    return shape.width > 0 && shape.height > 0;
}

// A DIB section; palette depths take the colour table of tableDC's bitmap.
kst::UniqueGdiObject<HBITMAP> MakeDIB(int width, int height, int bitsPerPixel, HDC tableDC)
{
    // BITMAPINFO has room for one colour but an 8-bit bitmap can need 256, so header and table
    // share a buffer of 40 + 1024 bytes, which the vector sets to zero.
    std::vector<BYTE> storage(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(storage.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    info->bmiHeader.biCompression = BI_RGB;
    // A 4-bit bitmap asks for 1 << 4 = 16 colours; the call returns how many entries it copied.
    if (bitsPerPixel <= 8 && tableDC != nullptr)
        info->bmiHeader.biClrUsed =
            ::GetDIBColorTable(tableDC, 0, 1u << bitsPerPixel, info->bmiColors);
    void* bits = nullptr;
    return kst::UniqueGdiObject<HBITMAP>(
        ::CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0));
}

// A copy of source at the given depth (0: 24 bits).
kst::UniqueGdiObject<HBITMAP> CopyBitmap(HBITMAP source, int bitsPerPixel)
{
    BitmapShape shape;
    if (!GetShape(source, shape))
        return {};
    kst::UniqueMemoryDC from(::CreateCompatibleDC(nullptr));
    kst::UniqueMemoryDC to(::CreateCompatibleDC(nullptr));
    if (!from || !to)
        return {};
    // Selected before MakeDIB runs, because MakeDIB reads the colour table of the bitmap in this
    // context.
    kst::GdiSelection fromSelection(from.get(), source);
    kst::UniqueGdiObject<HBITMAP> copy =
        MakeDIB(shape.width, shape.height, bitsPerPixel != 0 ? bitsPerPixel : 24, from.get());
    if (!copy)
        return {};
    {
        // The inner scope ends the selection before the return, so the caller can select the copy
        // or read its pixels.
        kst::GdiSelection toSelection(to.get(), copy.get());
        ::BitBlt(to.get(), 0, 0, shape.width, shape.height, from.get(), 0, 0, SRCCOPY);
    }
    return copy;
}

} // namespace

bool CreateFilteredBitmap(HBITMAP source, kst::UniqueGdiObject<HBITMAP>& out, double amount,
                          double red, double green, double blue)
{
    // An out that already holds a bitmap is drawn into instead of being replaced.
    FilterBitmapPixels(source, out, LightenAndTintPixel(amount, red, green, blue));
    return true;
}

bool OverlayBitmap(HBITMAP base, HBITMAP overlay, kst::UniqueGdiObject<HBITMAP>& out)
{
    out = CopyBitmap(base, 24);
    if (out)
        FilterBitmapPixels(overlay, out.get(), CopyNonBlackPixel());
    return true;
}

bool UpdateDisabledImage(HBITMAP base, kst::UniqueGdiObject<HBITMAP>& out)
{
    // The red "not allowed" sign (a barred circle on black).
    static ResourceRef notAllowedSign(10072, ResourceRef::kindBitmap);
    // If the sign does not load, FilterBitmapPixels finds no source and out remains a plain copy
    // of base.
    kst::UniqueGdiObject<HBITMAP> sign = notAllowedSign.LoadBitmap();
    return OverlayBitmap(base, sign.get(), out);
}

bool DrawFramedImage(HBITMAP source, kst::UniqueGdiObject<HBITMAP>& out, int frames,
                     COLORREF colour)
{
    BitmapShape shape;
    if (!GetShape(source, shape))
    {
        out.reset();
        return true;
    }
    // A 32-bit source comes down to 24 bits; lower depths such as 8 are kept.
    out = CopyBitmap(source, std::min(shape.bitsPerPixel, 24));
    if (!out)
        return true;
    kst::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    kst::UniqueGdiObject<HBRUSH> brush(::CreateSolidBrush(colour));
    if (!dc || !brush)
        return true;
    kst::GdiSelection selection(dc.get(), out.get());
    for (int i = 0; i < frames; ++i)
    {
        // FrameRect leaves out the right and bottom edges of its rectangle: at width 10, frame 0
        // spans columns 0 to 8 and frame 1 columns 1 to 7.
        const RECT frame{i, i, shape.width - 1 - i, shape.height - 1 - i};
        ::FrameRect(dc.get(), &frame, brush.get());
    }
    return true;
}

kst::UniqueGdiObject<HBITMAP> DrawButtonFace(XImage& source, UINT, int width, int height, RECT band,
                                             bool frame)
{
    if (source.IsEmpty() || width <= 0 || height <= 0)
        return {};
    XImageDC sourceDC(source);
    if (sourceDC.get() == nullptr)
        return {};
    kst::UniqueGdiObject<HBITMAP> face =
        MakeDIB(width, height, source.GetBitsPerPixel(), sourceDC.get());
    kst::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    if (!face || !dc)
        return {};
    kst::GdiSelection selection(dc.get(), face.get());

    // The band and the row below it go to the bottom of the face. Both ends
    // are clipped so that tall bands, or bands reaching past the source's
    // last row, copy only rows that exist in both bitmaps.
    const int rows = static_cast<int>(band.bottom - band.top) + 2;
    // Example: height 40 and a band from 10 to 30 give rows = 22, firstRow = 40 - 20 - 1 = 19 and
    // shiftY = 10 - 19 = -9, so face row 19 takes source row 10. Clipped at 40, face rows 19 to 39
    // are copied if the source has 31 rows or more.
    const int firstRow = height + static_cast<int>(band.top - band.bottom) - 1;
    const int shiftX = static_cast<int>(band.left);
    const int shiftY = static_cast<int>(band.top) - firstRow;
    // A band.left of -5 gives left = 5, as the face columns before that have no source column.
    const int left = std::max(0, -shiftX);
    const int right = std::min(width, source.GetWidth() - shiftX);
    const int top = std::max({0, firstRow, -shiftY});
    const int bottom = std::min({height, firstRow + rows, source.GetHeight() - shiftY});
    if (left < right && top < bottom)
        ::BitBlt(dc.get(), left, top, right - left, bottom - top, sourceDC.get(), left + shiftX,
                 top + shiftY, SRCCOPY);

    // With the numbers above, rows 0 to 19 turn white. This comes after the copy, so white wins in
    // row 19, where the two overlap.
    const int whiteRows = std::min(height, static_cast<int>(band.top - band.bottom) + height);
    if (whiteRows > 0)
        ::PatBlt(dc.get(), 0, 0, width, whiteRows, WHITENESS);
    if (frame)
    {
        const RECT outline{0, 0, band.right - band.left, height};
        ::FrameRect(dc.get(), &outline, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
    return face;
}
