// Copies of bitmaps for texture upload: the caller's bitmap stays its own,
// and the fourth byte of 32-bit pixels is kept or made opaque as asked.

#include "render/TextureImage.h"

#include "render/Image.h"
#include "tests/render/ImageTestSupport.h"
#include "tests/support/DibCanvas.h"

#include <gtest/gtest.h>

#include <cstring>

using imagetest::RawPixel;

namespace
{

using kst::testdoc::DibFormat;
using kst::testdoc::DibRows;
using kst::testdoc::DibSection;

// Two pixels of a 32-bit bitmap, blue, green, red and the fourth byte each.
void Fill32(const DibSection& bitmap, BYTE firstFourth, BYTE secondFourth)
{
    const BYTE pixels[] = {10, 20, 30, firstFourth, 40, 50, 60, secondFourth};
    std::memcpy(bitmap.Bits(), pixels, sizeof pixels);
}

void ExpectPixel(const XImage& image, int x, int y, int blue, int green, int red, int fourth)
{
    const imagetest::Bgra pixel = RawPixel(image, x, y);
    EXPECT_EQ(pixel.blue, blue) << x << ", " << y;
    EXPECT_EQ(pixel.green, green) << x << ", " << y;
    EXPECT_EQ(pixel.red, red) << x << ", " << y;
    EXPECT_EQ(pixel.alpha, fourth) << x << ", " << y;
}

} // namespace

TEST(CopyBitmapImage, KeepsThirtyTwoBitPixelsAsStoredInACopyOfItsOwn)
{
    const DibSection bitmap(2, 1);
    ASSERT_TRUE(bitmap);
    Fill32(bitmap, 0, 0);

    const std::unique_ptr<XImage> copy = CopyBitmapImage(bitmap.Bitmap(), BitmapAlpha::AsStored);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetBitmap(), bitmap.Bitmap());
    EXPECT_EQ(copy->GetWidth(), 2);
    EXPECT_EQ(copy->GetHeight(), 1);
    EXPECT_EQ(copy->GetBitsPerPixel(), 32);
    EXPECT_FALSE(copy->HasAlpha());
    ExpectPixel(*copy, 0, 0, 10, 20, 30, 0);
    ExpectPixel(*copy, 1, 0, 40, 50, 60, 0);
    // The bitmap is still the caller's.
    EXPECT_EQ(::GetObjectType(bitmap.Bitmap()), static_cast<DWORD>(OBJ_BITMAP));
}

TEST(CopyBitmapImage, MakesAThirtyTwoBitBitmapWithoutAlphaOpaque)
{
    const DibSection bitmap(2, 1);
    ASSERT_TRUE(bitmap);
    Fill32(bitmap, 0, 0);

    const std::unique_ptr<XImage> copy =
        CopyBitmapImage(bitmap.Bitmap(), BitmapAlpha::OpaqueWhenUnset);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBitsPerPixel(), 32);
    EXPECT_FALSE(copy->HasAlpha());
    ExpectPixel(*copy, 0, 0, 10, 20, 30, 0xFF);
    ExpectPixel(*copy, 1, 0, 40, 50, 60, 0xFF);
}

TEST(CopyBitmapImage, KeepsTheAlphaOfABitmapThatHasSome)
{
    const DibSection bitmap(2, 1);
    ASSERT_TRUE(bitmap);
    Fill32(bitmap, 128, 0);

    const std::unique_ptr<XImage> copy =
        CopyBitmapImage(bitmap.Bitmap(), BitmapAlpha::OpaqueWhenUnset);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->HasAlpha());
    ExpectPixel(*copy, 0, 0, 10, 20, 30, 128);
    ExpectPixel(*copy, 1, 0, 40, 50, 60, 0);
}

TEST(CopyBitmapImage, OtherDepthsBecomeTwentyFourBitColoursTopRowFirst)
{
    // Bottom-up rows: the copy still starts at the picture's top row.
    DibSection bitmap(2, 2, DibFormat{24, DibRows::BottomUp});
    ASSERT_TRUE(bitmap);
    bitmap.Put(0, 0, RGB(255, 0, 0));
    bitmap.Put(1, 0, RGB(0, 255, 0));
    bitmap.Put(0, 1, RGB(0, 0, 255));
    bitmap.Put(1, 1, RGB(255, 255, 255));

    for (const BitmapAlpha alpha : {BitmapAlpha::AsStored, BitmapAlpha::OpaqueWhenUnset})
    {
        const std::unique_ptr<XImage> copy = CopyBitmapImage(bitmap.Bitmap(), alpha);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetBitsPerPixel(), 24);
        EXPECT_FALSE(copy->HasAlpha());
        EXPECT_GT(copy->GetRowStep(), 0);
        ExpectPixel(*copy, 0, 0, 0, 0, 255, 255);
        ExpectPixel(*copy, 1, 0, 0, 255, 0, 255);
        ExpectPixel(*copy, 0, 1, 255, 0, 0, 255);
        ExpectPixel(*copy, 1, 1, 255, 255, 255, 255);
    }
}

TEST(CopyBitmapImage, NothingIsMadeWithoutABitmap)
{
    EXPECT_EQ(CopyBitmapImage(nullptr, BitmapAlpha::AsStored), nullptr);
    const kst::UniqueGdiObject<HBRUSH> brush(::CreateSolidBrush(RGB(1, 2, 3)));
    EXPECT_EQ(CopyBitmapImage(reinterpret_cast<HBITMAP>(brush.get()), BitmapAlpha::AsStored),
              nullptr);
}
