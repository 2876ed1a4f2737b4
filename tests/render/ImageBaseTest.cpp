/*
 * Checks images against GDI itself: how DIB sections are created and described, how attached
 * bitmaps are read, and how memory DCs are lent. Expected pointers and row steps are worked out
 * from the DIB layout and from what GetObject reports, not from the image's own answers. The
 * lending tests share the DC pool as common state: a DC leaves its slot while it is lent and comes
 * back on the last release, so slots are checked right after the calls that change them.
 */
#include "render/ImageBase.h"
#include "framework/Handles.h"
#include "render/DCPool.h"

#include "tests/render/ImageTestSupport.h"
#include "tests/support/DibCanvas.h"

#include <gtest/gtest.h>

#include <array>

using imagetest::DrawnPixel;

namespace
{

// One layout to create and the row size it must get. The height is signed as in a bitmap header,
// where a negative value means top-down, and topDown repeats that sign for the checks.
struct DIBCase
{
    int width, height, bits;
    int rowBytes; // padded row, written from the DIB layout
    bool topDown;
};

} // namespace

TEST(ImageBaseCreateDIB, DescribesTheTopRowAndStepsDownInEveryLayout)
{
    // DIB rows end on 4-byte boundaries: nine 1-bit pixels need two bytes and take 4, seven 8-bit
    // pixels take 8.
    const DIBCase cases[] = {
        {3, 2, 24, 12, false}, // 9 bytes padded to 12
        {5, -4, 32, 20, true},
        {7, 3, 8, 8, false},
        {9, 2, 1, 4, false},
    };
    for (const DIBCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits);
        XImageBase image;
        ASSERT_TRUE(image.CreateDIB(c.width, c.height, c.bits, BI_RGB, nullptr, 0));
        const int rows = c.height < 0 ? -c.height : c.height;
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetHeight(), rows);
        EXPECT_EQ(image.GetBitsPerPixel(), c.bits);
        EXPECT_TRUE(image.IsDIB());
        EXPECT_FALSE(image.HasAlpha());
        // The step leads from a row to the one shown below it, so it is negative for a bottom-up
        // bitmap: -12 for the 3 x 2 case.
        EXPECT_EQ(image.GetRowStep(), c.topDown ? c.rowBytes : -c.rowBytes);

        DIBSECTION section{};
        ASSERT_EQ(::GetObjectA(image.GetBitmap(), sizeof(section), &section), int(sizeof(section)));
        const BYTE* bits = static_cast<const BYTE*>(section.dsBm.bmBits);
        // The top row lies last in a bottom-up section: for 3 x 2 at 24 bits it starts (2 - 1) *
        // 12 = 12 bytes in.
        EXPECT_EQ(image.GetPixels(), c.topDown ? bits : bits + (rows - 1) * c.rowBytes);

        if (c.bits <= 8)
        {
            RGBQUAD table[256];
            // Filled with ones first, so that zeros found below must have come from the bitmap's
            // own table.
            std::fill(std::begin(table), std::end(table), RGBQUAD{1, 1, 1, 1});
            XImageDC dc(image);
            ASSERT_EQ(::GetDIBColorTable(dc, 0, 256, table), 1u << c.bits);
            for (UINT i = 0; i < (1u << c.bits); ++i)
                EXPECT_EQ(table[i].rgbRed | table[i].rgbGreen | table[i].rgbBlue, 0);
        }
        else
        {
            // A pixel written through the description shows in GDI's top row.
            BYTE* first = image.GetRow(0);
            // Bytes lie in the order blue, green, red, the reverse of the arguments to RGB.
            first[0] = 0x30;
            first[1] = 0x20;
            first[2] = 0x10;
            EXPECT_EQ(DrawnPixel(image, 0, 0), RGB(0x10, 0x20, 0x30));
            EXPECT_EQ(DrawnPixel(image, 0, rows - 1), RGB(0, 0, 0));
        }
    }
}

TEST(ImageBaseCreateDIB, CopiesBitFieldMasksAndTakesTheAlphaFlag)
{
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    XImageBase image;
    ASSERT_TRUE(image.CreateDIB(4, 4, 16, BI_BITFIELDS, masks, 0));
    DIBSECTION section{};
    ASSERT_EQ(::GetObjectA(image.GetBitmap(), sizeof(section), &section), int(sizeof(section)));
    EXPECT_EQ(section.dsBitfields[0], 0xF800u);
    EXPECT_EQ(section.dsBitfields[1], 0x07E0u);
    EXPECT_EQ(section.dsBitfields[2], 0x001Fu);

    // The flag decides the answer, not the depth: the 32-bit case created with flags 0 above
    // reports no alpha.
    XImageBase alpha;
    ASSERT_TRUE(alpha.CreateDIB(2, 2, 32, BI_RGB, nullptr, XImageBase::kCreateAlpha));
    EXPECT_TRUE(alpha.HasAlpha());
}

TEST(ImageBaseCreateDIB, AFailedCreationLeavesTheImageAsItWas)
{
    XImageBase image;
    ASSERT_TRUE(image.CreateDIB(4, 3, 24, BI_RGB, nullptr, 0));
    // The handle must survive every failure below, so a new bitmap has to exist before the image
    // gives up its old one.
    const HBITMAP bitmap = image.GetBitmap();
    struct Bad
    {
        int width, height, bits, compression;
    };
    // 70000 x 70000 pixels of 4 bytes make 19.6 billion bytes, more than 32 bits can count, and a
    // width of 0x7FFFFFFF overflows once multiplied by the depth. A negative width fails although
    // a negative height is a valid layout.
    const Bad cases[] = {
        {0, 3, 24, BI_RGB},          {4, 0, 24, BI_RGB},       {-4, 3, 24, BI_RGB},
        {70000, 70000, 32, BI_RGB},  {4, 3, 16, BI_BITFIELDS}, // masks missing
        {0x7FFFFFFF, 2, 32, BI_RGB}, {4, 3, 0, BI_RGB},
    };
    for (const Bad& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits);
        EXPECT_FALSE(image.CreateDIB(c.width, c.height, c.bits, c.compression, nullptr, 0));
        EXPECT_EQ(image.GetBitmap(), bitmap);
        EXPECT_EQ(image.GetWidth(), 4);
        EXPECT_EQ(image.GetHeight(), 3);
        EXPECT_EQ(image.GetRowStep(), -12);
    }
}

TEST(ImageBaseUpdateBitmapInfo, ReadsRowOrderFromTheBitmapAndDescribesOtherBitmaps)
{
    // A bottom-up section stored with a positive height.
    kst::testdoc::DibSection dib(2, 3,
                                 kst::testdoc::DibFormat{32, kst::testdoc::DibRows::BottomUp});
    // Taken before the bitmap is handed over. The address stays good for as long as the bitmap
    // lives, which the image now sees to.
    void* bits = dib.Bits();
    XImageBase section;
    ASSERT_TRUE(section.AttachBitmap(dib.TakeBitmap()));
    section.UpdateBitmapInfo(XImageBase::orientationFromBitmap);
    EXPECT_TRUE(section.IsDIB());
    EXPECT_EQ(section.GetHeight(), 3);
    EXPECT_EQ(section.GetRowStep(), -8);
    // Two rows of 8 bytes lie before the top row in memory.
    EXPECT_EQ(section.GetPixels(), static_cast<BYTE*>(bits) + 16);
    // The caller may say the rows lie top-down; the alpha flag is cleared.
    section.SetAlpha(true);
    section.UpdateBitmapInfo(XImageBase::orientationTopDown);
    EXPECT_EQ(section.GetPixels(), bits);
    EXPECT_EQ(section.GetRowStep(), 8);
    EXPECT_FALSE(section.HasAlpha());

    // A bitmap made for the device offers no pixel memory to address, so size and depth are known
    // while the pointer is null and the step is 0.
    kst::UniqueGdiObject<HBITMAP> device(
        ::CreateCompatibleBitmap(kst::UniqueWindowDC::Screen().get(), 6, 5));
    ASSERT_TRUE(device);
    XImageBase image;
    ASSERT_TRUE(image.AttachBitmap(std::move(device)));
    image.UpdateBitmapInfo(XImageBase::orientationFromBitmap);
    EXPECT_EQ(image.GetWidth(), 6);
    EXPECT_EQ(image.GetHeight(), 5);
    EXPECT_GT(image.GetBitsPerPixel(), 0);
    EXPECT_FALSE(image.IsDIB());
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_EQ(image.GetRowStep(), 0);
}

TEST(ImageBaseLending, NestedLendingSharesOneDCUntilTheLastRelease)
{
    XImageBase image;
    ASSERT_TRUE(image.CreateDIB(2, 2, 32, BI_RGB, nullptr, 0));
    const HDC first = image.GetDC();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(::GetCurrentObject(first, OBJ_BITMAP), image.GetBitmap());
    EXPECT_EQ(image.GetDC(), first);
    image.ReleaseDC();
    EXPECT_TRUE(image.IsLent());
    EXPECT_EQ(::GetCurrentObject(first, OBJ_BITMAP), image.GetBitmap());
    image.ReleaseDC();
    EXPECT_FALSE(image.IsLent());
    // The DC lives on in the pool and can still be asked what it holds. The bitmap has to be out
    // of it, because GDI lets a bitmap be selected into only one memory DC at a time.
    EXPECT_NE(::GetCurrentObject(first, OBJ_BITMAP), image.GetBitmap());
    EXPECT_EQ(XDCPool::Peek(0), first);
}

TEST(ImageBaseLending, FiveImagesUseFiveDCsAndThePoolKeepsTheLastFourReleased)
{
    std::array<XImageBase, 5> images;
    std::array<HDC, 5> dcs{};
    // Five loans also use up any DCs that earlier tests left in the pool, so every slot is empty
    // afterwards.
    for (size_t i = 0; i < images.size(); ++i)
    {
        ASSERT_TRUE(images[i].CreateDIB(1, 1, 32, BI_RGB, nullptr, 0));
        dcs[i] = images[i].GetDC();
        ASSERT_NE(dcs[i], nullptr);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(dcs[i], dcs[j]);
    }
    for (int slot = 0; slot < XDCPool::kSlots; ++slot)
        EXPECT_EQ(XDCPool::Peek(slot), nullptr);

    for (auto& image : images)
        image.ReleaseDC();

    // The first DC released was pushed out of the last slot and deleted.
    EXPECT_EQ(::GetObjectType(dcs[0]), 0u);
    // Each return enters slot 0 and moves the others along, so releasing 0 to 4 leaves DCs 4, 3,
    // 2, 1 in slots 0 to 3.
    for (int slot = 0; slot < XDCPool::kSlots; ++slot)
    {
        EXPECT_EQ(XDCPool::Peek(slot), dcs[4 - slot]);
        EXPECT_EQ(::GetObjectType(dcs[4 - slot]), DWORD(OBJ_MEMDC));
    }

    // Lending again takes the first slot that holds a DC.
    EXPECT_EQ(images[0].GetDC(), dcs[4]);
    EXPECT_EQ(XDCPool::Peek(0), nullptr);
    images[0].ReleaseDC();
}

TEST(ImageBaseLending, DestroyingALentImageGivesItsDCBack)
{
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    {
        XImageBase image;
        ASSERT_TRUE(image.CreateDIB(2, 2, 24, BI_RGB, nullptr, 0));
        bitmap = image.GetBitmap();
        // Left lent on purpose: the end of the block must take the bitmap out of the DC before
        // deleting it.
        dc = image.GetDC();
    }
    EXPECT_EQ(XDCPool::Peek(0), dc);
    // A bitmap still selected into a DC could not have been deleted.
    EXPECT_EQ(::GetObjectType(bitmap), 0u);
}
