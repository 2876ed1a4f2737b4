// Pixel loops and button images on small bitmaps, read back through GetDIBits.

#include "render/Image.h"
#include "render2d/BitmapPixels.h"
#include "render2d/ButtonImages.h"
#include "tests/support/DibCanvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

using Colours = std::vector<std::vector<COLORREF>>; // [row from the top][column]

kst::UniqueGdiObject<HBITMAP> MakeBitmap(int width, int height,
                                         const std::function<COLORREF(int, int)>& colour)
{
    kst::testdoc::DibSection bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.Put(x, y, colour(x, y));
    return bitmap.TakeBitmap();
}

Colours Read(HBITMAP bitmap)
{
    BITMAP shape{};
    EXPECT_NE(::GetObjectA(bitmap, sizeof(shape), &shape), 0);
    const int width = shape.bmWidth;
    const int height = shape.bmHeight < 0 ? -shape.bmHeight : shape.bmHeight;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    kst::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    EXPECT_EQ(::GetDIBits(dc.get(), bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS),
              height);
    Colours rows(height, std::vector<COLORREF>(width));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const DWORD p = pixels[y * width + x];
            rows[y][x] = RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
        }
    return rows;
}

Colours Expected(int width, int height, const std::function<COLORREF(int, int)>& colour)
{
    Colours rows(height, std::vector<COLORREF>(width));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rows[y][x] = colour(x, y);
    return rows;
}

COLORREF Pattern(int x, int y)
{
    return RGB(20 + 40 * x, 10 + 30 * y, 200 - 13 * x - 7 * y);
}

TEST(BitmapPixelsTest, RowStrideIsPaddedToFourBytes)
{
    EXPECT_EQ(PixelRowStride(1), 4);
    EXPECT_EQ(PixelRowStride(3), 12);
    EXPECT_EQ(PixelRowStride(4), 12);
    EXPECT_EQ(PixelRowStride(5), 16);
}

TEST(BitmapPixelsTest, BlendVisitsEveryPixelOnceAndNoPadding)
{
    // 3 pixels wide: 9 bytes of pixels and 3 of padding per row.
    auto bitmap = MakeBitmap(3, 40, Pattern);
    BlendBitmapPixels(bitmap.get(),
                      [](Pixel& p, int x, int y)
                      {
                          ASSERT_TRUE(x >= 0 && x < 3 && y >= 0 && y < 40);
                          p.red = static_cast<BYTE>(p.red + 1);
                          p.green = static_cast<BYTE>(x);
                          p.blue = static_cast<BYTE>(y);
                      });
    // Rows of the loop count from the bottom.
    EXPECT_EQ(
        Read(bitmap.get()),
        Expected(3, 40, [](int x, int y) { return RGB(GetRValue(Pattern(x, y)) + 1, x, 39 - y); }));
}

TEST(BitmapPixelsTest, BlendPixelMixesByOpacity)
{
    auto bitmap = MakeBitmap(2, 2, Pattern);
    const COLORREF colour = RGB(255, 100, 0);
    BlendBitmapPixels(bitmap.get(), BlendPixel(colour, 0.25));
    EXPECT_EQ(Read(bitmap.get()), Expected(2, 2,
                                           [&](int x, int y)
                                           {
                                               const COLORREF p = Pattern(x, y);
                                               const auto mix = [](int c, int v)
                                               { return static_cast<int>(c * 0.25 + v * 0.75); };
                                               return RGB(mix(255, GetRValue(p)),
                                                          mix(100, GetGValue(p)),
                                                          mix(0, GetBValue(p)));
                                           }));
}

TEST(BitmapPixelsTest, LightenAndTintIntoANewBitmap)
{
    const struct
    {
        double amount, red, green, blue;
    } cases[] = {{0, 1, 1, 1}, {1, 1, 1, 1}, {0.5, 1, 0.5, 0}, {0.2, 1.5, 1, 1}};
    auto source = MakeBitmap(5, 3, Pattern);
    for (const auto& c : cases)
    {
        kst::UniqueGdiObject<HBITMAP> out;
        EXPECT_TRUE(CreateFilteredBitmap(source.get(), out, c.amount, c.red, c.green, c.blue));
        ASSERT_TRUE(out);
        const auto tint = [&](int v, double f)
        { return std::min(255, static_cast<int>((v + (255 - v) * c.amount) * f)); };
        EXPECT_EQ(Read(out.get()), Expected(5, 3,
                                            [&](int x, int y)
                                            {
                                                const COLORREF p = Pattern(x, y);
                                                return RGB(tint(GetRValue(p), c.red),
                                                           tint(GetGValue(p), c.green),
                                                           tint(GetBValue(p), c.blue));
                                            }))
            << c.amount << " " << c.red;
    }
}

TEST(ButtonImagesTest, OverlayKeepsTheBaseWhereTheOverlayIsBlack)
{
    auto base = MakeBitmap(4, 3, Pattern);
    const auto overlayColour = [](int x, int y) { return (x + y) % 2 ? RGB(9, 200, 9) : 0; };
    auto overlay = MakeBitmap(4, 3, overlayColour);
    kst::UniqueGdiObject<HBITMAP> out;
    EXPECT_TRUE(OverlayBitmap(base.get(), overlay.get(), out));
    ASSERT_TRUE(out);
    EXPECT_EQ(Read(out.get()), Expected(4, 3,
                                        [&](int x, int y)
                                        {
                                            const COLORREF o = overlayColour(x, y);
                                            return o != 0 ? o : Pattern(x, y);
                                        }));
    EXPECT_EQ(Read(base.get()), Expected(4, 3, Pattern));
}

TEST(ButtonImagesTest, FramesAreDrawnInsideTheBorder)
{
    const COLORREF red = RGB(255, 0, 0);
    auto source = MakeBitmap(7, 6, Pattern);
    kst::UniqueGdiObject<HBITMAP> out;
    EXPECT_TRUE(DrawFramedImage(source.get(), out, 2, red));
    ASSERT_TRUE(out);
    // Frame i covers the rectangle (i, i) to (width - 1 - i, height - 1 - i),
    // right and bottom edges excluded.
    const auto framed = [](int x, int y)
    {
        for (int i = 0; i < 2; ++i)
        {
            const int r = 7 - 2 - i, b = 6 - 2 - i;
            if (((x == i || x == r) && y >= i && y <= b) ||
                ((y == i || y == b) && x >= i && x <= r))
                return true;
        }
        return false;
    };
    EXPECT_EQ(Read(out.get()),
              Expected(7, 6, [&](int x, int y) { return framed(x, y) ? red : Pattern(x, y); }));
}

TEST(ButtonImagesTest, ButtonFaceClipsBandsAtTheEdges)
{
    constexpr int kSourceW = 5, kSourceH = 6;
    XImage source;
    ASSERT_TRUE(source.CreateDIB(kSourceW, kSourceH, 24, BI_RGB, nullptr, 0));
    for (int y = 0; y < kSourceH; ++y)
        for (int x = 0; x < kSourceW; ++x)
        {
            BYTE* p = source.GetRow(y) + 3 * x;
            const COLORREF c = Pattern(x, y);
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }

    const struct
    {
        const char* name;
        int width, height;
        RECT band;
        bool frame;
    } cases[] = {
        {"band inside", 5, 4, {0, 2, 5, 4}, false},
        {"band of the whole source height", 5, 6, {0, 0, 5, 6}, false},
        {"band taller than the face", 5, 3, {0, 1, 5, 6}, false},
        {"face taller than the band", 4, 9, {1, 0, 5, 1}, false},
        {"band past the right edge, framed", 5, 5, {2, 3, 7, 5}, true},
    };
    for (const auto& c : cases)
    {
        kst::UniqueGdiObject<HBITMAP> face =
            DrawButtonFace(source, 0, c.width, c.height, c.band, c.frame);
        ASSERT_TRUE(face) << c.name;
        const int firstRow = c.height + c.band.top - c.band.bottom - 1;
        const int rows = c.band.bottom - c.band.top + 2;
        const int whiteRows = c.band.top + c.height - c.band.bottom;
        const int frameW = c.band.right - c.band.left;
        const auto expected = [&](int x, int y) -> COLORREF
        {
            if (c.frame && (((x == 0 || x == frameW - 1) && y < c.height) ||
                            ((y == 0 || y == c.height - 1) && x < frameW)))
                return RGB(0, 0, 0);
            if (y < whiteRows)
                return RGB(255, 255, 255);
            const int sx = x + c.band.left;
            const int sy = y - firstRow + c.band.top;
            if (y >= firstRow && y < firstRow + rows && sx < kSourceW && sy < kSourceH)
                return Pattern(sx, sy);
            return RGB(0, 0, 0); // a new face starts black
        };
        EXPECT_EQ(Read(face.get()), Expected(c.width, c.height, expected)) << c.name;
    }
}

} // namespace
