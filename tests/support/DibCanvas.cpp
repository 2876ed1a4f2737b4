#include "tests/support/DibCanvas.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace kst::testdoc
{

DibSection::DibSection(int width, int height, DibFormat format)
    : m_height(height), m_rowBytes((width * format.bitCount + 31) / 32 * 4)
{
    m_info.header.biSize = sizeof m_info.header;
    m_info.header.biWidth = width;
    m_info.header.biHeight = format.rows == DibRows::TopDown ? -height : height;
    m_info.header.biPlanes = 1;
    m_info.header.biBitCount = static_cast<WORD>(format.bitCount);
    m_info.header.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap.reset(::CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&m_info),
                                      DIB_RGB_COLORS, &bits, nullptr, 0));
    if (m_bitmap)
        m_bits = static_cast<BYTE*>(bits);
}

BYTE* DibSection::Row(int y) const noexcept
{
    const int row = m_info.header.biHeight < 0 ? y : m_height - 1 - y;
    return m_bits + static_cast<std::ptrdiff_t>(row) * m_rowBytes;
}

BITMAPINFO DibSection::Info() const noexcept
{
    BITMAPINFO info{};
    info.bmiHeader = m_info.header;
    return info;
}

COLORREF DibSection::At(int x, int y) const
{
    ::GdiFlush();
    const BYTE* pixel = Row(y) + static_cast<std::ptrdiff_t>(x) * (BitCount() / 8);
    return RGB(pixel[2], pixel[1], pixel[0]);
}

void DibSection::Put(int x, int y, COLORREF colour)
{
    BYTE* pixel = Row(y) + static_cast<std::ptrdiff_t>(x) * (BitCount() / 8);
    pixel[0] = GetBValue(colour);
    pixel[1] = GetGValue(colour);
    pixel[2] = GetRValue(colour);
    if (BitCount() == 32)
        pixel[3] = 0;
}

UniqueGdiObject<HBITMAP> DibSection::TakeBitmap() noexcept
{
    m_bits = nullptr;
    return std::move(m_bitmap);
}

DibCanvas::DibCanvas(int width, int height, COLORREF background)
    : DibCanvas(width, height, DibFormat{})
{
    Clear(background);
}

DibCanvas::DibCanvas(int width, int height, DibFormat format)
    : m_section(width, height, format), m_dc(::CreateCompatibleDC(nullptr)),
      dc(CDC::FromHandle(m_dc.get()))
{
    if (m_dc && m_section)
        ::SelectObject(m_dc.get(), m_section.Bitmap());
}

void DibCanvas::Clear(COLORREF colour)
{
    const RECT all{0, 0, Width(), Height()};
    const COLORREF old = ::SetBkColor(m_dc.get(), colour);
    ::ExtTextOutA(m_dc.get(), 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    ::SetBkColor(m_dc.get(), old);
}

int DibCanvas::Count(COLORREF colour) const
{
    int n = 0;
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x)
            n += At(x, y) == colour;
    return n;
}

int DibCanvas::Count(COLORREF colour, const RECT& rect, bool inside) const
{
    int n = 0;
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x)
            if (::PtInRect(&rect, POINT{x, y}) == static_cast<BOOL>(inside) && At(x, y) == colour)
                ++n;
    return n;
}

int DibCanvas::CountOther(COLORREF colour, const RECT& rect, bool inside) const
{
    int n = 0;
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x)
            if (::PtInRect(&rect, POINT{x, y}) == static_cast<BOOL>(inside) && At(x, y) != colour)
                ++n;
    return n;
}

CRect DibCanvas::InkBox(COLORREF background) const
{
    CRect box(Width(), Height(), 0, 0);
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x)
            if (At(x, y) != background)
            {
                box.left = std::min<LONG>(x, box.left);
                box.top = std::min<LONG>(y, box.top);
                box.right = std::max<LONG>(x + 1, box.right);
                box.bottom = std::max<LONG>(y + 1, box.bottom);
            }
    return box.left < box.right ? box : CRect();
}

} // namespace kst::testdoc
