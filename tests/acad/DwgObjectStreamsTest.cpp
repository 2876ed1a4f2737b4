// Objects of R2004 to R2018 read from their three streams: the R2010 type
// code, the R2004 entity colour and the common data of each release, texts
// from the string stream and handles from the handle stream; the full
// colours of entities and objects.

#include "acad/AcCmColor.h"
#include "acad/DwgBitReader.h"
#include "acad/DwgBitWriter.h"
#include "acad/DwgObjectDecoder.h"
#include "acad/DwgReadError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// One object's streams as a file lays them out, each written on its own.
struct ObjectStreams
{
    explicit ObjectStreams(AcDb::AcDbDwgVersion v) : data(v), strings(v), handles(v) {}
    DwgBitWriter data;
    DwgBitWriter strings;
    DwgBitWriter handles;
};

const DxfGroup* FindGroup(const DwgObjectRecord& r, int code)
{
    for (const DxfGroup& g : r.groups)
        if (g.code == code)
            return &g;
    return nullptr;
}

// The type code, the data size of R2000 to R2007, the handle, no extended
// data.
void WriteStart(DwgBitWriter& w, AcDb::AcDbDwgVersion v, int type, std::uint64_t handle)
{
    if (v >= AcDb::kDHL_1024 && type >= 0x1F0)
    {
        w.BB(1); // one byte above 0x1F0 follows
        w.RC(static_cast<std::uint8_t>(type - 0x1F0));
    }
    else if (v >= AcDb::kDHL_1024)
    {
        w.BB(0); // one byte follows
        w.RC(static_cast<std::uint8_t>(type));
    }
    else
    {
        w.BS(static_cast<std::int16_t>(type));
        w.RL(0); // the size, which the file's bounds stand for
    }
    w.H(0, handle);
    w.BS(0);
}

// Decodes the streams as the file hands them over: each bounded by what was
// written, the data cut short by `cut` bits.
DwgObjectRecord Decode(AcDb::AcDbDwgVersion v, ObjectStreams& s, std::uint64_t cut = 0,
                       std::vector<DwgClassEntry> classes = {})
{
    const std::uint64_t dataBits = s.data.bitPosition();
    const std::uint64_t stringBits = s.strings.bitPosition();
    s.data.alignToByte();
    s.strings.alignToByte();
    s.handles.alignToByte();
    DwgBitReader data(s.data.bytes().data(), s.data.bytes().size(), v);
    data.setBitLimit(dataBits - cut);
    DwgBitReader strings(s.strings.bytes().data(), s.strings.bytes().size(), v);
    strings.setBitLimit(stringBits);
    DwgBitReader handles(s.handles.bytes().data(), s.handles.bytes().size(), v);
    const DwgObjectDecoder decoder(v, std::move(classes));
    return decoder.decodeStreams(data, strings, handles);
}

class DwgStreamsRead : public testing::TestWithParam<AcDb::AcDbDwgVersion>
{
protected:
    AcDb::AcDbDwgVersion V() const { return GetParam(); }
    bool From(AcDb::AcDbDwgVersion release) const { return V() >= release; }

    // A model space line in a true colour with a material and, from R2010,
    // an edge visual style: every common field whose place moved.
    void WriteLine(ObjectStreams& s) const
    {
        DwgBitWriter& w = s.data;
        WriteStart(w, V(), 0x13, 0x2A);
        w.B(false); // no graphics
        w.BB(2);    // model space
        w.BL(0);    // reactors
        w.B(true);  // no extension dictionary
        if (From(AcDb::kDHL_1027))
            w.B(false);                              // nothing in the data store
        w.BS(static_cast<std::int16_t>(0x8000 | 5)); // a true colour, index 5
        w.BL(static_cast<std::int32_t>(0xC2123456u));
        w.BD(2.0); // linetype scale
        w.BB(0);   // linetype by layer
        if (From(AcDb::kDHL_1021))
            w.BB(3); // material by handle
        w.BB(0);     // plot style by layer
        if (From(AcDb::kDHL_1021))
            w.RC(0); // shadows
        if (From(AcDb::kDHL_1024))
        {
            w.B(false);
            w.B(false);
            w.B(true); // edge visual style
        }
        w.BS(0);    // visible
        w.RC(29);   // line weight by layer
        w.B(false); // the z are given
        w.RD(1);
        w.DD(4, 1);
        w.RD(2);
        w.DD(5, 2);
        w.RD(3);
        w.DD(6, 3);
        w.BT(0);
        w.BE({0, 0, 1});
        s.handles.H(5, 0x10); // layer
        if (From(AcDb::kDHL_1021))
            s.handles.H(5, 0x77); // material
        if (From(AcDb::kDHL_1024))
            s.handles.H(5, 0x88); // visual style
    }
};

TEST_P(DwgStreamsRead, EntityCommonDataOfEachRelease)
{
    ObjectStreams s(V());
    WriteLine(s);
    const DwgObjectRecord r = Decode(V(), s);
    EXPECT_EQ(r.dxfName, "LINE");
    EXPECT_EQ(r.handle, 0x2Au);
    EXPECT_EQ(r.space, DwgObjectRecord::Space::Model);
    ASSERT_NE(FindGroup(r, 62), nullptr);
    EXPECT_EQ(FindGroup(r, 62)->integer, 5);
    ASSERT_NE(FindGroup(r, 420), nullptr);
    EXPECT_EQ(FindGroup(r, 420)->integer, 0x123456);
    ASSERT_NE(FindGroup(r, 48), nullptr);
    EXPECT_DOUBLE_EQ(FindGroup(r, 48)->real, 2.0);
    ASSERT_NE(FindGroup(r, 8), nullptr);
    EXPECT_EQ(FindGroup(r, 8)->text, "10");
    const DxfGroup* material = FindGroup(r, 347);
    if (From(AcDb::kDHL_1021))
    {
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->text, "77");
    }
    else
        EXPECT_EQ(material, nullptr);
    // The line's own fields stand where the common data ends.
    const double expected[] = {1, 2, 3, 4, 5, 6};
    const int codes[] = {10, 20, 30, 11, 21, 31};
    for (int i = 0; i < 6; ++i)
    {
        const DxfGroup* g = FindGroup(r, codes[i]);
        ASSERT_NE(g, nullptr) << codes[i];
        EXPECT_DOUBLE_EQ(g->real, expected[i]) << codes[i];
    }
}

TEST_P(DwgStreamsRead, RecordNameFromTheStringStream)
{
    ObjectStreams s(V());
    WriteStart(s.data, V(), 0x43, 0x12); // APPID
    s.data.BL(0);                        // reactors
    s.data.B(true);                      // no extension dictionary
    if (From(AcDb::kDHL_1027))
        s.data.B(false);
    (From(AcDb::kDHL_1021) ? s.strings : s.data).T("MYAPP");
    s.data.B(true); // referenced
    if (!From(AcDb::kDHL_1021))
        s.data.BS(0); // the external reference's index, gone from R2007
    s.data.B(false);  // not from an external reference
    s.data.RC(0);
    s.handles.H(4, 0x9); // the table
    s.handles.H(5, 0);   // no external reference's block
    const DwgObjectRecord r = Decode(V(), s);
    EXPECT_EQ(r.dxfName, "APPID");
    EXPECT_EQ(r.name, "MYAPP");
    EXPECT_EQ(r.owner, 0x9u);
}

// An entity's colour (its number's flags and index, then what the flags
// say follows) as the groups a DXF file gives: each case's line must read
// its own fields from where the colour ends.
struct EntityColorCase
{
    const char* what;
    std::uint16_t number;   // flags and index
    std::uint32_t rgb;      // written when the true colour's flag alone is set
    std::uint64_t book;     // the colour object, in the handle stream
    bool transparency;      // a transparency follows
    int index;              // 62
    std::int64_t trueColor; // 420; -2 for none
};

constexpr EntityColorCase kEntityColors[] = {
    {"by layer", 256, 0, 0, false, 256, -2},
    {"by block", 0, 0, 0, false, 0, -2},
    {"an index", 3, 0, 0, false, 3, -2},
    {"a true colour", 0x8000 | 42, 0xC2E29000u, 0, false, 42, 0xE29000},
    // The colour book's colour sets the true colour's flag too, yet its
    // red, green and blue stand in the colour object alone: a placeholder
    // the colour object fills.
    {"a colour book's colour", 0xC000 | 42, 0, 0x996, false, 42, -1},
    {"an index with a transparency", 0x2000 | 7, 0, 0, true, 7, -2},
    {"a book's colour with a transparency", 0xE000 | 42, 0, 0x996, true, 42, -1},
};

TEST_P(DwgStreamsRead, EntityColorEncodings)
{
    for (const EntityColorCase& c : kEntityColors)
    {
        SCOPED_TRACE(c.what);
        ObjectStreams s(V());
        DwgBitWriter& w = s.data;
        WriteStart(w, V(), 0x1B, 0x2B); // POINT
        w.B(false);
        w.BB(2);
        w.BL(0);
        w.B(true);
        if (From(AcDb::kDHL_1027))
            w.B(false);
        w.BS(static_cast<std::int16_t>(c.number));
        if ((c.number & 0x8000) && !(c.number & 0x4000))
            w.BL(static_cast<std::int32_t>(c.rgb));
        if (c.transparency)
            w.BL(static_cast<std::int32_t>(0x030000B2u));
        w.BD(1.0);
        w.BB(0);
        if (From(AcDb::kDHL_1021))
            w.BB(0);
        w.BB(0);
        if (From(AcDb::kDHL_1021))
            w.RC(0);
        if (From(AcDb::kDHL_1024))
            for (int i = 0; i < 3; ++i)
                w.B(false);
        w.BS(0);
        w.RC(29);
        w.BD3({7, 8, 9}); // the point
        w.BT(0);
        w.BE({0, 0, 1});
        w.BD(0); // the X axis's angle
        if (c.book != 0)
            s.handles.H(5, c.book);
        s.handles.H(5, 0x10); // layer
        const DwgObjectRecord r = Decode(V(), s);
        // By layer is what a DXF file gives by leaving the colour out.
        if (c.index == 256)
            EXPECT_EQ(FindGroup(r, 62), nullptr);
        else
        {
            ASSERT_NE(FindGroup(r, 62), nullptr);
            EXPECT_EQ(FindGroup(r, 62)->integer, c.index);
        }
        const DxfGroup* rgb = FindGroup(r, 420);
        if (c.trueColor == -2)
            EXPECT_EQ(rgb, nullptr);
        else
        {
            ASSERT_NE(rgb, nullptr);
            EXPECT_EQ(rgb->integer, c.trueColor);
        }
        if (c.book != 0)
        {
            ASSERT_EQ(r.trueColorsOf.size(), 1u);
            EXPECT_EQ(r.trueColorsOf[0].second, c.book);
            ASSERT_LT(r.trueColorsOf[0].first, r.groups.size());
            EXPECT_EQ(r.groups[r.trueColorsOf[0].first].code, 420);
        }
        else
            EXPECT_TRUE(r.trueColorsOf.empty());
        ASSERT_NE(FindGroup(r, 8), nullptr);
        EXPECT_EQ(FindGroup(r, 8)->text, "10");
        ASSERT_NE(FindGroup(r, 10), nullptr);
        EXPECT_DOUBLE_EQ(FindGroup(r, 10)->real, 7);
        ASSERT_NE(FindGroup(r, 30), nullptr);
        EXPECT_DOUBLE_EQ(FindGroup(r, 30)->real, 9);
    }
}

// An object's full colour (CMC: index, method and red, green and blue,
// names), read through the colour object of a colour book: the groups a
// DXF file gives for each kind.
struct ObjectColorCase
{
    const char* what;
    std::uint32_t word; // the method in the high byte
    std::string name, book;
    int index;              // 62
    std::int64_t trueColor; // 420; -2 for none
    const char* fullName;   // 430; null for none
};

const ObjectColorCase kObjectColors[] = {
    {"by layer", 0xC0000000u, "", "", 256, -2, nullptr},
    {"by block", 0xC1000000u, "", "", 0, -2, nullptr},
    {"an index", 0xC3000005u, "", "", 5, -2, nullptr},
    // Pure blue is the index colour 5 itself.
    {"a true colour", 0xC20000FFu, "", "", 5, 0x0000FF, nullptr},
    {"a colour book's colour", 0xC2E29000u, "RAL 1006", "RAL CLASSIC", -1, 0xE29000,
     "RAL CLASSIC$RAL 1006"},
};

TEST_P(DwgStreamsRead, ObjectColorEncodings)
{
    for (const ObjectColorCase& c : kObjectColors)
    {
        SCOPED_TRACE(c.what);
        ObjectStreams s(V());
        WriteStart(s.data, V(), 500, 0x996);
        s.data.BL(0);
        s.data.B(true);
        if (From(AcDb::kDHL_1027))
            s.data.B(false);
        s.data.BS(0); // the index of a full colour
        s.data.BL(static_cast<std::int32_t>(c.word));
        const std::uint8_t names = (c.name.empty() ? 0 : 1) | (c.book.empty() ? 0 : 2);
        s.data.RC(names);
        DwgBitWriter& texts = From(AcDb::kDHL_1021) ? s.strings : s.data;
        if (!c.name.empty())
            texts.T(c.name);
        if (!c.book.empty())
            texts.T(c.book);
        s.handles.H(4, 0x995); // the colour dictionary
        const DwgObjectRecord r = Decode(V(), s, 0, {{500, "DBCOLOR", false}});
        EXPECT_EQ(r.dxfName, "DBCOLOR");
        EXPECT_EQ(r.owner, 0x995u);
        ASSERT_NE(FindGroup(r, 62), nullptr);
        if (c.index >= 0)
        {
            EXPECT_EQ(FindGroup(r, 62)->integer, c.index);
        }
        const DxfGroup* rgb = FindGroup(r, 420);
        if (c.trueColor == -2)
            EXPECT_EQ(rgb, nullptr);
        else
        {
            ASSERT_NE(rgb, nullptr);
            EXPECT_EQ(rgb->integer, c.trueColor);
        }
        const DxfGroup* name = FindGroup(r, 430);
        if (!c.fullName)
            EXPECT_EQ(name, nullptr);
        else
        {
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text, c.fullName);
        }
    }
}

TEST_P(DwgStreamsRead, DataCutShortThrows)
{
    ObjectStreams s(V());
    WriteLine(s);
    EXPECT_THROW((void)Decode(V(), s, 40), DwgReadError);
}

INSTANTIATE_TEST_SUITE_P(Releases, DwgStreamsRead,
                         testing::Values(AcDb::kDHL_1018, AcDb::kDHL_1021, AcDb::kDHL_1024,
                                         AcDb::kDHL_1027, AcDb::kDHL_1032));
} // namespace
