#include "render/MetafileImage.h"
#include "framework/Handles.h"
#include "render/Image.h"

#include "tests/render/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using imagetest::DrawnPixel;

namespace
{

constexpr COLORREF kFill = RGB(200, 30, 60);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A Windows metafile of one filled rectangle over width x height units,
// drawn into an enhanced metafile and converted by GDI.
std::vector<BYTE> FilledMetafile(int width, int height)
{
    std::vector<BYTE> bits;
    {
        const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
        kst::UniqueEnhMetaFileDC recorder(
            ::CreateEnhMetaFileA(screen.get(), nullptr, nullptr, nullptr));
        {
            kst::UniqueGdiObject<HBRUSH> brush(::CreateSolidBrush(kFill));
            const kst::GdiSelection fill(recorder.get(), brush.get());
            const kst::GdiSelection noEdge(recorder.get(), ::GetStockObject(NULL_PEN));
            // A null pen leaves out the right and bottom edges.
            ::Rectangle(recorder.get(), 0, 0, width + 1, height + 1);
        }
        const kst::UniqueEnhMetaFile metafile = kst::FinishEnhMetaFile(recorder);
        if (metafile)
        {
            const UINT size =
                ::GetWinMetaFileBits(metafile.get(), 0, nullptr, MM_ANISOTROPIC, screen.get());
            bits.resize(size);
            ::GetWinMetaFileBits(metafile.get(), size, bits.data(), MM_ANISOTROPIC, screen.get());
        }
    }
    EXPECT_FALSE(bits.empty());
    return bits;
}

// The 22-byte placeable header: key, handle, bounding box, units per inch,
// reserved, and the XOR of the ten words before the checksum.
std::vector<BYTE> Placeable(int left, int top, int right, int bottom,
                            const std::vector<BYTE>& metafile)
{
    std::vector<BYTE> bytes(22, 0);
    auto put16 = [&](size_t at, int v)
    {
        bytes[at] = BYTE(v);
        bytes[at + 1] = BYTE(v >> 8);
    };
    put16(0, 0xCDD7);
    put16(2, 0x9AC6);
    put16(6, left);
    put16(8, top);
    put16(10, right);
    put16(12, bottom);
    put16(14, 1440);
    int checksum = 0;
    for (size_t i = 0; i < 20; i += 2)
        checksum ^= bytes[i] | (bytes[i + 1] << 8);
    put16(20, checksum);
    for (const BYTE b : metafile)
        bytes.push_back(b);
    return bytes;
}

} // namespace

TEST(MetafileImage, AFittedPictureIsCentredOnWhite)
{
    imagetest::ScratchFolder folder;
    const std::string path = folder.Path("wide.wmf");
    imagetest::WriteBytes(path, Placeable(0, 0, 2000, 1000, FilledMetafile(2000, 1000)));

    XImage image;
    ASSERT_EQ(image.Load(path.c_str(), 100, 100), S_OK);
    EXPECT_EQ(image.GetWidth(), 100);
    EXPECT_EQ(image.GetHeight(), 100);
    EXPECT_EQ(image.GetBitsPerPixel(), 32);
    // The picture fills (0, 25) - (100, 75).
    for (const int x : {0, 50, 99})
    {
        SCOPED_TRACE(x);
        EXPECT_EQ(DrawnPixel(image, x, 23), kWhite);
        EXPECT_EQ(DrawnPixel(image, x, 27), kFill);
        EXPECT_EQ(DrawnPixel(image, x, 50), kFill);
        EXPECT_EQ(DrawnPixel(image, x, 72), kFill);
        EXPECT_EQ(DrawnPixel(image, x, 76), kWhite);
    }

    // A tall request centres the picture horizontally.
    XImage tall;
    ASSERT_EQ(tall.Load(path.c_str(), 100, 20), S_OK);
    EXPECT_EQ(DrawnPixel(tall, 28, 10), kWhite); // picture spans x 30 - 70
    EXPECT_EQ(DrawnPixel(tall, 32, 10), kFill);
    EXPECT_EQ(DrawnPixel(tall, 68, 10), kFill);
    EXPECT_EQ(DrawnPixel(tall, 72, 10), kWhite);
}

TEST(MetafileImage, WithoutARequestedSizeTheImageTakesTheBoundingBox)
{
    imagetest::ScratchFolder folder;
    const std::string path = folder.Path("box.WMF");
    imagetest::WriteBytes(path, Placeable(-20, 10, 60, 50, FilledMetafile(80, 40)));
    for (const auto& [width, height] : {std::pair{0, 0}, {0, 30}, {30, 0}})
    {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        XImage image;
        ASSERT_EQ(image.Load(path.c_str(), width, height), S_OK);
        EXPECT_EQ(image.GetWidth(), 80);
        EXPECT_EQ(image.GetHeight(), 40);
        EXPECT_EQ(DrawnPixel(image, 1, 1), kFill);
        EXPECT_EQ(DrawnPixel(image, 40, 20), kFill);
        EXPECT_EQ(DrawnPixel(image, 78, 38), kFill);
    }
}

TEST(MetafileImage, MalformedFilesFail)
{
    imagetest::ScratchFolder folder;
    const auto metafile = FilledMetafile(40, 20);
    const auto good = Placeable(0, 0, 40, 20, metafile);
    auto withoutKey = good;
    withoutKey[0] = 0;
    auto garbage = std::vector<BYTE>(good.begin(), good.begin() + 22);
    garbage.resize(garbage.size() + 40, 0xEE);
    struct Case
    {
        const char* name;
        std::vector<BYTE> bytes;
        int width, height;
    };
    const Case cases[] = {
        {"no placeable key", withoutKey, 0, 0},
        {"empty file", {}, 0, 0},
        {"shorter than the key", {0xD7, 0xCD}, 0, 0},
        {"shorter than the header", std::vector<BYTE>(good.begin(), good.begin() + 14), 0, 0},
        {"header only", std::vector<BYTE>(good.begin(), good.begin() + 22), 0, 0},
        {"not a metafile after the header", garbage, 0, 0},
        {"empty bounding box, fitted", Placeable(5, 5, 5, 5, metafile), 100, 100},
        {"empty bounding box", Placeable(5, 5, 5, 5, metafile), 0, 0},
        {"no width, fitted", Placeable(5, 0, 5, 20, metafile), 100, 100},
        {"no height, fitted", Placeable(0, 7, 40, 7, metafile), 100, 100},
        {"inverted bounding box", Placeable(40, 20, 0, 0, metafile), 0, 0},
        {"negative requested size", good, -10, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path("bad.wmf");
        imagetest::WriteBytes(path, c.bytes);
        XImage image;
        EXPECT_EQ(image.Load(path.c_str(), c.width, c.height), E_FAIL);
        EXPECT_TRUE(image.IsEmpty());
        XImage fromBytes;
        EXPECT_EQ(
            LoadPlaceableMetafile(fromBytes, c.bytes.data(), c.bytes.size(), c.width, c.height),
            E_FAIL);
    }

    // A missing metafile is a failure code, not an exception.
    XImage missing;
    EXPECT_EQ(missing.Load(folder.Path("missing.wmf").c_str(), 0, 0), E_FAIL);
}

// Records the system walks by their sizes (found by the fuzzer: a record of
// size 0 kept the system's conversion on the spot for ever, and a polygon
// counting more points than its record holds had it read past the data):
// refused before the system sees them, while the whole metafile loads.
TEST(MetafileImage, RecordsThatDoNotFitFail)
{
    const auto metafile = FilledMetafile(40, 20);
    ASSERT_GT(metafile.size(), 18u + 6u);
    auto put32 = [](std::vector<BYTE>& bytes, size_t at, DWORD v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = BYTE(v >> (8 * i));
    };
    // The first record after the 18-byte header.
    auto zeroSized = metafile;
    put32(zeroSized, 18, 0);
    auto pastTheEnd = metafile;
    put32(pastTheEnd, 18, static_cast<DWORD>(metafile.size()));
    // A polygon of 1000 points in a record of 4 parameter words, before
    // the end record.
    auto polygon = std::vector<BYTE>(metafile.begin(), metafile.begin() + 18);
    for (const BYTE b : {8, 0, 0, 0, 0x24, 0x03, 0xE8, 0x03, 0, 0, 0, 0, 0, 0, 0, 0})
        polygon.push_back(b);
    for (const BYTE b : {3, 0, 0, 0, 0, 0})
        polygon.push_back(b);
    put32(polygon, 6, static_cast<DWORD>(polygon.size() / 2));
    auto noEnd = metafile;
    noEnd.resize(metafile.size() - 6);
    put32(noEnd, 6, static_cast<DWORD>(noEnd.size() / 2));

    const struct
    {
        const char* name;
        std::vector<BYTE> metafile;
    } cases[] = {
        {"a record of size 0", zeroSized},
        {"a record past the end", pastTheEnd},
        {"a polygon counting more points than it holds", polygon},
        {"no end record", noEnd},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto bytes = Placeable(0, 0, 40, 20, c.metafile);
        XImage image;
        EXPECT_EQ(LoadPlaceableMetafile(image, bytes.data(), bytes.size(), 0, 0), E_FAIL);
        EXPECT_TRUE(image.IsEmpty());
    }
    const auto whole = Placeable(0, 0, 40, 20, metafile);
    XImage image;
    EXPECT_EQ(LoadPlaceableMetafile(image, whole.data(), whole.size(), 0, 0), S_OK);
}
