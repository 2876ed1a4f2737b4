/*
 * Tests that the font cache hands out the same GDI handle for a repeated size and face name and a
 * different one otherwise, and that a size in points becomes a height in the screen's pixels.
 */
#include "render/FontFamilyCache.h"
#include "framework/Handles.h"

#include <gtest/gtest.h>

TEST(XFontFamilyCache, KeepsOneFontPerFaceAndSize)
{
    HFONT arial12 = XFontFamilyCache::GetFont(12, "Arial");
    ASSERT_NE(arial12, nullptr);
    EXPECT_EQ(XFontFamilyCache::GetFont(12, "Arial"), arial12);

    HFONT arial10 = XFontFamilyCache::GetFont(10, "Arial");
    ASSERT_NE(arial10, nullptr);
    EXPECT_NE(arial10, arial12);

    // Face names are compared case-sensitively: another family, another font.
    HFONT lower12 = XFontFamilyCache::GetFont(12, "arial");
    ASSERT_NE(lower12, nullptr);
    EXPECT_NE(lower12, arial12);
    EXPECT_EQ(XFontFamilyCache::GetFont(12, "arial"), lower12);
}

TEST(XFontFamilyCache, MakesPointSizesForTheScreen)
{
    // At 96 dots per inch 18 points are 96 / 4 = 24 pixels, expected as -24: GDI takes a negative
    // height as character height, without internal leading.
    int dpi = 0;
    {
        const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
        ASSERT_NE(screen.get(), nullptr);
        dpi = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
    }

    LOGFONTA lf{};
    ASSERT_EQ(::GetObjectA(XFontFamilyCache::GetFont(18, "Arial"), sizeof(lf), &lf),
              static_cast<int>(sizeof(lf)));
    // 18 points are a quarter of an inch.
    EXPECT_EQ(lf.lfHeight, -(dpi / 4));
    EXPECT_STREQ(lf.lfFaceName, "Arial");
}
