/*
 * Renders a catalog picture once, cropped to given limits, with an optional caption over its lower
 * edge. The image is fetched through one callback and handed back through the other as soon as the
 * bitmap has been drawn. GetBitmap drives all of this and keeps the result, so later calls return
 * the same handle, which the object still owns.
 */
#include "catalog/BitmapWithInformation.h"

#include "render/FontStyle.h"
#include "render/FontStyleManager.h"
#include "render/Image.h"
#include "render2d/ButtonImages.h"

#include <algorithm>

namespace
{

// The font the captions are drawn in.
constexpr int kCaptionFontStyle = 5;

// A 24-bit copy of the whole picture, of its size.
kst::UniqueGdiObject<HBITMAP> CopyPicture(XImage& image)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    // 32 bits per pixel are reduced to 24 and 16 stay 16; pictures of 8 bits or fewer go up to 24,
    // which needs no colour table.
    info.bmiHeader.biBitCount = static_cast<WORD>(std::min<int>(image.GetBitsPerPixel(), 24));
    if (info.bmiHeader.biBitCount <= 8)
        info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    kst::UniqueGdiObject<HBITMAP> copy(
        ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!copy)
        return {};
    const kst::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    if (!dc)
        return {};
    // Declared after the bitmap and its device context, so on return the bitmap is deselected
    // before the context is deleted.
    const kst::GdiSelection selection(dc.get(), copy.get());
    const XImageDC source(image);
    if (source.get() == nullptr)
        return {};
    ::BitBlt(dc.get(), 0, 0, width, height, source.get(), 0, 0, SRCCOPY);
    ::GdiFlush();
    return copy;
}

} // namespace

CBitmapWithInformation::CBitmapWithInformation(ImageSupplier getImage, ImageRelease releaseImage,
                                               const CString& caption, const CString& text1,
                                               const CString& text2, int inset)
    : m_getImage(std::move(getImage)), m_releaseImage(std::move(releaseImage)), m_caption(caption),
      m_text1(text1), m_text2(text2), m_inset(inset)
{
}

CBitmapWithInformation::~CBitmapWithInformation() = default;

HBITMAP CBitmapWithInformation::GetBitmap(int maxWidth, int maxHeight)
{
    if (m_rendered)
        return m_bitmap.get();
    // Set before the image is fetched, so a failure is final: later calls return null without
    // asking again. Limits passed to later calls have no effect either.
    m_rendered = true;
    std::unique_ptr<XImage> image = m_getImage ? m_getImage() : nullptr;
    if (!image || image->IsEmpty() || image->GetWidth() <= 0 || image->GetHeight() <= 0)
    {
        // The release callback runs for a missing or empty image too, so each fetch is matched by
        // one release.
        if (m_releaseImage)
            m_releaseImage(std::move(image));
        return nullptr;
    }
    const int imageWidth = image->GetWidth();
    const int imageHeight = image->GetHeight();
    // A limit of 0 or less means no limit, and a picture is never enlarged: 500 wide with a limit
    // of 300 becomes 300, with a limit of 800 it stays 500.
    m_width = maxWidth > 0 && maxWidth < imageWidth ? maxWidth : imageWidth;
    m_height = maxHeight > 0 && maxHeight < imageHeight ? maxHeight : imageHeight;
    if (m_width != imageWidth || m_height != imageHeight)
    {
        // The centred part, its bottom row inset rows higher, framed.
        RECT band{};
        // For a 500 by 400 picture, limits of 300 by 200 and an inset of 20, the band runs from
        // 100 to 400 across and from 100 to 280 down.
        band.left = (imageWidth - m_width) / 2;
        band.top = (imageHeight - m_height) / 2;
        band.right = band.left + m_width;
        band.bottom = band.top + m_height - m_inset;
        m_bitmap = DrawButtonFace(*image, 0, m_width, m_height, band, true);
    }
    else
    {
        m_bitmap = CopyPicture(*image);
    }
    if (m_bitmap && !m_caption.IsEmpty())
        DrawCaption(m_bitmap.get());
    if (m_releaseImage)
        m_releaseImage(std::move(image));
    return m_bitmap.get();
}

// Uses the width and height that GetBitmap has just set, so it must not run before them. The text
// is centred and its bottom sits 2 pixels above the lower edge.
void CBitmapWithInformation::DrawCaption(HBITMAP bitmap) const
{
    const kst::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    if (!dc)
        return;
    const kst::GdiSelection selection(dc.get(), bitmap);
    // The device context's own colours: black text on an opaque white ground.
    const HFONT font = CFontStyleManager::GetInstance().GetStyle(kCaptionFontStyle).GetFont();
    // Stays empty when the style has no font, and the text then uses the context's default font.
    kst::GdiSelection fontSelection;
    if (font != nullptr)
        fontSelection = kst::GdiSelection(dc.get(), font);
    ::SetTextAlign(dc.get(), TA_CENTER | TA_BOTTOM);
    ::TextOutA(dc.get(), m_width / 2, m_height - 2, m_caption, m_caption.GetLength());
    ::GdiFlush();
}
