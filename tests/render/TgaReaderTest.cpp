#include "render/TgaReader.h"
#include "render/Image.h"

#include "framework/Exception.h"
#include "tests/render/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using imagetest::DrawnPixel;
using imagetest::RawPixel;

namespace
{

constexpr BYTE kTrueColor = 2;
constexpr BYTE kTrueColorRle = 10;
constexpr BYTE kTopLeftOrigin = 0x20; // descriptor bit 5

// An 18-byte header (no image ID, no colour map, origin 0, 0) and the data.
std::vector<BYTE> Tga(BYTE type, int width, int height, int bits, BYTE descriptor,
                      const std::vector<BYTE>& data)
{
    std::vector<BYTE> bytes = {0,
                               0,
                               type,
                               0,
                               0,
                               0,
                               0,
                               0,
                               0,
                               0,
                               0,
                               0,
                               BYTE(width),
                               BYTE(width >> 8),
                               BYTE(height),
                               BYTE(height >> 8),
                               BYTE(bits),
                               descriptor};
    bytes.reserve(bytes.size() + data.size());
    for (const BYTE b : data)
        bytes.push_back(b);
    return bytes;
}

bool LoadTgaBytes(TgaImage& tga, const std::vector<BYTE>& bytes)
{
    return tga.LoadMemory(bytes.data(), static_cast<UINT>(bytes.size()));
}

} // namespace

TEST(TgaReader, UncompressedPixelsKeepTheFileOrderOfRowsAndBytes)
{
    // 2 x 2, 24 bits: the first row in the file is the top row; each pixel is
    // stored blue, green, red.
    for (const BYTE descriptor : {BYTE(0), kTopLeftOrigin})
    {
        SCOPED_TRACE(int(descriptor));
        const auto bytes = Tga(kTrueColor, 2, 2, 24, descriptor,
                               {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00,   // red, green
                                0xFF, 0x00, 0x00, 0x10, 0x20, 0x30}); // blue, RGB(30,20,10)
        XImage image;
        auto memory = imagetest::GlobalFromBytes(bytes);
        ASSERT_EQ(image.LoadFromHGlobal(memory.get(), true), S_OK);
        EXPECT_EQ(image.GetWidth(), 2);
        EXPECT_EQ(image.GetHeight(), 2);
        EXPECT_EQ(image.GetBitsPerPixel(), 24);
        EXPECT_FALSE(image.HasAlpha());
        EXPECT_EQ(DrawnPixel(image, 0, 0), RGB(255, 0, 0));
        EXPECT_EQ(DrawnPixel(image, 1, 0), RGB(0, 255, 0));
        EXPECT_EQ(DrawnPixel(image, 0, 1), RGB(0, 0, 255));
        EXPECT_EQ(DrawnPixel(image, 1, 1), RGB(0x30, 0x20, 0x10));
    }

    // 32 bits carry alpha; 3 pixels per row so rows are unpadded in the file.
    const auto bytes = Tga(kTrueColor, 3, 1, 32, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    TgaImage tga;
    ASSERT_TRUE(LoadTgaBytes(tga, bytes));
    XImage image;
    auto memory = imagetest::GlobalFromBytes(bytes);
    ASSERT_EQ(image.LoadFromHGlobal(memory.get(), true), S_OK);
    EXPECT_TRUE(image.HasAlpha());
    const auto last = RawPixel(image, 2, 0);
    EXPECT_EQ(last.blue, 9);
    EXPECT_EQ(last.green, 10);
    EXPECT_EQ(last.red, 11);
    EXPECT_EQ(last.alpha, 12);
}

TEST(TgaReader, RunLengthPacketsRepeatOrCopyPixels)
{
    // 0x83 repeats the next pixel 4 times; 0x03 is followed by 4 literal
    // pixels. 4 x 2 at 24 bits.
    const auto rle24 = Tga(kTrueColorRle, 4, 2, 24, 0,
                           {0x83, 0x00, 0x00, 0xFF,                   // 4 x red
                            0x03, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, // 4 literals
                            0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C});
    XImage image;
    auto memory = imagetest::GlobalFromBytes(rle24);
    ASSERT_EQ(image.LoadFromHGlobal(memory.get(), true), S_OK);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(DrawnPixel(image, x, 0), RGB(255, 0, 0)) << x;
    EXPECT_EQ(DrawnPixel(image, 0, 1), RGB(3, 2, 1));
    EXPECT_EQ(DrawnPixel(image, 3, 1), RGB(0x0C, 0x0B, 0x0A));

    // 32 bits: a run of 1 (0x80), then 2 literals, across 3 x 1.
    const auto rle32 = Tga(kTrueColorRle, 3, 1, 32, kTopLeftOrigin,
                           {0x80, 0x10, 0x20, 0x30, 0x40, // run of one
                            0x01, 1, 2, 3, 4, 5, 6, 7, 8});
    XImage alpha;
    auto memory32 = imagetest::GlobalFromBytes(rle32);
    ASSERT_EQ(alpha.LoadFromHGlobal(memory32.get(), true), S_OK);
    EXPECT_TRUE(alpha.HasAlpha());
    const auto run = RawPixel(alpha, 0, 0);
    EXPECT_EQ(run.blue, 0x10);
    EXPECT_EQ(run.alpha, 0x40);
    const auto literal = RawPixel(alpha, 2, 0);
    EXPECT_EQ(literal.blue, 5);
    EXPECT_EQ(literal.alpha, 8);
}

TEST(TgaReader, RefusesOtherKindsAndMalformedFiles)
{
    auto withByte = [](std::vector<BYTE> bytes, size_t at, BYTE value)
    {
        bytes[at] = value;
        return bytes;
    };
    const auto good = Tga(kTrueColor, 2, 1, 24, 0, {1, 2, 3, 4, 5, 6});
    const auto goodHeader = std::vector<BYTE>(good.begin(), good.begin() + 18);
    struct Case
    {
        const char* name;
        std::vector<BYTE> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"shorter than the first 12 bytes", std::vector<BYTE>(good.begin(), good.begin() + 11)},
        {"image spec cut short", std::vector<BYTE>(good.begin(), good.begin() + 17)},
        {"image ID", withByte(good, 0, 1)},
        {"colour map", withByte(withByte(good, 1, 1), 2, 1)},
        {"colour map on true colour", withByte(good, 1, 1)},
        {"grey scale", withByte(good, 2, 3)},
        {"origin not zero", withByte(good, 8, 1)},
        {"16 bits", Tga(kTrueColor, 2, 1, 16, 0, {1, 2, 3, 4})},
        {"8 bits", Tga(kTrueColor, 2, 1, 8, 0, {1, 2})},
        {"zero width", Tga(kTrueColor, 0, 1, 24, 0, {1, 2, 3})},
        {"zero height", Tga(kTrueColor, 1, 0, 24, 0, {1, 2, 3})},
        {"one pixel byte short", Tga(kTrueColor, 2, 1, 24, 0, {1, 2, 3, 4, 5})},
        {"header only", goodHeader},
        {"huge size, little data", Tga(kTrueColor, 65535, 65535, 32, 0, {1, 2, 3, 4})},
        {"run past the last pixel", Tga(kTrueColorRle, 2, 1, 24, 0, {0x82, 1, 2, 3})},
        {"literals past the last pixel",
         Tga(kTrueColorRle, 2, 1, 24, 0, {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
        {"second packet past the last pixel",
         Tga(kTrueColorRle, 3, 1, 24, 0, {0x81, 1, 2, 3, 0x81, 4, 5, 6})},
        {"run without its pixel", Tga(kTrueColorRle, 4, 1, 24, 0, {0x83, 1, 2})},
        {"literals cut short", Tga(kTrueColorRle, 4, 1, 24, 0, {0x03, 1, 2, 3, 4, 5, 6})},
        {"packets end early", Tga(kTrueColorRle, 4, 1, 24, 0, {0x81, 1, 2, 3})},
        {"huge compressed size, little data",
         Tga(kTrueColorRle, 65535, 65535, 32, 0, {0xFF, 1, 2, 3, 4})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TgaImage tga;
        EXPECT_FALSE(LoadTgaBytes(tga, c.bytes));
        XImage image;
        auto memory = imagetest::GlobalFromBytes(c.bytes);
        EXPECT_EQ(image.LoadFromHGlobal(memory.get(), true), E_FAIL);
        EXPECT_TRUE(image.IsEmpty());
    }
}

TEST(TgaReader, SizesTheDataCannotHoldAreRefusedBeforeTheBufferIsMade)
{
    struct Case
    {
        const char* name;
        std::vector<BYTE> bytes;
    };
    const Case cases[] = {
        {"65535 x 65535 x 32 raw, 4 bytes", Tga(kTrueColor, 65535, 65535, 32, 0, {1, 2, 3, 4})},
        {"raw, one byte short", Tga(kTrueColor, 3, 2, 24, 0, std::vector<BYTE>(17, 1))},
        // A full run packet of 128 pixels takes 5 bytes at 32 bits.
        {"65535 x 65535 x 32 run-length, 5 bytes",
         Tga(kTrueColorRle, 65535, 65535, 32, 0, {0xFF, 1, 2, 3, 4})},
        {"257 pixels in two packets' bytes",
         Tga(kTrueColorRle, 257, 1, 24, 0, {0xFF, 1, 2, 3, 0xFF, 4, 5, 6})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TgaImage tga;
        EXPECT_FALSE(LoadTgaBytes(tga, c.bytes));
        EXPECT_EQ(tga.GetPixels(), nullptr);
    }
}

TEST(TgaReader, FilesAreChosenByTheirLastFourCharacters)
{
    imagetest::ScratchFolder folder;
    const auto bytes = Tga(kTrueColor, 1, 1, 24, 0, {0xFF, 0x00, 0x00});
    for (const char* name : {"blue.tga", "BLUE.TGA"})
    {
        SCOPED_TRACE(name);
        imagetest::WriteBytes(folder.Path(name), bytes);
        XImage image;
        ASSERT_EQ(image.Load(folder.Path(name).c_str()), S_OK);
        EXPECT_EQ(DrawnPixel(image, 0, 0), RGB(0, 0, 255));
    }

    // "jpeg" is not ".TGA": the picture loader gets it and cannot read it.
    imagetest::WriteBytes(folder.Path("blue.jpeg"), bytes);
    XImage picture;
    EXPECT_TRUE(FAILED(picture.Load(folder.Path("blue.jpeg").c_str())));
    EXPECT_TRUE(picture.IsEmpty());

    XImage missing;
    try
    {
        (void)missing.Load(folder.Path("missing.tga").c_str());
        ADD_FAILURE() << "a TGA file that cannot be opened throws";
    }
    catch (CFileException* e)
    {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        e->Delete();
    }
}
