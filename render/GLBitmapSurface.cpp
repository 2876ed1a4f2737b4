/*
 * Compares the channel layout of a bitmap with OpenGL pixel formats and supplies a 32-bit picture
 * to draw in instead of the target bitmap. GDI describes channels as masks and pixel formats as a
 * bit count and shift, so masks are converted before the two are compared. The surface takes its
 * size from the target once and does not own the target DC, which must still be valid, with its
 * bitmap selected, at each CopyToTarget.
 */
#include "render/GLBitmapSurface.h"

#include "render/DibInfo.h"

namespace
{

constexpr DWORD kRed = 0x00FF0000u;
constexpr DWORD kGreen = 0x0000FF00u;
constexpr DWORD kBlue = 0x000000FFu;

// The channel of mask as bits and shift; none for an empty mask.
void MaskToChannel(DWORD mask, int& bits, int& shift)
{
    bits = 0;
    shift = 0;
    if (mask == 0)
        return;
    // Trailing zeros give the shift and the run of ones after them the width: 0x03E0 gives shift 5
    // and 5 bits. A zero mask would never leave this loop, hence the return above.
    while (!(mask & 1u))
    {
        mask >>= 1;
        ++shift;
    }
    while (mask & 1u)
    {
        mask >>= 1;
        ++bits;
    }
}

bool ChannelFits(BYTE bits, BYTE shift, DWORD mask)
{
    int maskBits = 0;
    int maskShift = 0;
    MaskToChannel(mask, maskBits, maskShift);
    return bits == maskBits && shift == maskShift;
}

} // namespace

bool GetBitmapLayout(HDC dc, XGLBitmapLayout& layout)
{
    HGDIOBJ bitmap = dc ? ::GetCurrentObject(dc, OBJ_BITMAP) : nullptr;
    DIBSECTION section{};
    // For a bitmap that is not a DIB section GetObject fills in only the smaller BITMAP, so the
    // returned size tells the two apart.
    if (!bitmap || ::GetObjectA(bitmap, sizeof section, &section) != sizeof section)
        return false;
    layout.bitCount = section.dsBmih.biBitCount;
    if (section.dsBmih.biCompression == BI_BITFIELDS)
    {
        layout.redMask = section.dsBitfields[0];
        layout.greenMask = section.dsBitfields[1];
        layout.blueMask = section.dsBitfields[2];
    }
    else if (layout.bitCount == 16)
    {
        // An uncompressed 16-bit DIB has five bits per channel, with the top bit unused.
        layout.redMask = 0x7C00u;
        layout.greenMask = 0x03E0u;
        layout.blueMask = 0x001Fu;
    }
    else if (layout.bitCount >= 24)
    {
        layout.redMask = kRed;
        layout.greenMask = kGreen;
        layout.blueMask = kBlue;
    }
    return true;
}

bool FormatFitsBitmap(const PIXELFORMATDESCRIPTOR& format, const XGLBitmapLayout& layout)
{
    return format.cColorBits == layout.bitCount &&
           ChannelFits(format.cRedBits, format.cRedShift, layout.redMask) &&
           ChannelFits(format.cGreenBits, format.cGreenShift, layout.greenMask) &&
           ChannelFits(format.cBlueBits, format.cBlueShift, layout.blueMask);
}

bool CanDrawIntoBitmapDirectly(HDC dc)
{
    XGLBitmapLayout layout;
    return GetBitmapLayout(dc, layout) && layout.bitCount == 32 && layout.redMask == kRed &&
           layout.greenMask == kGreen && layout.blueMask == kBlue;
}

XGLBitmapSurface::XGLBitmapSurface(HDC target) : m_target(target)
{
    BITMAP size{};
    HGDIOBJ bitmap = target ? ::GetCurrentObject(target, OBJ_BITMAP) : nullptr;
    if (!bitmap || !::GetObjectA(bitmap, sizeof size, &size) || size.bmWidth <= 0 ||
        size.bmHeight <= 0)
        return;
    m_width = size.bmWidth;
    m_height = size.bmHeight;

    // Held locally until the bitmap is selected, so that every early return leaves m_dc, and with
    // it DC(), null.
    kst::UniqueMemoryDC dc(::CreateCompatibleDC(target));
    if (!dc)
        return;
    const BITMAPINFO info = Make32BitDibInfo(m_width, m_height);
    void* bits = nullptr;
    m_bitmap.reset(::CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!m_bitmap)
        return;
    m_selection = kst::GdiSelection(dc.get(), m_bitmap.get());
    m_dc = std::move(dc);
}

XGLBitmapSurface::~XGLBitmapSurface() = default;

void XGLBitmapSurface::CopyToTarget() const
{
    // The first flush below finishes pending GDI drawing before the copy; the second completes the
    // copy itself, so the target's pixels can then be read directly from memory.
    if (!m_dc)
        return;
    ::GdiFlush();
    ::BitBlt(m_target, 0, 0, m_width, m_height, m_dc.get(), 0, 0, SRCCOPY);
    ::GdiFlush();
}
