// The stored record of a render material, read from and compared with byte
// vectors written by hand from the record's layout: every version, the
// embedded bitmap (and the headers it must refuse), and embedded texture
// files.
#include "render/RenderMaterialArchive.h"

#include "framework/Archive.h"
#include "framework/Handles.h"
#include "framework/MemFile.h"
#include "render/Image.h"
#include "render/RenderMaterial.h"

#include "tests/render/ImageTestSupport.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/ByteWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using kst::testdoc::ArchiveFailure;
using kst::testdoc::ByteWriter;
using kst::testdoc::LoadWith;
using kst::testdoc::StoreWith;

namespace
{

// Checks how a material record is read and written by spelling out the expected bytes field by
// field and passing them through archives. Head turns a Record into the fields up to the
// transparent flag. A test then appends what that head promises: a bitmap block when the flag is
// set, or a length-prefixed file for a stored name. Load feeds such bytes to the reader and Store
// collects the writer's bytes, so one layout serves both directions. The failure tests spoil one
// part of a good record and compare the cause of the archive exception.
std::vector<BYTE> Store(const CRenderMaterial& material)
{
    return StoreWith([&material](CArchive& ar) { WriteRenderMaterial(ar, material); });
}

// Besides reading, this demands that the record is consumed to its last byte, so a field read too
// short fails even if its value looks right. When the reader throws, the check is skipped and the
// exception reaches the caller, which the failure tests rely on.
void Load(const std::vector<BYTE>& bytes, CRenderMaterial& material)
{
    LoadWith(bytes,
             [&material](CArchive& ar)
             {
                 ReadRenderMaterial(ar, material);
                 EXPECT_EQ(ar.GetBytesLeft(), 0u) << "the record leaves bytes unread";
             });
}

// The fields of a record up to the transparent flag, in the stored order.
struct Record
{
    // The numbers in these defaults, diffuse blue apart, differ from those in
    // DefaultMaterialRecord, so a field the reader skips cannot pass for one it has read.
    int version = 6;
    double ambient[3] = {0.1, 0.2, 0.3};
    double diffuse[3] = {0.5, 0.25, 1.0};
    double emission[3] = {0.01, 0.02, 0.03};
    double shininess = 42.0;
    double specular[3] = {0.7, 0.8, 0.9};
    std::uint32_t rotation = 45;
    float alpha = 0.5f;
    double pixelsPerUnit[2] = {32.0, 16.0};
    // Only the flag belongs to the head. A test that sets it must append the block itself with
    // BitmapBlock or by hand.
    bool bitmap = false;
    std::string colourName;
    std::string opacityName;
    bool transparent = true;
};

// The fields a material that was never edited stores.
Record DefaultMaterialRecord()
{
    // Version 6, the clear bitmap flag and the two empty names are kept from Record; the values
    // that differ are overwritten here.
    Record r;
    r.ambient[0] = r.ambient[1] = r.ambient[2] = 0.25;
    r.diffuse[0] = r.diffuse[1] = r.diffuse[2] = 1.0;
    r.emission[0] = r.emission[1] = r.emission[2] = 0.0;
    r.shininess = 100.0;
    r.specular[0] = r.specular[1] = r.specular[2] = 0.0;
    r.rotation = 0;
    r.alpha = 1.0f;
    r.pixelsPerUnit[0] = r.pixelsPerUnit[1] = 20.0;
    r.transparent = false;
    return r;
}

// Flags take four bytes up to version 3 and a single byte from version 4 on, so the wrong width
// would shift everything stored after them.
void Flag(ByteWriter& w, int version, bool flag)
{
    if (version < 4)
        w.I32(flag ? 1 : 0);
    else
        w.U8(flag ? 1 : 0);
}

// Builds the head for any version from 1 to 6 by leaving out the fields that version lacks. Before
// the bitmap flag, version 1 holds 4 + 9 * 8 + 8 + 3 * 8 = 108 bytes; version 6 adds 4 for
// rotation, 4 for alpha and 16 for the scale, which makes 132.
ByteWriter Head(const Record& r)
{
    ByteWriter w;
    w.I32(r.version);
    for (double c : r.ambient)
        w.F64(c);
    for (double c : r.diffuse)
        w.F64(c);
    for (double c : r.emission)
        w.F64(c);
    w.F64(r.shininess);
    for (double c : r.specular)
        w.F64(c);
    // The newest field sits in the middle of the record, not at its end, so an older version
    // cannot be read as a shorter prefix of version 6.
    if (r.version > 5)
        w.U32(r.rotation);
    if (r.version > 4)
        w.F32(r.alpha);
    if (r.version > 1)
        w.F64(r.pixelsPerUnit[0]).F64(r.pixelsPerUnit[1]);
    Flag(w, r.version, r.bitmap);
    w.AnsiString(r.colourName);
    // Versions 1 and 2 end with the colour name: they know neither an opacity name nor a
    // transparent flag, and whatever r holds for these is dropped.
    if (r.version > 2)
    {
        w.AnsiString(r.opacityName);
        Flag(w, r.version, r.transparent);
    }
    return w;
}

struct Header
{
    // These defaults describe kSmallBits exactly: 2 pixels of 3 bytes make 6, padded to 8 a row,
    // and two rows make 16 bytes. A test can therefore change one field and know that this field
    // alone is at fault.
    std::uint32_t size = 40;
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint16_t planes = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = BI_RGB;
    std::uint32_t colorsUsed = 0;
};

// An embedded bitmap block: n, four unused bytes, the header, n bytes.
void BitmapBlock(ByteWriter& w, const Header& h, const std::vector<BYTE>& bits)
{
    // The byte count goes out twice, here and as the image size inside the 40-byte header. Both
    // follow the real size of bits, so a block with a false count has to be written by hand.
    w.I32(static_cast<std::int32_t>(bits.size())).U32(0);
    w.U32(h.size).I32(h.width).I32(h.height).U16(h.planes).U16(h.bits).U32(h.compression);
    w.U32(static_cast<std::uint32_t>(bits.size())).I32(0).I32(0).U32(h.colorsUsed).U32(0);
    w.Bytes(bits);
}

// 2 x 2 at 24 bits, rows of 8 bytes (6 and 2 of padding), bottom row first:
// bottom red, green; top blue, white.
const std::vector<BYTE> kSmallBits = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0,
                                      0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0, 0};

// The pixel (x, y), y = 0 the top row, of any bitmap, as GDI reads it.
COLORREF BitmapPixel(HBITMAP bitmap, int x, int y)
{
    // CLR_INVALID has its top byte set, which RGB never does, so a failed lookup cannot equal an
    // expected colour.
    BITMAP description{};
    if (::GetObjectA(bitmap, sizeof(description), &description) == 0)
        return CLR_INVALID;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = description.bmWidth;
    // A negative height asks GDI for rows from the top down, which lets y index the buffer
    // directly whatever row order the bitmap itself uses.
    info.bmiHeader.biHeight = -description.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<std::uint32_t> pixels(static_cast<size_t>(description.bmWidth) *
                                      static_cast<size_t>(description.bmHeight));
    const int rows =
        ::GetDIBits(kst::UniqueWindowDC::Screen().get(), bitmap, 0,
                    static_cast<UINT>(description.bmHeight), pixels.data(), &info, DIB_RGB_COLORS);
    // GetDIBits returns the number of rows it copied; anything short of the full height would
    // leave zeros that look like black pixels.
    if (rows != description.bmHeight)
        return CLR_INVALID;
    // A 32-bit pixel is 0x00RRGGBB while a COLORREF keeps red in its low byte, so the channels are
    // taken apart and put together again: 0x00FF0000 becomes RGB(255, 0, 0), which is 0x000000FF.
    const std::uint32_t bgra = pixels[static_cast<size_t>(y * description.bmWidth + x)];
    return RGB(bgra >> 16 & 0xFF, bgra >> 8 & 0xFF, bgra & 0xFF);
}

void ExpectSmallBitmap(const CRenderMaterial& m)
{
    const MaterialChannel& c = m.GetChannel(0);
    // A failed ASSERT leaves only this helper, which is enough to keep a missing bitmap from being
    // queried below; the calling test carries on.
    ASSERT_EQ(c.GetKind(), MaterialChannel::kindBitmap);
    ASSERT_NE(c.GetBitmap(), nullptr);
    // The first stored row is the bottom one, hence y = 1 for red and green. Four different
    // colours expose swapped rows, swapped columns and a red and blue mix-up.
    EXPECT_EQ(BitmapPixel(c.GetBitmap(), 0, 1), RGB(255, 0, 0));
    EXPECT_EQ(BitmapPixel(c.GetBitmap(), 1, 1), RGB(0, 255, 0));
    EXPECT_EQ(BitmapPixel(c.GetBitmap(), 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(BitmapPixel(c.GetBitmap(), 1, 0), RGB(255, 255, 255));
}

// A 2 x 1 uncompressed 24-bit TGA file, top row first: blue, then red.
std::vector<BYTE> SmallTga()
{
    ByteWriter w;
    // These fields make up the 18-byte TGA header: type 2 is uncompressed true colour, and 0x20 in
    // the last byte puts the first row at the top.
    w.U8(0).U8(0).U8(2).Repeat(0, 9).U16(2).U16(1).U8(24).U8(0x20);
    // Pixels are stored blue, green, red, and TGA rows have no padding, so the two pixels take
    // exactly 6 bytes.
    w.U8(0xFF).U8(0).U8(0).U8(0).U8(0).U8(0xFF);
    return w.Take();
}

TEST(RenderMaterialRecord, ReadsEveryVersionWithDefaultsForAbsentFields)
{
    for (int version = 1; version <= 6; ++version)
    {
        SCOPED_TRACE(version);
        Record r;
        r.version = version;
        // Set for every version, but Head writes it only from version 3 on. Channel 1 must then
        // stay a colour channel in versions 1 and 2.
        r.opacityName = "mask.bmp";
        ByteWriter w = Head(r);
        // A stored opacity name is followed by a file length even when no file could be embedded.
        // The empty colour name brings no such length.
        if (version > 2)
            w.I32(0); // the opacity file, empty

        CRenderMaterial m;
        Load(w.Take(), m);
        EXPECT_EQ(m.GetAmbient(), (MaterialColor{0.1, 0.2, 0.3}));
        EXPECT_EQ(m.GetDiffuse(), (MaterialColor{0.5, 0.25, 1.0}));
        EXPECT_EQ(m.GetEmission(), (MaterialColor{0.01, 0.02, 0.03}));
        EXPECT_EQ(m.GetShininess(), 42.0);
        EXPECT_EQ(m.GetSpecular(), (MaterialColor{0.7, 0.8, 0.9}));
        // Below the version that introduced a field, the material must keep the value it was
        // constructed with: rotation 0, alpha 1.0, 20 pixels per unit and not transparent.
        EXPECT_EQ(m.GetTextureRotation(), version > 5 ? 45u : 0u);
        EXPECT_EQ(m.GetAlpha(), version > 4 ? 0.5f : 1.0f);
        EXPECT_EQ(m.GetChannel(0).GetPixelsPerUnitU(), version > 1 ? 32.0 : 20.0);
        EXPECT_EQ(m.GetChannel(0).GetPixelsPerUnitV(), version > 1 ? 16.0 : 20.0);
        EXPECT_EQ(m.IsTransparent(), version > 2);

        // An empty colour name: the diffuse colour, truncated to bytes.
        EXPECT_EQ(m.GetChannel(0).GetKind(), MaterialChannel::kindColor);
        // 0.5 * 255 is 127.5 and 0.25 * 255 is 63.75; both lose their fraction, where rounding
        // would give 128 and 64.
        EXPECT_EQ(m.GetChannel(0).GetColor(), RGB(127, 63, 255));
        if (version > 2)
        {
            EXPECT_EQ(m.GetChannel(1).GetKind(), MaterialChannel::kindImage);
            EXPECT_FALSE(m.GetChannel(1).GetImage());
            // The colour part is the COLORREF in hexadecimal, so blue comes first: ff, 3f, 7f for
            // RGB(127, 63, 255).
            EXPECT_STREQ(m.GetKey(), "00ff3f7f||mask.bmp");
        }
        else
        {
            EXPECT_EQ(m.GetChannel(1).GetKind(), MaterialChannel::kindColor);
            EXPECT_STREQ(m.GetKey(), "00ff3f7f||");
        }
    }
}

TEST(RenderMaterialRecord, WritesVersion6ByteForByte)
{
    imagetest::ScratchFolder folder;
    const std::string maskPath = folder.Path("mask.bmp");
    // Three bytes that are no image at all: the writer has to copy a named file as it stands,
    // without decoding it.
    imagetest::WriteBytes(maskPath, {'A', 'B', 'C'});

    CRenderMaterial m;
    m.SetAmbient(0.1, 0.2, 0.3);
    m.SetDiffuse(0.5, 0.25, 1.0);
    m.SetEmission(0.01, 0.02, 0.03);
    m.SetShininess(42.0);
    m.SetSpecular(0.7, 0.8, 0.9);
    m.SetTextureRotation(45);
    m.SetAlpha(0.5f);
    m.GetChannel(0).SetPixelsPerUnit(32.0, 16.0);
    m.SetChannel(1, maskPath.c_str(), 0);
    m.SetTransparent(true);
    // Not stored.
    m.SetName("Oak");
    m.SetCategory("CAD");
    m.SetChannel(2, "extra.bmp", 0);

    Record r;
    r.opacityName = maskPath;
    ByteWriter expected = Head(r);
    // Channel 0 has no name, so the single file block after the head belongs to the opacity name.
    expected.I32(3).Chars("ABC");
    EXPECT_EQ(Store(m), expected.Data());

    // Colour and bitmap channels store no name and no file.
    CRenderMaterial plain;
    // The channel colour leaves no trace in the bytes. On loading, an empty colour name makes the
    // reader derive that colour from the diffuse colour instead.
    plain.SetChannelColor(0, RGB(1, 2, 3));
    Record p = DefaultMaterialRecord();
    EXPECT_EQ(Store(plain), Head(p).Data());
}

TEST(RenderMaterialRecord, UnreadableTextureFileIsStoredEmpty)
{
    SetTextureFileWarningOn(false);
    CRenderMaterial m;
    m.SetChannel(0, "Z:\\no\\such\\folder\\wood.bmp", RGB(255, 255, 255));
    Record r = DefaultMaterialRecord();
    r.colourName = "Z:\\no\\such\\folder\\wood.bmp";
    ByteWriter expected = Head(r);
    // The name is kept and a length of 0 follows it, so the layout stays intact although the file
    // cannot be read.
    expected.I32(0);
    EXPECT_EQ(Store(m), expected.Data());
}

TEST(RenderMaterialRecord, EmbeddedTextureFilesBecomeSharedImagesKeyedByName)
{
    const std::vector<BYTE> bmp =
        imagetest::BmpFile(2, 1, 24, BI_RGB, {}, {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0});
    Record r;
    r.colourName = "wood.bmp";
    // The mixed-case ending must still lead to a decoded image, and the key has to keep the
    // spelling as stored.
    r.opacityName = "mask.TgA";
    ByteWriter w = Head(r);
    // File blocks follow the head in channel order, colour before opacity.
    w.I32(static_cast<std::int32_t>(bmp.size())).Bytes(bmp);
    const std::vector<BYTE> tga = SmallTga();
    w.I32(static_cast<std::int32_t>(tga.size())).Bytes(tga);

    CRenderMaterial m;
    Load(w.Take(), m);
    for (int i = 0; i < 2; ++i)
    {
        const MaterialChannel& c = m.GetChannel(i);
        ASSERT_EQ(c.GetKind(), MaterialChannel::kindImage) << i;
        ASSERT_TRUE(c.GetImage()) << i;
        EXPECT_EQ(c.GetImage()->GetWidth(), 2) << i;
        EXPECT_EQ(c.GetImage()->GetHeight(), 1) << i;
    }
    // The files start with different colours, red and blue, so blocks handed to the wrong channel
    // would show.
    EXPECT_EQ(imagetest::DrawnPixel(*m.GetChannel(0).GetImage(), 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(imagetest::DrawnPixel(*m.GetChannel(1).GetImage(), 0, 0), RGB(0, 0, 255));
    EXPECT_STREQ(m.GetKey(), "wood.bmp||mask.TgA");
    EXPECT_STREQ(m.GetChannel(0).GetKey(), "wood.bmp");

    // Written back, each image goes in the form its name asks for.
    CRenderMaterial again;
    Load(Store(m), again);
    for (int i = 0; i < 2; ++i)
    {
        const MaterialChannel& c = again.GetChannel(i);
        ASSERT_TRUE(c.GetImage()) << i;
        // Checked before drawing, since an image object may exist without holding any pixels.
        ASSERT_FALSE(c.GetImage()->IsEmpty()) << i;
        EXPECT_EQ(c.GetImage()->GetWidth(), 2) << i;
        // The second pixel is compared this time: green in the BMP and red in the TGA.
        EXPECT_EQ(imagetest::DrawnPixel(*c.GetImage(), 1, 0),
                  imagetest::DrawnPixel(*m.GetChannel(i).GetImage(), 1, 0))
            << i;
    }
    EXPECT_STREQ(again.GetKey(), "wood.bmp||mask.TgA");
}

TEST(RenderMaterialRecord, SharedImagesAreWrittenAsBmpOrTgaFilesByName)
{
    // 2 x 1 at 24 bits: red, then green.
    auto image = std::make_shared<XImage>();
    ASSERT_TRUE(image->CreateDIB(2, 1, 24, BI_RGB, nullptr, 0));
    const BYTE pixels[6] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00};
    // Copies only the 6 pixel bytes of an 8-byte row. The expected BMP ends in two zero bytes, so
    // the padding has to be written as zero.
    std::copy(std::begin(pixels), std::end(pixels), image->GetRow(0));

    Record r = DefaultMaterialRecord();
    r.colourName = "wood.bmp";
    r.opacityName = "mask.tga";
    ByteWriter expected = Head(r);
    // BMP: file header, info header, one row padded to 8 bytes.
    expected.I32(14 + 40 + 8).Chars("BM").U32(14 + 40 + 8).U32(0).U32(14 + 40);
    expected.U32(40).I32(2).I32(1).U16(1).U16(24).U32(BI_RGB).U32(8).I32(0).I32(0).U32(0).U32(0);
    expected.Bytes(pixels).U16(0);
    // TGA: uncompressed true colour, top row first, rows unpadded.
    expected.I32(18 + 6).U8(0).U8(0).U8(2).Repeat(0, 9).U16(2).U16(1).U8(24).U8(0x20);
    expected.Bytes(pixels);

    CRenderMaterial m;
    // One image under two names: the ending of the name alone decides which file form is written.
    m.SetChannelImage(0, image, "wood.bmp");
    m.SetChannelImage(1, image, "mask.tga");
    EXPECT_EQ(Store(m), expected.Data());
}

TEST(RenderMaterialRecord, EmptyOrNegativeFileBlocksGiveChannelsWithoutImage)
{
    // Nothing follows either length, and Load checks that nothing is left over. A negative length
    // counts as no file here, unlike the negative count of a bitmap block, which is an error.
    for (std::int32_t length : {0, -5})
    {
        Record r;
        r.colourName = "wood.bmp";
        ByteWriter w = Head(r);
        w.I32(length);
        CRenderMaterial m;
        Load(w.Take(), m);
        EXPECT_EQ(m.GetChannel(0).GetKind(), MaterialChannel::kindImage);
        EXPECT_FALSE(m.GetChannel(0).GetImage());
    }
}

TEST(RenderMaterialRecord, EmbeddedBitmapRoundTripsItsPixels)
{
    for (bool topDown : {false, true})
    {
        SCOPED_TRACE(topDown);
        Record r;
        r.bitmap = true;
        ByteWriter w = Head(r);
        Header h;
        std::vector<BYTE> bits = kSmallBits;
        if (topDown)
        {
            // Negating the height and swapping the two 8-byte rows describes the same picture, so
            // both rounds share one set of expected pixels.
            h.height = -2;
            std::swap_ranges(bits.begin(), bits.begin() + 8, bits.begin() + 8);
        }
        BitmapBlock(w, h, bits);

        CRenderMaterial m;
        Load(w.Take(), m);
        ExpectSmallBitmap(m);

        // Storing from a copy also shows that a bitmap taken from a record survives the copy
        // constructor.
        const CRenderMaterial copy(m);
        CRenderMaterial again;
        Load(Store(copy), again);
        ExpectSmallBitmap(again);
    }
}

TEST(RenderMaterialRecord, BadEmbeddedBitmapsFailAsDamagedRecords)
{
    struct Case
    {
        const char* what;
        // Receives a header and bits that would load without error and spoils them in place.
        std::function<void(Header&, std::vector<BYTE>&)> change;
    };
    // The size check alone does not catch each of these. At 23 bits, a row of 46 bits still rounds
    // up to 8 bytes and fits, so the bit count itself must be refused. A width of 3 needs 12 bytes
    // a row, 24 in all, against the 16 present, and INT32_MIN has no positive counterpart in 32
    // bits.
    const Case cases[] = {
        {"core header size", [](Header& h, auto&) { h.size = 12; }},
        {"V5 header size", [](Header& h, auto&) { h.size = 124; }},
        {"zero width", [](Header& h, auto&) { h.width = 0; }},
        {"negative width", [](Header& h, auto&) { h.width = -2; }},
        {"zero height", [](Header& h, auto&) { h.height = 0; }},
        {"huge width", [](Header& h, auto&) { h.width = 0x7FFFFFFF; }},
        {"huge height", [](Header& h, auto&) { h.height = INT32_MIN; }},
        {"two planes", [](Header& h, auto&) { h.planes = 2; }},
        {"8 bits without a palette", [](Header& h, auto&) { h.bits = 8; }},
        {"1 bit", [](Header& h, auto&) { h.bits = 1; }},
        {"0 bits", [](Header& h, auto&) { h.bits = 0; }},
        {"odd bit count", [](Header& h, auto&) { h.bits = 23; }},
        {"RLE", [](Header& h, auto&) { h.compression = BI_RLE8; }},
        {"bit fields without masks", [](Header& h, auto&) { h.compression = BI_BITFIELDS; }},
        {"JPEG", [](Header& h, auto&) { h.compression = BI_JPEG; }},
        {"colour table", [](Header& h, auto&) { h.colorsUsed = 2; }},
        {"bits short of the rows", [](Header&, auto& bits) { bits.resize(15); }},
        {"rows wider than the bits", [](Header& h, auto&) { h.width = 3; }},
        {"32-bit rows in 24-bit bits",
         [](Header& h, auto&)
         {
             h.bits = 32;
             // At 32 bits the 2 x 2 picture needs 8 * 2 = 16 bytes and would fit exactly; the
             // third row raises the need to 24 and makes it fail.
             h.height = 3;
         }},
    };
    for (const Case& c : cases)
    {
        Record r;
        r.bitmap = true;
        ByteWriter w = Head(r);
        Header h;
        std::vector<BYTE> bits = kSmallBits;
        c.change(h, bits);
        BitmapBlock(w, h, bits);
        CRenderMaterial m;
        EXPECT_EQ(ArchiveFailure([&] { Load(w.Take(), m); }), CArchiveException::genericException)
            << c.what;
        // A refused block must not leave the channel claiming a bitmap.
        EXPECT_NE(m.GetChannel(0).GetKind(), MaterialChannel::kindBitmap) << c.what;
    }

    // A negative count, and a count beyond the data.
    for (std::int32_t n : {-1, 1 << 30})
    {
        Record r;
        r.bitmap = true;
        ByteWriter w = Head(r);
        // Written without BitmapBlock, whose count follows the real size. The header below is
        // sound, so only the count can be at fault.
        w.I32(n).U32(0);
        Header h;
        w.U32(h.size).I32(2).I32(2).U16(1).U16(24).U32(BI_RGB).U32(0).I32(0).I32(0).U32(0).U32(0);
        w.Bytes(kSmallBits);
        CRenderMaterial m;
        // A negative count is damage in itself, while 1 << 30 is a possible count that the 16
        // bytes present cannot satisfy, hence the two causes.
        EXPECT_EQ(ArchiveFailure([&] { Load(w.Take(), m); }),
                  n < 0 ? CArchiveException::genericException : CArchiveException::endOfFile)
            << n;
    }
}

TEST(RenderMaterialRecord, CountsBeyondTheDataAreEndOfFile)
{
    Record r;
    r.colourName = "wood.bmp";
    ByteWriter w = Head(r);
    // The file block promises 1 << 30 bytes and supplies two.
    w.I32(1 << 30).Chars("BM");
    CRenderMaterial m;
    EXPECT_EQ(ArchiveFailure([&] { Load(w.Take(), m); }), CArchiveException::endOfFile);
}

TEST(RenderMaterialRecord, ShortRecordKeepsTheFieldsReadSoFar)
{
    Record r;
    std::vector<BYTE> bytes = Head(r).Take();
    // 52 bytes remain, so reading stops at the first emission component.
    bytes.resize(4 + 6 * 8); // version, ambient and diffuse
    CRenderMaterial m;
    EXPECT_EQ(ArchiveFailure([&] { Load(bytes, m); }), CArchiveException::endOfFile);
    // The reader assigns fields as it goes and does not roll back: ambient and diffuse hold the
    // record's values, while emission and shininess still hold their defaults.
    EXPECT_EQ(m.GetAmbient(), (MaterialColor{0.1, 0.2, 0.3}));
    EXPECT_EQ(m.GetDiffuse(), (MaterialColor{0.5, 0.25, 1.0}));
    EXPECT_EQ(m.GetEmission(), (MaterialColor{}));
    EXPECT_EQ(m.GetShininess(), 100.0);
}

TEST(RenderMaterialRecord, WrongArchiveModeIsRefused)
{
    CMemFile file;
    CRenderMaterial m;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_EQ(ArchiveFailure([&] { ReadRenderMaterial(ar, m); }), CArchiveException::writeOnly);
        // Ends the archive without a regular close, as nothing was stored that would need to reach
        // the file.
        ar.Abort();
    }
    // A complete record, so the mode of the archive is the one thing left to object to.
    std::vector<BYTE> bytes = Head(Record{}).Take();
    CMemFile input(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&input, CArchive::load);
    EXPECT_EQ(ArchiveFailure([&] { WriteRenderMaterial(ar, m); }), CArchiveException::readOnly);
}

} // namespace
