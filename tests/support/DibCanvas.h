#pragma once
// Device-independent bitmaps for the tests that draw and read the pixels
// back: a DIB section of the test's own (DibSection), and one selected into a
// memory DC of the screen to draw into (DibCanvas). Pixels are addressed as
// GDI draws them, x from the left and y from the top, however the rows lie
// in memory.

#include "framework/DC.h"
#include "framework/Handles.h"
#include "framework/Types.h"

#include <windows.h>

namespace kst::testdoc
{

// How the rows of a DIB lie in memory.
enum class DibRows
{
    TopDown,
    BottomUp,
};

// The depth (bits a pixel) and row order of a DIB.
struct DibFormat
{
    int bitCount = 32;
    DibRows rows = DibRows::TopDown;
};

// A DIB section of width x height, its pixels as the system made them (all
// zero), its colour table (8 bits or fewer) cleared. It is selected nowhere,
// so it can be handed to code that selects, copies or takes bitmaps.
class DibSection
{
public:
    DibSection(int width, int height, DibFormat format = {});
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;

    // False when the system could not make the section.
    explicit operator bool() const noexcept { return static_cast<bool>(m_bitmap); }
    [[nodiscard]] HBITMAP Bitmap() const noexcept { return m_bitmap.get(); }
    // The pixels as they lie in memory, first row first.
    [[nodiscard]] void* Bits() const noexcept { return m_bits; }
    [[nodiscard]] int Width() const noexcept { return m_info.header.biWidth; }
    [[nodiscard]] int Height() const noexcept { return m_height; }
    [[nodiscard]] int BitCount() const noexcept { return m_info.header.biBitCount; }
    // The description the section was made from (24 and 32 bits: nothing
    // follows the header), for reading bitmaps back in the same layout.
    [[nodiscard]] BITMAPINFO Info() const noexcept;

    // A pixel of a 24- or 32-bit section, once GDI has finished drawing.
    [[nodiscard]] COLORREF At(int x, int y) const;
    // Stores blue, green and red of a 24- or 32-bit pixel (0 in the fourth
    // byte of a 32-bit one).
    void Put(int x, int y, COLORREF colour);

    // Hands the bitmap over; nothing is left behind.
    [[nodiscard]] UniqueGdiObject<HBITMAP> TakeBitmap() noexcept;

private:
    // The first byte of row y, 0 the top row.
    [[nodiscard]] BYTE* Row(int y) const noexcept;

    struct Description
    {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    };

    Description m_info{};
    int m_height = 0;
    int m_rowBytes = 0;
    UniqueGdiObject<HBITMAP> m_bitmap;
    BYTE* m_bits = nullptr;
};

// A DIB section selected into a memory DC of the screen: drawn into through
// the DC (or the CDC over it), read back pixel by pixel.
class DibCanvas
{
public:
    // A 32-bit top-down canvas cleared to the background.
    explicit DibCanvas(int width, int height, COLORREF background = RGB(255, 255, 255));
    // A canvas of the format with its pixels as the system made them (all
    // zero): a target that what is tested fills itself.
    DibCanvas(int width, int height, DibFormat format);
    // A depth given as a bare number would be taken for a colour.
    DibCanvas(int width, int height, int) = delete;
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    // Null when the system could not make the DC; Bitmap() null when it
    // could not make the section.
    [[nodiscard]] HDC DC() const noexcept { return m_dc.get(); }
    [[nodiscard]] HBITMAP Bitmap() const noexcept { return m_section.Bitmap(); }
    [[nodiscard]] void* Bits() const noexcept { return m_section.Bits(); }
    [[nodiscard]] int Width() const noexcept { return m_section.Width(); }
    [[nodiscard]] int Height() const noexcept { return m_section.Height(); }

    // Fills the whole canvas with the colour; the DC keeps its background
    // colour.
    void Clear(COLORREF colour);

    [[nodiscard]] COLORREF At(int x, int y) const { return m_section.At(x, y); }
    [[nodiscard]] COLORREF At(POINT point) const { return At(point.x, point.y); }
    // Pixels of the colour on the whole canvas.
    [[nodiscard]] int Count(COLORREF colour) const;
    // Pixels of the colour inside (or, with inside false, outside) the
    // rectangle.
    [[nodiscard]] int Count(COLORREF colour, const RECT& rect, bool inside = true) const;
    // Pixels that differ from the colour inside or outside the rectangle.
    [[nodiscard]] int CountOther(COLORREF colour, const RECT& rect, bool inside = true) const;
    // The bounding box of the pixels that differ from the background (empty
    // when there are none).
    [[nodiscard]] CRect InkBox(COLORREF background) const;

private:
    DibSection m_section;
    // Goes before the section: deleting the DC lets go of the bitmap.
    UniqueMemoryDC m_dc;

public:
    // The DC for code that takes a CDC; it never deletes the DC.
    CDC dc;
};

} // namespace kst::testdoc
