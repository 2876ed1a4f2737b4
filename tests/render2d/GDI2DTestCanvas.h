/*
 * Gives drawing tests a surface they can draw on through a CDC and inspect pixel by pixel. The
 * constructor creates the bitmap, selects it into the DC and fills it with the background. GDI
 * then writes into the bitmap's memory, which At reads directly; the counting and bounding-box
 * methods all go through At.
 */
#pragma once
// A memory DC with a top-down 32-bit DIB section selected, for drawing tests
// that read back what GDI drew.

#include "framework/DC.h"
#include "framework/GdiObjects.h"
#include "framework/Types.h"

#include <windows.h>

#include <cstdint>

class GDI2DTestCanvas
{
public:
    GDI2DTestCanvas(int width, int height, COLORREF background = RGB(255, 255, 255))
        : m_width(width), m_height(height)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height makes the first row the top one, so row y starts at index y * width.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        // With 32 bits a pixel the rows need no padding, which the index in At relies on.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap.Attach(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        m_bits = static_cast<const std::uint32_t*>(bits);
        dc.CreateCompatibleDC(nullptr);
        m_previous = ::SelectObject(dc, m_bitmap);
        Clear(background);
    }
    // Members are destroyed in reverse order, the bitmap before the DC. GDI does not delete a
    // bitmap that is still selected, so the old one goes back first.
    ~GDI2DTestCanvas() { ::SelectObject(dc, m_previous); }
    GDI2DTestCanvas(const GDI2DTestCanvas&) = delete;
    GDI2DTestCanvas& operator=(const GDI2DTestCanvas&) = delete;

    // An opaque text box without text fills the rectangle with the background colour, whatever
    // brush is selected. A clip region in the DC limits it.
    void Clear(COLORREF color)
    {
        const RECT all{0, 0, m_width, m_height};
        const COLORREF old = ::SetBkColor(dc, color);
        ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
        ::SetBkColor(dc, old);
    }

    // GDI may batch its calls, so they are flushed before memory is read. The point must lie on
    // the canvas.
    [[nodiscard]] COLORREF At(int x, int y) const
    {
        ::GdiFlush();
        const std::uint32_t p = m_bits[y * m_width + x];
        // The DIB holds red in the high byte and COLORREF in the low one: 0x00FF0000 is read as
        // RGB(255, 0, 0).
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    [[nodiscard]] COLORREF At(POINT pt) const { return At(pt.x, pt.y); }

    // Pixels of colour inside (or, with inside false, outside) the rectangle.
    [[nodiscard]] int Count(COLORREF color, const RECT& rect, bool inside = true) const
    {
        int n = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (::PtInRect(&rect, POINT{x, y}) == static_cast<BOOL>(inside) &&
                    At(x, y) == color)
                    ++n;
        return n;
    }
    // Pixels that differ from colour inside or outside the rectangle.
    [[nodiscard]] int CountOther(COLORREF color, const RECT& rect, bool inside = true) const
    {
        int n = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (::PtInRect(&rect, POINT{x, y}) == static_cast<BOOL>(inside) &&
                    At(x, y) != color)
                    ++n;
        return n;
    }
    // The bounding box of the pixels that differ from colour (empty when none).
    [[nodiscard]] CRect InkBox(COLORREF background) const
    {
        // Starts inside out, so the first differing pixel sets all four edges: one at (3, 4) gives
        // (3, 4, 5 - 1, 5). With none, left stays beyond right and the result is empty.
        CRect box(m_width, m_height, 0, 0);
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (At(x, y) != background)
                {
                    box.left = x < box.left ? x : box.left;
                    box.top = y < box.top ? y : box.top;
                    box.right = x + 1 > box.right ? x + 1 : box.right;
                    box.bottom = y + 1 > box.bottom ? y + 1 : box.bottom;
                }
        return box.left < box.right ? box : CRect();
    }

    [[nodiscard]] int Width() const noexcept { return m_width; }
    [[nodiscard]] int Height() const noexcept { return m_height; }

    CDC dc;

private:
    int m_width;
    int m_height;
    CBitmap m_bitmap;
    HGDIOBJ m_previous = nullptr;
    const std::uint32_t* m_bits = nullptr;
};
