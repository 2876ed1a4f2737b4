/*
 * Round-trip tests for single objects: a DwgObjectHeadValues and a callback that writes the type's
 * own fields go through DwgObjectEncoder, and the resulting bytes go through a DwgObjectDecoder
 * made for the same release. The decoded record is then checked by its members and by its groups,
 * which are turned into strings by code. What the encoder cannot write must throw
 * std::invalid_argument. The last test takes the longer way, through DwgFileR13Writer and
 * DwgFileR13, before it decodes. Encoder and decoder must share a version, since the layout of the
 * bits depends on it.
 */
#include "acad/DwgObjectEncoder.h"
#include "acad/DwgFileR13.h"
#include "acad/DwgFileR13Writer.h"
#include "acad/DwgObjectDecoder.h"
#include "acad/DwgOutFiler.h"

#include <gtest/gtest.h>

#include <numbers>
#include <stdexcept>
#include <string>

namespace
{
// The decoder names this type POINT without being given any class entry, so the tests can pass it
// an empty class list.
constexpr int kPointType = 0x1B;

// Every group of a code, as text for texts and as a number otherwise.
std::vector<std::string> Values(const DwgObjectRecord& record, int code)
{
    // Stays empty when the record has no group of the code, so comparing with an empty vector
    // asserts absence, and comparing with one element asserts that the code occurs exactly once.
    std::vector<std::string> values;
    for (const DxfGroup& g : record.groups)
        if (g.code == code)
            values.push_back(g.IsText() ? g.text : std::to_string(g.AsReal()));
    return values;
}

// Expected numbers must take the same path as those in Values: std::to_string gives six decimals,
// so 3 becomes "3.000000" and differences past the sixth decimal do not count.
std::string Number(double value)
{
    return std::to_string(value);
}

// Decodes with the release the object was encoded for; another one would expect other fields in
// the head. The object starts its own buffer, hence offset 0.
DwgObjectRecord Decoded(AcDb::AcDbDwgVersion version, const DwgEncodedObject& object)
{
    const DwgObjectDecoder decoder(version, {});
    return decoder.decodeAt(object.data.data(), object.data.size(), 0);
}

// One release with one kind of owner and one state of the chain. Where linksDefault is true, the
// previous and next handles set in the head must not come back.
struct PointCase
{
    AcDb::AcDbDwgVersion version;
    DwgObjectRecord::Space space;
    bool linksDefault;
};

// A point entity with all its common data, encoded and decoded again by the
// reader: the head, the chain links, the references and the type's own
// fields behind them come back as written, in every release the encoder
// writes.
TEST(DwgObjectEncoder, AnEntityReadsBackThroughTheDecoder)
{
    // The chain comes back in two cases only, 1012 in model space and 1015 in paper space. The
    // 1018 case in model space has linksDefault false too, yet must read back without links.
    const PointCase cases[] = {
        {AcDb::kDHL_1012, DwgObjectRecord::Space::Model, false},
        {AcDb::kDHL_1014, DwgObjectRecord::Space::Owner, true},
        {AcDb::kDHL_1015, DwgObjectRecord::Space::Paper, false},
        {AcDb::kDHL_1015, DwgObjectRecord::Space::Owner, true},
        {AcDb::kDHL_1018, DwgObjectRecord::Space::Model, false},
        {AcDb::kDHL_1018, DwgObjectRecord::Space::Owner, true},
    };
    for (const PointCase& c : cases)
    {
        // Failures name the release by its number, since all cases share the same assertions.
        SCOPED_TRACE(static_cast<int>(c.version));
        DwgObjectHeadValues head;
        head.owner = 0x1F;
        head.reactors = {0x30, 0x31};
        head.xdictionary = 0x40;
        head.space = c.space;
        head.layer = 0x10;
        head.linetype = 0x14;
        head.color = 3;
        head.linetypeScale = 2.5;
        head.invisible = true;
        // Must be one of the weights the format has an index for; 33, for one, is refused in
        // WhatItCannotWriteIsRefused.
        head.lineWeight = 35;
        // The links below are set in every case, even where they are not to be written, so that a
        // leak of them into the record would show.
        head.linksDefault = c.linksDefault;
        head.previous = 0x2A0;
        head.next = 0x2A2;
        const DwgObjectEncoder encoder(c.version);
        const DwgEncodedObject object =
            encoder.encode(kPointType, 0x2A1, true, head,
                           [](DwgOutFiler& out)
                           {
                               // The order has to match what the decoder reads for a point:
                               // position, thickness, extrusion, then the angle of the X axis.
                               // Swapping two of them would shift every field behind.
                               out.data().BD3(AcGePoint3d(1, 2, 3));
                               out.writeThickness(0.5);
                               out.writeExtrusion(AcGeVector3d(0, 0, 1));
                               out.writeBitDouble(std::numbers::pi / 2);
                           });
        EXPECT_EQ(object.handle, 0x2A1u);
        const DwgObjectRecord record = Decoded(c.version, object);
        EXPECT_EQ(record.dxfName, "POINT");
        EXPECT_EQ(record.handle, 0x2A1u);
        EXPECT_TRUE(record.entity);
        EXPECT_EQ(record.space, c.space);
        // An entity of model or paper space leaves its owner out.
        EXPECT_EQ(record.owner, c.space == DwgObjectRecord::Space::Owner ? 0x1Fu : 0u);
        // R2004 on keeps no entity chain.
        const bool chain = !c.linksDefault && c.version < AcDb::kDHL_1018;
        // Without a chain the record must say so and give 0 for both links: 1015 in paper space
        // gives 0x2A0 and 0x2A2, 1018 in model space gives 0 and 0.
        EXPECT_EQ(record.linksDefault, !chain);
        EXPECT_EQ(record.previous, chain ? 0x2A0u : 0u);
        EXPECT_EQ(record.next, chain ? 0x2A2u : 0u);
        // Handles come back as hexadecimal text, so 0x40 is "40" and not "64".
        EXPECT_EQ(Values(record, 360), std::vector<std::string>{"40"});
        // The reactors are searched for rather than compared as a whole list, so other groups of
        // code 330 in the record do not fail the test.
        const std::vector<std::string> softPointers = Values(record, 330);
        EXPECT_NE(std::find(softPointers.begin(), softPointers.end(), "30"), softPointers.end());
        EXPECT_NE(std::find(softPointers.begin(), softPointers.end(), "31"), softPointers.end());
        EXPECT_EQ(Values(record, 8), std::vector<std::string>{"10"});
        EXPECT_EQ(Values(record, 6), std::vector<std::string>{"14"});
        EXPECT_EQ(Values(record, 62), std::vector<std::string>{Number(3)});
        EXPECT_EQ(Values(record, 48), std::vector<std::string>{Number(2.5)});
        EXPECT_EQ(Values(record, 60), std::vector<std::string>{Number(1)});
        // Release 2000 first keeps an entity's line weight.
        EXPECT_EQ(Values(record, 370), c.version >= AcDb::kDHL_1015
                                           ? std::vector<std::string>{Number(35)}
                                           : std::vector<std::string>{});
        EXPECT_EQ(Values(record, 10), std::vector<std::string>{Number(1)});
        EXPECT_EQ(Values(record, 20), std::vector<std::string>{Number(2)});
        EXPECT_EQ(Values(record, 30), std::vector<std::string>{Number(3)});
        EXPECT_EQ(Values(record, 39), std::vector<std::string>{Number(0.5)});
        // The angle is written in radians and given in degrees, as DXF has it: pi / 2 becomes 90.
        EXPECT_EQ(Values(record, 50), std::vector<std::string>{Number(90)});
    }
}

// What varies in the colour and the dictionary: -1 stands for no true colour or no transparency,
// index 256 for by layer, and 0 for no extension dictionary.
struct ColorCase
{
    std::int16_t index;
    std::int32_t trueColor;
    std::int64_t transparency;
    std::uint64_t xdictionary;
};

// R2004's entity colour carries a true colour and a transparency behind its
// flags, and an object without an extension dictionary says so by a bit
// and leaves its handle out: the references behind it still read as
// written.
TEST(DwgObjectEncoder, R2004ColoursAndExtensionDictionaryReadBack)
{
    // The cases mix the optional parts so that each is both present and absent. The last one has
    // true colour 0, which is black and still a colour: only a negative value means none.
    const ColorCase cases[] = {
        {7, -1, -1, 0},
        {256, 0x123456, -1, 0x40},
        {0, 0xFFFFFF, 0x020000FF, 0},
        {1, 0, 0x02000010, 0x41},
    };
    for (const ColorCase& c : cases)
    {
        SCOPED_TRACE(c.trueColor);
        DwgObjectHeadValues head;
        head.space = DwgObjectRecord::Space::Model;
        head.xdictionary = c.xdictionary;
        // These three references follow the optional dictionary handle. Were its absence not
        // noticed, the layer's 0x10 would be taken for the dictionary and the others would move up
        // by one.
        head.layer = 0x10;
        head.linetype = 0x14;
        head.plotStyle = 0x18;
        head.color = c.index;
        head.trueColor = c.trueColor;
        head.transparency = c.transparency;
        const DwgEncodedObject object = DwgObjectEncoder(AcDb::kDHL_1018)
                                            .encode(kPointType, 0x2A1, true, head,
                                                    [](DwgOutFiler& out)
                                                    {
                                                        out.data().BD3(AcGePoint3d(4, 5, 6));
                                                        out.writeThickness(0);
                                                        out.writeExtrusion(AcGeVector3d(0, 0, 1));
                                                        out.writeBitDouble(0);
                                                    });
        const DwgObjectRecord record = Decoded(AcDb::kDHL_1018, object);
        // By layer is what a DXF file gives by leaving the colour out.
        EXPECT_EQ(Values(record, 62), c.index == 256 ? std::vector<std::string>{}
                                                     : std::vector<std::string>{Number(c.index)});
        EXPECT_EQ(Values(record, 420), c.trueColor >= 0
                                           ? std::vector<std::string>{Number(c.trueColor)}
                                           : std::vector<std::string>{});
        EXPECT_EQ(Values(record, 360),
                  c.xdictionary != 0 ? std::vector<std::string>{FormatDxfHandle(c.xdictionary)}
                                     : std::vector<std::string>{});
        EXPECT_EQ(Values(record, 8), std::vector<std::string>{"10"});
        EXPECT_EQ(Values(record, 6), std::vector<std::string>{"14"});
        EXPECT_EQ(Values(record, 390), std::vector<std::string>{"18"});
        // The point's own fields lie behind the colour, so they read as 4 and 6 only if the true
        // colour and transparency were taken at their right length.
        EXPECT_EQ(Values(record, 10), std::vector<std::string>{Number(4)});
        EXPECT_EQ(Values(record, 30), std::vector<std::string>{Number(6)});
    }
}

// An object of a type no layout reads keeps its head, and its data as
// written; its linetype by layer names none.
TEST(DwgObjectEncoder, AnObjectWithoutLayoutKeepsItsHeadAndData)
{
    for (AcDb::AcDbDwgVersion version : {AcDb::kDHL_1012, AcDb::kDHL_1015, AcDb::kDHL_1018})
    {
        DwgObjectHeadValues head;
        head.owner = 0xC;
        const DwgObjectEncoder encoder(version);
        // VBA_PROJECT, which no layout reads.
        const DwgEncodedObject object = encoder.encode(0x51, 0x77, false, head,
                                                       [](DwgOutFiler& out)
                                                       {
                                                           // A number and a reference stand for data of unknown
                                                           // shape. No group is expected for them; they are
                                                           // checked through the raw bytes below.
                                                           out.writeBitLong(123456);
                                                           out.writeHandle(5, 0x99);
                                                       });
        const DwgObjectRecord record = Decoded(version, object);
        EXPECT_EQ(record.handle, 0x77u);
        EXPECT_FALSE(record.entity);
        EXPECT_EQ(record.owner, 0xCu);
        // The head set no extension dictionary, so none may appear, in the releases before R2004
        // either.
        EXPECT_TRUE(Values(record, 360).empty());
        // The record carries the complete encoded bytes, head included, so an object whose fields
        // are not understood loses nothing.
        EXPECT_EQ(record.data, object.data);
    }
}

// Releases past 2004, line weights no index stands for and fields the format
// cannot hold are refused rather than written wrong.
TEST(DwgObjectEncoder, WhatItCannotWriteIsRefused)
{
    DwgObjectHeadValues head;
    EXPECT_THROW((void)DwgObjectEncoder(AcDb::kDHL_1021).encode(kPointType, 1, true, head, {}),
                 std::invalid_argument);
    // The same head is used again, so the weight is the only thing changed; 1015 is a release that
    // stores weights.
    head.lineWeight = 33;
    EXPECT_THROW((void)DwgObjectEncoder(AcDb::kDHL_1015).encode(kPointType, 1, true, head, {}),
                 std::invalid_argument);
    // Back to a valid weight, so that the refusal can only come from the text: 70000 characters
    // are more than the 65535 a 16-bit length can count.
    head.lineWeight = -1;
    EXPECT_THROW((void)DwgObjectEncoder(AcDb::kDHL_1015)
                     .encode(499, 1, false, head,
                             [](DwgOutFiler& out)
                             { (void)out.writeString(std::string(70000, 'x')); }),
                 std::invalid_argument);
}
// Objects encoded and written into a file by the file writer are found in
// the file read back, each decoding to the object written, in every release.
TEST(DwgObjectEncoder, EncodedObjectsReadBackFromTheWrittenFile)
{
    for (AcDb::AcDbDwgVersion version : {AcDb::kDHL_1012, AcDb::kDHL_1014, AcDb::kDHL_1015})
    {
        SCOPED_TRACE(static_cast<int>(version));
        const DwgObjectEncoder encoder(version);
        DwgFileR13Writer writer(version);
        // Handle, colour and position all derive from i, so an object found at the wrong place or
        // decoded from the wrong offset shows up in at least one of them.
        for (int i = 0; i < 20; ++i)
        {
            DwgObjectHeadValues head;
            head.space = DwgObjectRecord::Space::Model;
            head.layer = 0x10;
            head.color = static_cast<std::int16_t>(i + 1);
            writer.addObject(encoder.encode(kPointType, 0x100 + i, true, head,
                                            [i](DwgOutFiler& out)
                                            {
                                                // The negation is done on an int, so i = 0 gives
                                                // plain 0 and prints like Number(-i) below; a
                                                // floating-point negative zero would print with a
                                                // minus sign.
                                                out.data().BD3(AcGePoint3d(i, -i, 0));
                                                out.writeThickness(0);
                                                out.writeExtrusion(AcGeVector3d(0, 0, 1));
                                                out.writeBitDouble(0);
                                            }));
        }
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(writer.write(bytes), Acad::eOk);
        DwgFileR13 file;
        ASSERT_EQ(file.read(bytes.data(), bytes.size()), Acad::eOk);
        EXPECT_TRUE(file.warnings().empty());
        // Has to stop the test on failure, since the loop below indexes the list up to 19.
        ASSERT_EQ(file.objects().size(), 20u);
        const DwgObjectDecoder decoder(version, {});
        for (int i = 0; i < 20; ++i)
        {
            const DwgObjectLocation& at = file.objects()[i];
            EXPECT_EQ(at.type, kPointType);
            // The length given runs to the end of the file and not to the end of the object, so
            // the decoder has to find the object's end from its own data.
            const DwgObjectRecord record =
                decoder.decode(bytes.data() + at.offset, bytes.size() - at.offset);
            EXPECT_EQ(record.handle, 0x100u + i);
            EXPECT_EQ(Values(record, 62), std::vector<std::string>{Number(i + 1)});
            EXPECT_EQ(Values(record, 20), std::vector<std::string>{Number(-i)});
        }
    }
}
} // namespace
