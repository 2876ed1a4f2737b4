/*
 * Tests loading, copying and stretching of images with pictures made on the spot. Most loading
 * tests save known pixels through GDI+ into a scratch folder, load the file and compare the
 * result; others pass memory blocks, a stream or a GDI+ bitmap directly. Results are read in two
 * ways: through GDI, which shows colours as drawn but no alpha, and from the raw rows, which also
 * hold alpha. GDI+ must have been started before these tests run, which the test environment in
 * the support code does.
 */
#include "render/Image.h"
#include "render/GdiplusPicture.h"
#include "render/PicturePath.h"

#include "tests/render/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using Gdiplus::ARGB;
using imagetest::DrawnPixel;
using imagetest::RawPixel;

namespace
{

// Packs alpha in the top byte, then red, green and blue: Argb(255, 0x10, 0x20, 0x30) is
// 0xFF102030. Each part must lie within 0 to 255, or it spills into its neighbour.
ARGB Argb(int a, int r, int g, int b)
{
    return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
}

// Every pixel of a small picture differs from its neighbours.
ARGB PatternPixel(int x, int y)
{
    // The factors keep each channel within a byte for the sizes used here: at (6, 4), the far
    // corner of a 7 x 5 picture, the colour is 210, 200, 60.
    return Argb(255, 30 + x * 30, 40 + y * 40, 220 - x * 20 - y * 10);
}

// Lists the pixels row by row from the top without padding, the order SavePicture hands to GDI+.
std::vector<ARGB> Pattern(int width, int height)
{
    std::vector<ARGB> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(PatternPixel(x, y));
    return pixels;
}

// Drops alpha and swaps the order, as COLORREF keeps red in the lowest byte: 0xFF102030 becomes
// 0x00302010.
COLORREF ColorOf(ARGB argb)
{
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// Saves 8 bits per pixel with a four-colour palette: index (x + y) % 4.
void SaveIndexed(const std::string& path, const wchar_t* mimeType, const ARGB (&colors)[4])
{
    const GdiplusApi& api = imagetest::Gdiplus();
    // GDI+ uses this memory in place instead of copying it. It is declared before the bitmap so
    // that it is destroyed after it.
    std::vector<BYTE> indices(8 * 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x)
            indices[y * 8 + x] = BYTE((x + y) % 4);
    GdiplusImageRef bitmap;
    ASSERT_EQ(api.GdipCreateBitmapFromScan0(8, 3, 8, PixelFormat8bppIndexed, indices.data(),
                                            bitmap.put()),
              Gdiplus::Ok);
    // ColorPalette is declared with room for one entry, so three more are added to hold four. Zero
    // filling also clears the palette's flags.
    BYTE buffer[sizeof(Gdiplus::ColorPalette) + 3 * sizeof(ARGB)] = {};
    auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(buffer);
    palette->Count = 4;
    for (int i = 0; i < 4; ++i)
        palette->Entries[i] = colors[i];
    ASSERT_EQ(api.GdipSetImagePalette(bitmap.get(), palette), Gdiplus::Ok);
    const CLSID encoder = imagetest::EncoderFor(mimeType);
    const std::wstring widePath = WidenPicturePath(path.c_str());
    ASSERT_EQ(api.GdipSaveImageToFile(bitmap.get(), widePath.c_str(), &encoder, nullptr),
              Gdiplus::Ok);
}

void ExpectPattern(XImage& image, int width, int height)
{
    // The size is asserted first, so a wrong one ends the helper before any pixel outside the
    // image is read.
    ASSERT_EQ(image.GetWidth(), width);
    ASSERT_EQ(image.GetHeight(), height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(DrawnPixel(image, x, y), ColorOf(PatternPixel(x, y))) << x << "," << y;
}

} // namespace

TEST(ImagePicture, GdiplusFilesKeepTheirPixels)
{
    imagetest::ScratchFolder folder;
    // 7 pixels a row: 24-bit rows need padding.
    auto pixels = Pattern(7, 5);
    // Four different values, so that swapped channels or a lost alpha would show.
    const ARGB translucent = Argb(0x80, 0x40, 0x90, 0xC0);

    imagetest::SavePicture(folder.Path("p.bmp"), L"image/bmp", 7, 5, pixels);
    XImage bmp;
    ASSERT_EQ(bmp.Load(folder.Path("p.bmp").c_str()), S_OK);
    EXPECT_TRUE(bmp.IsDIB());
    ExpectPattern(bmp, 7, 5);

    // Changed only after the BMP was saved, so that file holds opaque pixels and its colours can
    // be compared directly.
    pixels[0] = translucent;
    imagetest::SavePicture(folder.Path("p.png"), L"image/png", 7, 5, pixels);
    XImage png;
    ASSERT_EQ(png.Load(folder.Path("p.png").c_str()), S_OK);
    EXPECT_EQ(png.GetBitsPerPixel(), 32);
    EXPECT_TRUE(png.HasAlpha());
    // Read from the rows because GetPixel reports no alpha. The colour must come back as saved,
    // not multiplied by its alpha.
    const auto corner = RawPixel(png, 0, 0);
    EXPECT_EQ(corner.alpha, 0x80);
    EXPECT_EQ(corner.red, 0x40);
    EXPECT_EQ(corner.green, 0x90);
    EXPECT_EQ(corner.blue, 0xC0);
    EXPECT_EQ(RawPixel(png, 6, 4).alpha, 255);
    EXPECT_EQ(DrawnPixel(png, 6, 4), ColorOf(PatternPixel(6, 4)));
    EXPECT_EQ(DrawnPixel(png, 3, 2), ColorOf(PatternPixel(3, 2)));
}

TEST(ImagePicture, JpegFilesKeepTheirColoursWithinTolerance)
{
    imagetest::ScratchFolder folder;
    // Four 16 x 16 quadrants, whole blocks of the encoder.
    const ARGB quadrants[4] = {Argb(255, 220, 30, 30), Argb(255, 30, 200, 40),
                               Argb(255, 40, 50, 210), Argb(255, 230, 220, 60)};
    std::vector<ARGB> pixels;
    // Integer division picks the quadrant: x = 20, y = 5 gives 0 * 2 + 1 = 1, the top right one.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            pixels.push_back(quadrants[(y / 16) * 2 + x / 16]);
    // ".jpeg" goes to the picture loader like any other extension.
    imagetest::SavePicture(folder.Path("q.jpeg"), L"image/jpeg", 32, 32, pixels);
    XImage image;
    ASSERT_EQ(image.Load(folder.Path("q.jpeg").c_str()), S_OK);
    ASSERT_EQ(image.GetWidth(), 32);
    ASSERT_EQ(image.GetHeight(), 32);
    for (int q = 0; q < 4; ++q)
    {
        // Samples the centre of each quadrant, (8, 8), (24, 8), (8, 24) and (24, 24), away from
        // the edges where lossy coding mixes colours. The tolerance of 40 per channel takes up the
        // rest.
        const COLORREF got = DrawnPixel(image, (q % 2) * 16 + 8, (q / 2) * 16 + 8);
        EXPECT_TRUE(imagetest::Near(got, ColorOf(quadrants[q]), 40))
            << q << ": " << std::hex << got;
    }
}

TEST(ImagePicture, IndexedPicturesKeepTheirPalette)
{
    imagetest::ScratchFolder folder;
    const ARGB colors[4] = {Argb(255, 255, 0, 0), Argb(255, 0, 255, 0), Argb(255, 0, 0, 255),
                            Argb(255, 0x30, 0x20, 0x10)};
    // Both formats store palette indices, so the loaded image should stay at 8 bits instead of
    // being widened to full colour.
    for (const auto& [mime, name] : {std::pair{L"image/png", "i.png"}, {L"image/gif", "i.gif"}})
    {
        SCOPED_TRACE(name);
        SaveIndexed(folder.Path(name), mime, colors);
        XImage image;
        ASSERT_EQ(image.Load(folder.Path(name).c_str()), S_OK);
        EXPECT_EQ(image.GetBitsPerPixel(), 8);
        // Checks the stored index itself; the loop below checks the index and the colour table
        // together through GDI.
        EXPECT_EQ(image.GetRow(1)[2], 3); // index (2 + 1) % 4
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(DrawnPixel(image, x, y), ColorOf(colors[(x + y) % 4])) << x << "," << y;

        // Copies keep the colour table too.
        auto copy = image.Clone();
        // Pixel (3, 0) has index 3, whose colour 0x30, 0x20, 0x10 differs in every channel, so a
        // lost or reordered table shows.
        ASSERT_TRUE(copy);
        EXPECT_EQ(DrawnPixel(*copy, 3, 0), ColorOf(colors[3]));
    }
}

TEST(ImagePicture, PremultipliedPicturesAreConvertedByDrawing)
{
    // GDI cannot hold premultiplied pixels: GDI+ draws them into 32-bit ARGB.
    imagetest::ScratchFolder folder;
    const GdiplusApi& api = imagetest::Gdiplus();
    // The values are stored as already multiplied by alpha. For the opaque pixels that changes
    // nothing; only the third, at (0, 1), has to be converted back.
    std::vector<ARGB> pixels = {Argb(255, 200, 10, 20), Argb(255, 10, 200, 30),
                                Argb(0x80, 0x40, 0x20, 0x10), Argb(255, 5, 6, 250)};
    GdiplusImageRef bitmap;
    ASSERT_EQ(api.GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppPARGB,
                                            reinterpret_cast<BYTE*>(pixels.data()), bitmap.put()),
              Gdiplus::Ok);
    const CLSID encoder = imagetest::EncoderFor(L"image/tiff");
    const std::string path = folder.Path("p.tif");
    const std::wstring widePath = WidenPicturePath(path.c_str());
    ASSERT_EQ(api.GdipSaveImageToFile(bitmap.get(), widePath.c_str(), &encoder, nullptr),
              Gdiplus::Ok);

    XImage image;
    ASSERT_EQ(image.Load(path.c_str()), S_OK);
    EXPECT_EQ(image.GetBitsPerPixel(), 32);
    EXPECT_TRUE(image.HasAlpha());
    EXPECT_EQ(DrawnPixel(image, 0, 0), RGB(200, 10, 20));
    EXPECT_EQ(DrawnPixel(image, 1, 0), RGB(10, 200, 30));
    EXPECT_EQ(DrawnPixel(image, 1, 1), RGB(5, 6, 250));
    const auto half = RawPixel(image, 0, 1);
    // Converting back divides by alpha: 0x40 * 255 / 0x80 is about 128 and 0x20 gives about 64.
    // Rounding on the way makes exact values unsuitable, hence the margins.
    EXPECT_NEAR(half.alpha, 0x80, 1);
    EXPECT_NEAR(half.red, 0x80, 3); // 0x40 premultiplied by one half
    EXPECT_NEAR(half.green, 0x40, 3);
}

TEST(ImagePicture, FiveSixFivePixelsKeepTheirColours)
{
    // GDI's plain 16-bit layout is 5-5-5: the copy needs the 5-6-5 masks.
    const GdiplusApi& api = imagetest::Gdiplus();
    // Three 2-byte pixels fill 6 bytes of the 8-byte row; the fourth word is padding. Read as
    // 5-5-5, 0x07E0 would also set the lowest red bit and 0xF800 would lose its top bit, so the
    // exact colours below would fail.
    WORD pixels[4] = {0xF800, 0x07E0, 0x001F, 0};
    GdiplusImageRef bitmap;
    ASSERT_EQ(api.GdipCreateBitmapFromScan0(3, 1, 8, PixelFormat16bppRGB565,
                                            reinterpret_cast<BYTE*>(pixels), bitmap.put()),
              Gdiplus::Ok);
    XImage image;
    // Goes straight to the conversion that takes a GDI+ bitmap, so no file format can change the
    // pixel layout on the way.
    ASSERT_EQ(ConvertGdiplusBitmap(image, api, bitmap.get()), S_OK);
    EXPECT_EQ(image.GetBitsPerPixel(), 16);
    EXPECT_EQ(DrawnPixel(image, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(DrawnPixel(image, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(DrawnPixel(image, 2, 0), RGB(0, 0, 255));
}

TEST(ImagePicture, UnreadablePicturesFailAndLeaveTheImageEmpty)
{
    imagetest::ScratchFolder folder;
    // Two different failures: this file exists and begins like a PNG but breaks off, while
    // missing.bmp is never written.
    imagetest::WriteBytes(folder.Path("junk.png"), {0x89, 'P', 'N', 'G', 1, 2, 3});
    for (const char* name : {"junk.png", "missing.bmp"})
    {
        SCOPED_TRACE(name);
        XImage image;
        EXPECT_TRUE(FAILED(image.Load(folder.Path(name).c_str())));
        EXPECT_TRUE(image.IsEmpty());
    }
}

TEST(ImageMemory, StreamsAndMemoryBlocksLoadPicturesAndTgaFiles)
{
    imagetest::ScratchFolder folder;
    imagetest::SavePicture(folder.Path("m.png"), L"image/png", 4, 3, Pattern(4, 3));
    const auto png = imagetest::ReadBytes(folder.Path("m.png"));

    // This one block serves three loads below: directly, through a stream and with the TGA flag.
    // It must therefore outlive them and stay unchanged.
    auto block = imagetest::GlobalFromBytes(png);
    XImage fromBlock;
    ASSERT_EQ(fromBlock.LoadFromHGlobal(block.get(), false), S_OK);
    ExpectPattern(fromBlock, 4, 3);
    // The block stays the caller's and is still whole.
    EXPECT_EQ(::GlobalSize(block.get()), png.size());

    kst::ComRef<IStream> stream;
    // FALSE keeps the stream from freeing the block on its last release; the block's own handle
    // object frees it.
    ASSERT_TRUE(SUCCEEDED(::CreateStreamOnHGlobal(block.get(), FALSE, stream.put())));
    XImage fromStream;
    ASSERT_EQ(fromStream.LoadFromStream(stream.get()), S_OK);
    ExpectPattern(fromStream, 4, 3);

    // A TGA block is not a picture GDI+ reads: it is then read as TGA.
    const std::vector<BYTE> tga = {0, 0, 2, 0, 0, 0,  0, 0,    0,    0,   0,
                                   0, 1, 0, 1, 0, 24, 0, 0x00, 0xFF, 0x00};
    auto tgaBlock = imagetest::GlobalFromBytes(tga);
    XImage fromTga;
    ASSERT_EQ(fromTga.LoadFromHGlobal(tgaBlock.get(), false), S_OK);
    EXPECT_EQ(DrawnPixel(fromTga, 0, 0), RGB(0, 255, 0));

    // With the TGA flag a picture block is only read as TGA.
    XImage forced;
    // The same block loaded without the flag above, so the failure comes from the flag and not
    // from the data.
    EXPECT_EQ(forced.LoadFromHGlobal(block.get(), true), E_FAIL);
    EXPECT_TRUE(forced.IsEmpty());

    // Five bytes that neither reading accepts, so the second attempt must report failure as well
    // and leave no bitmap behind.
    auto junk = imagetest::GlobalFromBytes({1, 2, 3, 4, 5});
    XImage none;
    EXPECT_EQ(none.LoadFromHGlobal(junk.get(), false), E_FAIL);
    EXPECT_TRUE(none.IsEmpty());
}

// A block whose first bytes say "cursor" (as a TGA file's do) but whose
// directory points past the bytes (found by the fuzzer in a 3D model's
// texture, where the system's picture reader crashed on it) is not handed to
// the picture reader: it is read as the TGA file it is, and damaged bitmap
// and icon directories fail.
TEST(ImageMemory, PictureDirectoriesThatLeaveTheBlockAreNotReadAsPictures)
{
    const std::vector<BYTE> tga = {0, 0, 2, 0, 0, 0,  0, 0,    0,    0,   0,
                                   0, 1, 0, 1, 0, 24, 0, 0x00, 0xFF, 0x00};
    auto tgaBlock = imagetest::GlobalFromBytes(tga);
    XImage fromTga;
    ASSERT_EQ(fromTga.LoadFromHGlobal(tgaBlock.get(), false), S_OK);
    EXPECT_EQ(DrawnPixel(fromTga, 0, 0), RGB(0, 255, 0));

    // An icon whose one image lies beyond the block.
    std::vector<BYTE> icon = {0, 0,  1, 0,    1, 0, 16, 16,   0,    0, 1,
                              0, 32, 0, 0x28, 0, 0, 0,  0xFF, 0xFF, 0, 0};
    // Padding to 64 bytes fixes the block's size, so the directory's offset is well outside it
    // while the header itself is complete.
    icon.resize(64, 0);
    // A bitmap whose information header claims more than the block holds.
    std::vector<BYTE> bitmap = {'B', 'M', 64, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 0xFF, 0xFF, 0, 0};
    bitmap.resize(64, 0);
    // E_FAIL here means that the block was turned down as a picture and that reading it as TGA did
    // not succeed either.
    for (const auto& bytes : {icon, bitmap})
    {
        auto block = imagetest::GlobalFromBytes(bytes);
        XImage image;
        EXPECT_EQ(image.LoadFromHGlobal(block.get(), false), E_FAIL);
        EXPECT_TRUE(image.IsEmpty());
    }
}

TEST(ImageCopies, CloneCopiesEveryPixelIntoANewBitmap)
{
    // At 24 bits a row of five pixels takes 15 bytes and is padded to 16; at 32 bits there is no
    // padding but an alpha byte to carry over.
    for (const int bits : {24, 32})
    {
        SCOPED_TRACE(bits);
        XImage image;
        ASSERT_TRUE(image.CreateDIB(5, 3, bits, BI_RGB, nullptr, 0));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
            {
                // Bytes are blue, green, red and, at 32 bits, alpha. Pixel (4, 2) gets 40, 40, 106
                // and 0x55, so a shifted row or column would not match.
                BYTE* p = image.GetRow(y) + x * (bits / 8);
                p[0] = BYTE(10 * x);
                p[1] = BYTE(20 * y);
                p[2] = BYTE(100 + x + y);
                if (bits == 32)
                    p[3] = BYTE(0x11 * (x + 1));
            }
        auto copy = image.Clone();
        ASSERT_TRUE(copy);
        EXPECT_NE(copy->GetBitmap(), image.GetBitmap());
        EXPECT_EQ(copy->GetBitsPerPixel(), bits);
        // The source was created without the alpha flag, yet its 32-bit copy reports alpha.
        EXPECT_EQ(copy->HasAlpha(), bits == 32);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
            {
                EXPECT_EQ(DrawnPixel(*copy, x, y), RGB(100 + x + y, 20 * y, 10 * x));
                if (bits == 32)
                {
                    EXPECT_EQ(RawPixel(*copy, x, y).alpha, 0x11 * (x + 1));
                }
            }
    }
    // With no bitmap to copy, Clone returns an empty pointer.
    XImage empty;
    EXPECT_FALSE(empty.Clone());
}

TEST(ImageCopies, ResizeStretchesAndCanFrame)
{
    XImage image;
    ASSERT_TRUE(image.CreateDIB(2, 2, 32, BI_RGB, nullptr, 0));
    {
        // The inner block ends the loan, so the image's bitmap is out of the DC before Resize is
        // called.
        XImageDC dc(image);
        kst::UniqueGdiObject<HBRUSH> brush(::CreateSolidBrush(RGB(40, 160, 220)));
        RECT all{0, 0, 2, 2};
        ::FillRect(dc, &all, brush.get());
    }
    for (const bool frame : {false, true})
    {
        SCOPED_TRACE(frame);
        auto resized = image.Resize(6, 5, frame);
        ASSERT_TRUE(resized);
        EXPECT_EQ(resized->GetWidth(), 6);
        EXPECT_EQ(resized->GetHeight(), 5);
        EXPECT_EQ(resized->GetBitsPerPixel(), 32);
        EXPECT_TRUE(resized->HasAlpha());
        // The points are two opposite corners and places on the top, left and right edges. A frame
        // turns them black; without one the fill reaches the border.
        const COLORREF edge = frame ? RGB(0, 0, 0) : RGB(40, 160, 220);
        for (const POINT p : {POINT{0, 0}, POINT{5, 4}, POINT{3, 0}, POINT{0, 2}, POINT{5, 2}})
            EXPECT_EQ(DrawnPixel(*resized, p.x, p.y), edge) << p.x << "," << p.y;
        // Lies inside the one-pixel border, so it keeps the fill colour in both rounds.
        EXPECT_EQ(DrawnPixel(*resized, 2, 2), RGB(40, 160, 220));
        // DCs return to a pool and are lent again, so a HALFTONE mode left set by stretching would
        // carry over to the next image.
        XImageDC dc(*resized);
        EXPECT_NE(::GetStretchBltMode(dc), HALFTONE);
    }
}

TEST(ImageCopies, StretchDrawFillsTheRectangle)
{
    XImage source;
    ASSERT_TRUE(source.CreateDIB(2, 1, 24, BI_RGB, nullptr, 0));
    BYTE* row = source.GetRow(0);
    // With three bytes a pixel, row[2] is the red of the first pixel and row[3] the blue of the
    // second. The other bytes stay at the zeros a new section starts with.
    row[2] = 255; // red, then blue
    row[3] = 255;
    XImage target;
    ASSERT_TRUE(target.CreateDIB(8, 4, 24, BI_RGB, nullptr, 0));
    {
        XImageDC dc(target);
        // The rectangle covers x 2 to 5 and y 1 to 2, so each source pixel becomes a 2 x 2 square,
        // with the change of colour between x = 3 and x = 4.
        EXPECT_TRUE(source.StretchDraw(dc, 2, 1, 4, 2, SRCCOPY));
    }
    EXPECT_EQ(DrawnPixel(target, 2, 1), RGB(255, 0, 0));
    EXPECT_EQ(DrawnPixel(target, 3, 2), RGB(255, 0, 0));
    EXPECT_EQ(DrawnPixel(target, 4, 1), RGB(0, 0, 255));
    EXPECT_EQ(DrawnPixel(target, 5, 2), RGB(0, 0, 255));
    // These three points lie just left of, right of and below the rectangle and must stay black.
    EXPECT_EQ(DrawnPixel(target, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(DrawnPixel(target, 6, 1), RGB(0, 0, 0));
    EXPECT_EQ(DrawnPixel(target, 3, 3), RGB(0, 0, 0));
}
