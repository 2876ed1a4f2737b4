/*
 * Checks the reading of DWG objects along two paths: ReadInto fills a database object through
 * dwgInFields, while DwgObjectDecoder turns the framed bytes into a record of DXF groups. Most
 * inputs are written bit by bit with DwgBitWriter callbacks, which DwgEntityBytes or
 * DwgObjectBytes wrap in the common data. The order of calls in a callback is the layout under
 * test, so moving one changes the meaning of what follows it. The DwgEntityRead tests run for both
 * R14 and 2000, and the others fix their release. The last tests compare whole sequences of
 * groups, so order counts there as well as values.
 */
#include "DwgObjectBytes.h"

#include "acad/AcDbCurves.h"
#include "acad/AcDbPolylines.h"
#include "acad/AcDbText.h"
#include "acad/DwgBitReader.h"
#include "acad/DwgInFiler.h"
#include "acad/DwgObjectDecoder.h"
#include "acad/DwgReadError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Gives the first group with the code, or null when there is none, which is why the callers assert
// before using it. The pointer goes into r.groups and lasts only as long as the record does.
const DxfGroup* FindGroup(const DwgObjectRecord& r, int code)
{
    for (const DxfGroup& g : r.groups)
        if (g.code == code)
            return &g;
    return nullptr;
}

// Reads an object's bytes into the object through its dwgInFields, as a
// drawing without a database gives them.
template <typename T>
Acad::ErrorStatus ReadInto(T& object, const std::vector<std::uint8_t>& bytes,
                           AcDb::AcDbDwgVersion version)
{
    // The first reader only takes the size in front and tells where the body starts. The second is
    // opened on the body alone, so its bit positions count from the object's type, as the size in
    // bits does, and its length leaves the CRC out.
    DwgBitReader whole(bytes.data(), bytes.size(), version);
    const std::uint32_t size = whole.MS();
    const std::size_t start = static_cast<std::size_t>(whole.bitPosition() / 8);
    DwgBitReader data(bytes.data() + start, size, version);
    DwgInFiler filer(data);
    return object.dwgInFields(&filer);
}

// Objects copied from the format description's own examples (R14).
TEST(DwgObjectDecoder, ReadsTheReferenceExamples)
{
    const std::vector<std::uint8_t> line = {
        0x35, 0x00, 0x44, 0xC0, 0x73, 0x22, 0xE8, 0x08, 0x00, 0x01, 0x13, 0x00, 0x6B, 0xB5, 0x95,
        0xB2, 0xD9, 0x24, 0x08, 0x04, 0x88, 0x93, 0xFD, 0xFD, 0x9A, 0x00, 0xFA, 0x04, 0x53, 0xE6,
        0xF4, 0xDB, 0xB6, 0xB6, 0x90, 0x20, 0x12, 0x02, 0x4F, 0xF7, 0xF6, 0x68, 0x03, 0xE8, 0x15,
        0x4E, 0x08, 0x11, 0x82, 0x88, 0x7A, 0x88, 0x9A, 0x03, 0x06, 0xFA, 0xFE};
    // The empty second argument is the list of classes; the types in these examples are built in
    // and need no entry there.
    const DwgObjectDecoder decoder(AcDb::kDHL_1014, {});
    const DwgObjectRecord r = decoder.decode(line.data(), line.size());
    EXPECT_EQ(r.type, 0x13);
    EXPECT_EQ(r.dxfName, "LINE");
    EXPECT_EQ(r.handle, 0xCCu);
    EXPECT_TRUE(r.entity);
    ASSERT_NE(FindGroup(r, 8), nullptr);
    // The decoder has only the object's bytes and no layer table, so group 8 carries the layer's
    // handle as text instead of a name. The test asks only that it parses to something other than
    // zero.
    EXPECT_NE(ParseDxfHandle(FindGroup(r, 8)->text), 0u);

    const std::vector<std::uint8_t> text = {
        0x49, 0x00, 0x40, 0x40, 0x53, 0x20, 0x58, 0x10, 0x00, 0x05, 0x5B, 0x40, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,
        0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x14, 0xD4, 0x4D, 0x4C, 0xCC, 0xCC, 0xCC, 0xCC, 0xE4,
        0x9F, 0xA8, 0x63, 0xA3, 0x43, 0x4B, 0x99, 0x03, 0x4B, 0x99, 0x03, 0xA3, 0x2B,
        0xC3, 0xA5, 0x46, 0x0A, 0x21, 0xE8, 0x08, 0x0A, 0x22, 0x00, 0xC9, 0x72};
    // The text goes through ReadInto where the line above went through the decoder, so the
    // reference bytes exercise both ways of reading.
    AcDbText t;
    ASSERT_EQ(ReadInto(t, text, AcDb::kDHL_1014), Acad::eOk);
    EXPECT_EQ(t.handle(), 0x4Cu);
    EXPECT_EQ(t.textString(), "this is text");
}

class DwgEntityRead : public testing::TestWithParam<AcDb::AcDbDwgVersion>
{
protected:
    AcDb::AcDbDwgVersion V() const { return GetParam(); }
    // The callbacks branch on this where the two releases lay out the same entity differently. The
    // expectations behind them are shared, so both layouts must give the same values.
    bool R14() const { return V() < AcDb::kDHL_1015; }
};

TEST_P(DwgEntityRead, Line)
{
    const auto bytes = DwgEntityBytes(V(), 0x13, 0x2A, {},
                                      [&](DwgBitWriter& w)
                                      {
                                          if (R14())
                                          {
                                              w.BD3({1, 2, 3});
                                              w.BD3({4, 5, 6});
                                          }
                                          else
                                          {
                                              // From 2000 on the coordinates go in pairs, start
                                              // then end, for x, y and z in turn. DD writes its
                                              // first argument relative to the second, the
                                              // default, so the reader must already hold the start
                                              // value: 4 is written against 1, 5 against 2 and 6
                                              // against 3. A true flag here would drop the z pair
                                              // altogether.
                                              w.B(false); // the z are given
                                              w.RD(1);
                                              w.DD(4, 1);
                                              w.RD(2);
                                              w.DD(5, 2);
                                              w.RD(3);
                                              w.DD(6, 3);
                                          }
                                          // Thickness and normal need no branch, since the writer
                                          // was made with the version and BT and BE choose the
                                          // form that belongs to it.
                                          w.BT(0.5);
                                          w.BE({0, 0, 1});
                                      });
    AcDbLine line;
    ASSERT_EQ(ReadInto(line, bytes, V()), Acad::eOk);
    EXPECT_EQ(line.handle(), 0x2Au);
    EXPECT_EQ(line.startPoint(), AcGePoint3d(1, 2, 3));
    EXPECT_EQ(line.endPoint(), AcGePoint3d(4, 5, 6));
    EXPECT_DOUBLE_EQ(line.thickness(), 0.5);
    EXPECT_EQ(line.normal(), AcGeVector3d(0, 0, 1));
}

TEST_P(DwgEntityRead, ArcAnglesComeInRadians)
{
    const auto bytes = DwgEntityBytes(V(), 0x11, 0x30, {},
                                      [&](DwgBitWriter& w)
                                      {
                                          w.BD3({10, 20, 0});
                                          w.BD(5);
                                          w.BT(0);
                                          w.BE({0, 0, 1});
                                          // The angles come last, behind the centre, radius,
                                          // thickness and normal. They are written in radians and
                                          // must come back unchanged; a reader turning them into
                                          // the degrees of a DXF file would give 90 and 180 here.
                                          w.BD(kPi / 2);
                                          w.BD(kPi);
                                      });
    AcDbArc arc;
    ASSERT_EQ(ReadInto(arc, bytes, V()), Acad::eOk);
    EXPECT_EQ(arc.center(), AcGePoint3d(10, 20, 0));
    EXPECT_DOUBLE_EQ(arc.radius(), 5);
    EXPECT_NEAR(arc.startAngle(), kPi / 2, 1e-12);
    EXPECT_NEAR(arc.endAngle(), kPi, 1e-12);
}

TEST_P(DwgEntityRead, LwPolylineVerticesBulgesAndWidths)
{
    const auto bytes = DwgEntityBytes(V(), 0x4D, 0x31, {},
                                      [&](DwgBitWriter& w)
                                      {
                                          // closed (512), elevation (8), bulges (16), widths (32)
                                          w.BS(512 | 8 | 16 | 32);
                                          w.BD(7); // elevation
                                          // The three counts stand together before any of the
                                          // lists: vertices, then bulges, then width pairs. The
                                          // bulge and width counts are there only because their
                                          // flags, 16 and 32, are set above.
                                          w.BL(3);
                                          w.BL(3);
                                          w.BL(3);
                                          const AcGePoint2d p[] = {{0, 0}, {10, 0}, {10, 5}};
                                          w.RD2(p[0]);
                                          // The first vertex is written in full. In 2000 each
                                          // later one takes the vertex before it as its default,
                                          // so {10, 5} is written against {10, 0}, and a reader
                                          // that loses one vertex gets the following ones wrong
                                          // too.
                                          for (int i = 1; i < 3; ++i)
                                              if (R14())
                                                  w.RD2(p[i]);
                                              else
                                                  w.DD2(p[i], p[i - 1]);
                                          for (double b : {0.0, 1.0, 0.0})
                                              w.BD(b);
                                          for (int i = 0; i < 3; ++i)
                                          {
                                              // Each vertex has its start width and then its end
                                              // width: 0 and 0, 0.25 and 0.5, 0.5 and 1. They are
                                              // interleaved, not given as two lists.
                                              w.BD(0.25 * i);
                                              w.BD(0.5 * i);
                                          }
                                      });
    AcDbPolyline pl;
    ASSERT_EQ(ReadInto(pl, bytes, V()), Acad::eOk);
    ASSERT_EQ(pl.numVerts(), 3u);
    EXPECT_TRUE(pl.isClosed());
    EXPECT_DOUBLE_EQ(pl.elevation(), 7);
    EXPECT_DOUBLE_EQ(pl.getBulgeAt(1), 1.0);
    // The vertices are plane points, so the z of 7 expected here can only come from the elevation.
    AcGePoint3d p;
    ASSERT_EQ(pl.getPointAt(2, p), Acad::eOk);
    EXPECT_EQ(p, AcGePoint3d(10, 5, 7));
}

TEST_P(DwgEntityRead, TextWithItsAlignment)
{
    const auto bytes = DwgEntityBytes(
        V(), 0x01, 0x40, {},
        [&](DwgBitWriter& w)
        {
            // R14 writes every field in full, even those at their defaults. The 2000 form starts
            // with a byte of flags and leaves defaults out, so the two branches differ in length
            // but describe the same text.
            if (R14())
            {
                w.BD(2); // elevation
                w.RD2({1, 1});
                w.RD2({3, 1});
                w.BD3({0, 0, 1});
                w.BD(0);
                w.BD(0); // oblique
                w.BD(kPi / 6);
                w.BD(2.5);
                w.BD(1);
                w.T("Hello");
                w.BS(0);
                w.BS(1); // centred
                w.BS(0);
            }
            else
            {
                // Given: elevation, alignment, rotation, height; the rest default.
                w.RC(0x04 | 0x10 | 0x20 | 0x80);
                w.RD(2);
                w.RD2({1, 1});
                // The alignment point uses the insertion point as its default, so both must be
                // given the same {1, 1} as the line above. Only x differs from it.
                w.DD2({3, 1}, {1, 1});
                w.BE({0, 0, 1});
                w.BT(0);
                w.RD(kPi / 6);
                w.RD(2.5);
                w.T("Hello");
                w.BS(1);
            }
        },
        [](DwgBitWriter& w) { w.H(5, 0); }); // no style
    AcDbText text;
    ASSERT_EQ(ReadInto(text, bytes, V()), Acad::eOk);
    EXPECT_EQ(text.textString(), "Hello");
    EXPECT_EQ(text.position(), AcGePoint3d(1, 1, 2));
    EXPECT_EQ(text.alignmentPoint(), AcGePoint3d(3, 1, 2));
    EXPECT_DOUBLE_EQ(text.height(), 2.5);
    EXPECT_NEAR(text.rotation(), kPi / 6, 1e-12);
}

// Runs each TEST_P above once for R14 and once for 2000, the two sides of the kDHL_1015 comparison
// in R14().
INSTANTIATE_TEST_SUITE_P(Releases, DwgEntityRead,
                         testing::Values(AcDb::kDHL_1014, AcDb::kDHL_1015));

TEST(DwgObjectDecoder, AnotherTypeThanTheObjectsIsRefused)
{
    // The data is a complete circle with centre, radius, thickness and normal, so the type is the
    // only ground for refusing it. The error comes back as a status, unlike the decoder's
    // exceptions below.
    const auto bytes = DwgEntityBytes(AcDb::kDHL_1015, 0x12, 0x20, {},
                                      [](DwgBitWriter& w)
                                      {
                                          w.BD3({0, 0, 0});
                                          w.BD(1);
                                          w.BT(0);
                                          w.BE({0, 0, 1});
                                      });
    AcDbLine line;
    EXPECT_EQ(ReadInto(line, bytes, AcDb::kDHL_1015), Acad::eNotThatKindOfClass);
}

// Sizes and counts from the file are checked before anything is read or
// made of them.
TEST(DwgObjectDecoder, SizesPastTheObjectThrow)
{
    const DwgObjectDecoder decoder(AcDb::kDHL_1015, {});
    auto line = DwgEntityBytes(AcDb::kDHL_1015, 0x13, 0x2A, {},
                               [](DwgBitWriter& w)
                               {
                                   // True says that both z are zero and left out, so only the x
                                   // and y pairs follow.
                                   w.B(true);
                                   w.RD(0);
                                   w.DD(0, 0);
                                   w.RD(0);
                                   w.DD(0, 0);
                                   w.BT(0);
                                   w.BE({0, 0, 1});
                               });
    // The whole object reads; cut short, its handle stream is not there.
    EXPECT_NO_THROW((void)decoder.decode(line.data(), line.size()));
    // The size in front takes two of these four bytes and still tells the full length, so it
    // claims far more than the two bytes left behind it.
    EXPECT_THROW((void)decoder.decode(line.data(), 4), DwgReadError);

    // A polyline claiming a million vertices in a few bytes.
    const auto lw = DwgEntityBytes(AcDb::kDHL_1015, 0x4D, 0x31, {},
                                   [](DwgBitWriter& w)
                                   {
                                       w.BS(0);
                                       // The count is the last thing in the data, and no vertices
                                       // follow. The reader has to hold it against what is left of
                                       // the object.
                                       w.BL(1000000);
                                   });
    EXPECT_THROW((void)decoder.decode(lw.data(), lw.size()), DwgReadError);

    // An object whose data size in bits points past its end.
    const auto object = DwgObjectBytes(AcDb::kDHL_1015, 0x2A, 0x40, 0x0C,
                                       [](DwgBitWriter& w)
                                       {
                                           w.BL(0);
                                           w.BS(1);
                                           w.RC(0);
                                       });
    std::vector<std::uint8_t> bad = object;
    // Index 3 passes the two bytes of the size in front and the body's first byte. The type takes
    // 10 bits, so the long starts at bit 10 of the body, and this byte lifts the long's low byte
    // to at least 0xFC. That tells 252 bits or more, while the body has 14 bytes, or 112 bits.
    bad[1 + 2] = 0xFF; // inside the raw long of the size in bits
    EXPECT_THROW((void)decoder.decode(bad.data(), bad.size()), DwgReadError);
}

TEST(DwgObjectDecoder, ExtendedDataBecomesItsGroups)
{
    // A point whose one application's data holds 1000 "abc" (length, code
    // page, characters) and 1070 7.
    const std::uint8_t data[] = {0, 3, 0xE4, 0x04, 'a', 'b', 'c', 70, 7, 0};
    std::uint64_t sizeBits = 0;
    std::vector<std::uint8_t> body;
    // DwgEntityBytes always writes an empty extended data, so the entity is laid out by hand here.
    // The first pass finds sizeBits and the second writes it into the long; the body kept is the
    // second one's.
    for (int pass = 0; pass < 2; ++pass)
    {
        DwgBitWriter w(AcDb::kDHL_1015);
        w.BS(0x1B);
        w.RL(static_cast<std::int32_t>(sizeBits));
        w.H(0, 0x77);
        w.BS(sizeof data);
        w.H(5, 0x12); // the application's record
        w.bytes(data, sizeof data);
        // A size of 0 ends the list of applications. Without it the reader would take the entity's
        // next bits for another application's size.
        w.BS(0);
        w.B(false);
        w.BB(2);
        w.BL(0);
        w.B(true);
        AcCmColor c;
        c.setColorIndex(256);
        w.CMC(c);
        w.BD(1);
        w.BB(0);
        w.BB(0);
        w.BS(0);
        w.RC(29);
        w.BD3({1, 2, 3});
        w.BT(0);
        w.BE({0, 0, 1});
        w.BD(0);
        // Taken before the handles, because the size in bits tells where the data ends and the
        // handle stream begins.
        sizeBits = w.bitPosition();
        w.H(3, 0);
        w.H(5, 0x10);
        w.alignToByte();
        body = w.bytes();
    }
    DwgBitWriter out(AcDb::kDHL_1015);
    out.MS(static_cast<std::uint32_t>(body.size()));
    out.bytes(body.data(), body.size());
    const DwgObjectDecoder decoder(AcDb::kDHL_1015, {});
    const DwgObjectRecord r = decoder.decode(out.bytes().data(), out.bytes().size());
    std::vector<std::string> xdata;
    // Once a 1001 is met the flag stays on, so the comparison also fails if any group follows the
    // extended data. The 1001 holds the application's handle in hexadecimal, 12 for 0x12, as there
    // is no table to find its name in.
    bool in = false;
    for (const DxfGroup& g : r.groups)
    {
        in = in || g.code == 1001;
        if (in)
            xdata.push_back(std::to_string(g.code) + "=" +
                            (g.IsText() ? g.text : std::to_string(g.AsInt())));
    }
    EXPECT_EQ(xdata, (std::vector<std::string>{"1001=12", "1000=abc", "1070=7"}));
    ASSERT_NE(FindGroup(r, 10), nullptr);
    EXPECT_DOUBLE_EQ(FindGroup(r, 10)->real, 1);
}

// Each path's boundary objects come behind the common handles in the DWG
// and behind the path's count in a DXF file: the first path's one, then
// the second's two.
TEST(DwgObjectDecoder, HatchBoundaryObjectsGoBehindTheirPaths)
{
    const auto bytes = DwgEntityBytes(
        AcDb::kDHL_1015, 0x4E, 0x70, {},
        [](DwgBitWriter& w)
        {
            w.BD(0);          // elevation
            w.BD3({0, 0, 1}); // normal
            w.T("SOLID");
            w.B(true); // solid
            w.B(true); // associative
            w.BL(2);   // paths
            for (int path = 0; path < 2; ++path)
            {
                w.BL(2);    // a polyline path
                w.B(false); // no bulges
                w.B(true);  // closed
                w.BL(3);
                w.RD2({0, 0});
                w.RD2({1, 0});
                w.RD2({path + 1.0, 1});
                // The counts are 1 and 2, so the three handles below can only be shared out by
                // adding them up in path order: A1 to the first path, B1 and B2 to the second.
                // Unequal counts make a swapped or evenly split result show.
                w.BL(path + 1); // boundary objects
            }
            w.BS(0); // style
            w.BS(1); // pattern type
            w.BL(0); // seeds
        },
        [](DwgBitWriter& w)
        {
            w.H(4, 0xA1);
            w.H(4, 0xB1);
            w.H(4, 0xB2);
        });
    const DwgObjectDecoder decoder(AcDb::kDHL_1015, {});
    const DwgObjectRecord r = decoder.decode(bytes.data(), bytes.size());
    std::vector<std::string> sequence;
    for (const DxfGroup& g : r.groups)
        if (g.code == 92 || g.code == 97 || (g.code == 330 && g.text != "0"))
            sequence.push_back(std::to_string(g.code) + "=" +
                               (g.IsText() ? g.text : std::to_string(g.AsInt())));
    EXPECT_EQ(sequence, (std::vector<std::string>{"92=2", "97=1", "330=A1", "92=2", "97=2",
                                                  "330=B1", "330=B2"}));
}

// A dimension's flags, style and block belong to its common part, though
// the DWG gives them behind the kind's points.
TEST(DwgObjectDecoder, DimensionFlagsStyleAndBlockStandInItsCommonPart)
{
    const auto bytes = DwgEntityBytes(
        AcDb::kDHL_1015, 0x15, 0x71, {},
        [](DwgBitWriter& w)
        {
            w.BD3({0, 0, 1});
            w.RD2({5, 6}); // text
            w.BD(0);       // elevation
            w.RC(0);       // flags 1: the text where the user put it
            w.T("");
            w.BD(0);
            w.BD(0);
            // Writes 1, 1, 1 and 0: three scales and a rotation, in front of the text's attachment
            // and spacing.
            for (int i = 0; i < 4; ++i)
                w.BD(i < 3 ? 1 : 0);
            w.BS(5);
            w.BS(1);
            w.BD(1);
            w.BD(42);      // measurement
            w.RD2({0, 0}); // 12
            w.BD3({1, 0, 0});
            w.BD3({2, 0, 0});
            w.BD3({3, 4, 0}); // 10
            w.BD(0);
            w.BD(0);
        },
        [](DwgBitWriter& w)
        {
            // The style comes before the block here, and both follow the common handles. Swapped,
            // they would still read, but as 3=80 and 2=27.
            w.H(5, 0x27); // style
            w.H(5, 0x80); // block
        });
    const DwgObjectDecoder decoder(AcDb::kDHL_1015, {});
    const DwgObjectRecord r = decoder.decode(bytes.data(), bytes.size());
    std::vector<std::string> common;
    bool in = false;
    for (const DxfGroup& g : r.groups)
    {
        if (g.code == 100)
        {
            in = g.text == "AcDbDimension";
            continue;
        }
        if (in && (g.code == 70 || g.code == 3 || g.code == 2 || g.code == 10))
            common.push_back(std::to_string(g.code) + "=" +
                             (g.IsText() ? g.text : std::to_string(g.AsInt())));
    }
    // The 3 is the x of {3, 4, 0}, the point written last of all the points, and it must still
    // come first. Style and block appear as their handles in hexadecimal.
    EXPECT_EQ(common, (std::vector<std::string>{"10=3", "70=128", "3=27", "2=80"}));
}
} // namespace

// The colour object of a colour book came with release 2004: a file of
// 2000 holds it as a later release's object saved down, whose bytes are kept
// rather than read as a colour.
TEST(DwgObjectDecoder, ColourObjectsBefore2004KeepTheirBytes)
{
    const auto object = DwgObjectBytes(AcDb::kDHL_1015, 500, 0x996, 0x995,
                                       [](DwgBitWriter& w)
                                       {
                                           w.BS(42);
                                           w.RL(0x12345678);
                                       });
    // Type 500 has no fixed meaning and gets its name from this class entry, so the decoder knows
    // it is a DBCOLOR and must still keep the bytes. The owner is read all the same, since it lies
    // in the handle stream.
    const DwgObjectDecoder decoder(AcDb::kDHL_1015, {{500, "DBCOLOR", false}});
    const DwgObjectRecord r = decoder.decode(object.data(), object.size());
    EXPECT_EQ(r.dxfName, "DBCOLOR");
    EXPECT_EQ(r.owner, 0x995u);
    EXPECT_FALSE(r.data.empty());
    EXPECT_EQ(FindGroup(r, 62), nullptr);
}

// An xrecord's data as the format lays it out, value by value: each group
// its code (RS) and a raw value of the code's kind, which its group takes.
TEST(DwgObjectDecoder, XrecordValuesTakeTheKindsOfTheirCodes)
{
    struct Case
    {
        int code;
        std::vector<std::uint8_t> raw; // the value's bytes behind the code
        std::vector<DxfGroup> groups;
    };
    // Gives the low n bytes of v, least significant first, as DWG stores raw numbers: 0xFFFE in
    // two bytes becomes FE FF.
    auto le = [](std::uint64_t v, int n)
    {
        std::vector<std::uint8_t> out;
        for (int i = 0; i < n; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return out;
    };
    auto real = [&](double d) { return le(std::bit_cast<std::uint64_t>(d), 8); };
    auto join = [](std::initializer_list<std::vector<std::uint8_t>> parts)
    {
        std::vector<std::uint8_t> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // Sets the kind by hand because the test compares it along with the value, and the width
    // expected depends on the code.
    auto integer = [](int code, DxfValueKind kind, std::int64_t value)
    {
        DxfGroup g = DxfGroup::Int(code, value);
        g.kind = kind;
        return g;
    };
    // A point's three reals become three groups, 10, 20 and 30. Integers are signed at their
    // stored width: 0xFFFE in two bytes is 65534 - 65536 = -2, and the single byte 0xFD is 253 -
    // 256 = -3, though its group has the kind Int16. Handles take eight bytes and come out as
    // hexadecimal text without leading zeros. Strings have a two-byte length, a code page byte and
    // the characters; binary data has a one-byte length. The expected binary string is given its
    // length, as it starts with a null byte.
    const std::vector<Case> cases = {
        {10,
         join({real(1.5), real(2.5), real(-3.5)}),
         {DxfGroup::Real(10, 1.5), DxfGroup::Real(20, 2.5), DxfGroup::Real(30, -3.5)}},
        {40, real(0.25), {DxfGroup::Real(40, 0.25)}},
        {1040, real(-8), {DxfGroup::Real(1040, -8)}},
        {70, le(0xFFFE, 2), {integer(70, DxfValueKind::Int16, -2)}},
        {1070, le(7, 2), {integer(1070, DxfValueKind::Int16, 7)}},
        {90, le(0xFFFFFFF9, 4), {integer(90, DxfValueKind::Int32, -7)}},
        {1071, le(123456, 4), {integer(1071, DxfValueKind::Int32, 123456)}},
        {160, le(0x123456789AULL, 8), {integer(160, DxfValueKind::Int64, 0x123456789ALL)}},
        {280, {0xFD}, {integer(280, DxfValueKind::Int16, -3)}},
        {290, {1}, {integer(290, DxfValueKind::Bool, 1)}},
        {330, le(0x2C, 8), {DxfGroup::Text(330, "2C")}},
        {1005, le(0, 8), {DxfGroup::Text(1005, "0")}},
        {1, join({le(3, 2), {30}, {'a', 'b', 'c'}}), {DxfGroup::Text(1, "abc")}},
        {2000, join({le(1, 2), {30}, {'z'}}), {DxfGroup::Text(2000, "z")}},
        {310, {2, 0x00, 0xFF}, {DxfGroup::Bytes(310, std::string("\x00\xFF", 2))}},
    };
    for (const Case& c : cases)
    {
        // Names the group code in a failure's message, since all cases share the same
        // expectations.
        SCOPED_TRACE(c.code);
        const std::vector<std::uint8_t> data = join({le(c.code, 2), c.raw});
        const auto object = DwgObjectBytes(AcDb::kDHL_1015, 0x4F, 0x50, 0x0C,
                                           [&](DwgBitWriter& w)
                                           {
                                               // The count is in bytes and covers codes and values
                                               // together, so it tells the reader where the groups
                                               // end. Code 70 gives 2 + 2 = 4, and the point 2 + 24
                                               // = 26.
                                               w.BL(static_cast<std::int32_t>(data.size()));
                                               for (std::uint8_t b : data)
                                                   w.RC(b);
                                               w.BS(1); // cloning
                                           });
        const DwgObjectDecoder decoder(AcDb::kDHL_1015, {});
        const DwgObjectRecord r = decoder.decode(object.data(), object.size());
        ASSERT_EQ(r.dxfName, "XRECORD");
        // The marker and the cloning flag, then the data's groups.
        auto at = std::find_if(r.groups.begin(), r.groups.end(),
                               [](const DxfGroup& g) { return g.Is(100, "AcDbXrecord"); });
        ASSERT_NE(at, r.groups.end());
        // Guards the indexing below: at[0] is the marker, at[1] the cloning flag, and the data's
        // groups start at at[2].
        ASSERT_GE(r.groups.end() - at, std::ptrdiff_t(2 + c.groups.size()));
        EXPECT_EQ(at[1].code, 280);
        for (std::size_t i = 0; i < c.groups.size(); ++i)
        {
            const DxfGroup& got = at[static_cast<std::ptrdiff_t>(2 + i)];
            const DxfGroup& want = c.groups[i];
            EXPECT_EQ(got.code, want.code);
            EXPECT_EQ(got.kind, want.kind);
            // Only the member that the kind uses is compared. Reals are held to exact equality
            // because their eight bytes are stored raw and nothing is rounded on the way.
            if (want.IsText() || want.kind == DxfValueKind::Binary)
                EXPECT_EQ(got.text, want.text);
            else if (want.kind == DxfValueKind::Real)
                EXPECT_EQ(got.real, want.real);
            else
                EXPECT_EQ(got.integer, want.integer);
        }
    }
}
