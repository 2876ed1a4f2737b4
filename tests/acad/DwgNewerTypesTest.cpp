// The multileaders, tables, their styles, meshes, shapes, visual styles and
// materials of the R2000 sample read through their DWG layouts to what the
// DXF of the same drawing gives, and the same objects cut short are
// refused, not read into wrong groups; and the later releases' forms of
// table styles, materials, leaders and regions, written here as their
// streams.
#include "acad/AcDbDatabase.h"
#include "acad/DwgBitReader.h"
#include "acad/DwgBitWriter.h"
#include "acad/DwgDatabaseReader.h"
#include "acad/DwgFileR13.h"
#include "acad/DwgObjectDecoder.h"
#include "acad/DwgReadError.h"
#include "acad/DwgTypeWriters.h"
#include "acad/DxfFile.h"
#include "tests/acad/DwgSampleDxf.h"
#include "tests/acad/DwgWrittenObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Whether a writer gives back every field of the type: its objects keep
// their bits otherwise.
bool WritesEveryField(const std::string& name)
{
    const DwgTypeWriter* writer = FindDwgWriter(name);
    return writer && writer->givesEveryField;
}

struct NewerType
{
    const char* name;
    std::uint64_t handle;
    // A group the DXF gives the object, which its DWG reading must give too.
    int code;
    const char* text; // or, where null, the number
    double number;
};

class DwgNewerTypes : public ::testing::TestWithParam<NewerType>
{
protected:
    void SetUp() override
    {
        const std::string path = SamplePath("sample_AC1015.dwg");
        if (path.empty())
            GTEST_SKIP() << "the shared test data's drawings are not here";
        ASSERT_EQ(ReadWholeFile(path.c_str(), m_bytes), Acad::eOk);
        ASSERT_EQ(m_file.read(Data(), m_bytes.size()), Acad::eOk);
        for (const DwgClass& c : m_file.classes())
            m_classes.push_back({c.number, c.dxfName, c.isEntity()});
        m_at = m_file.object(GetParam().handle);
        ASSERT_NE(m_at, nullptr);
    }

    [[nodiscard]] const std::uint8_t* Data() const
    {
        return reinterpret_cast<const std::uint8_t*>(m_bytes.data());
    }
    [[nodiscard]] DwgObjectDecoder Decoder() const
    {
        return DwgObjectDecoder(m_file.version(), m_classes, m_file.codePage());
    }
    // The object's bytes: its size, data, handles and CRC.
    [[nodiscard]] std::vector<std::uint8_t> ObjectBytes() const
    {
        const std::size_t end = static_cast<std::size_t>(m_at->dataOffset) + m_at->size + 2;
        return {Data() + m_at->offset, Data() + std::min(end, m_bytes.size())};
    }

    std::string m_bytes;
    DwgFileR13 m_file;
    std::vector<DwgClassEntry> m_classes;
    const DwgObjectLocation* m_at = nullptr;
};

// Sets the raw 32 bits at a bit position, as the reader reads an RL.
void SetRawLong(std::vector<std::uint8_t>& bytes, std::uint64_t bit, std::uint32_t value)
{
    for (int i = 0; i < 32; ++i, ++bit)
    {
        const int byte = i / 8;
        const bool set = (value >> (byte * 8 + 7 - i % 8)) & 1u;
        std::uint8_t& b = bytes[static_cast<std::size_t>(bit / 8)];
        const auto mask = static_cast<std::uint8_t>(0x80u >> (bit % 8));
        b = static_cast<std::uint8_t>(set ? b | mask : b & ~mask);
    }
}

TEST_P(DwgNewerTypes, ReadsTheGroupsOfItsDxf)
{
    const std::vector<std::uint8_t> bytes = ObjectBytes();
    const DwgObjectRecord record = Decoder().decode(bytes.data(), bytes.size());
    EXPECT_EQ(record.dxfName, GetParam().name);
    EXPECT_EQ(record.data.empty(), WritesEveryField(record.dxfName))
        << "its bits are kept only where no writer gives it back";
    bool found = false;
    for (const DxfGroup& g : record.groups)
    {
        if (g.code != GetParam().code)
            continue;
        if (GetParam().text)
            found = found || (g.IsText() && g.text == GetParam().text);
        else
            found = found || (!g.IsText() && std::abs(g.AsReal() - GetParam().number) < 1e-9);
    }
    EXPECT_TRUE(found) << "no group " << GetParam().code << " as the DXF gives it";
}

// The object's data told shorter than it is, from an eighth of it on:
// every reading runs into the end and is refused.
TEST_P(DwgNewerTypes, CutShortIsRefused)
{
    const std::vector<std::uint8_t> whole = ObjectBytes();
    DwgBitReader r(whole.data(), whole.size(), m_file.version());
    (void)r.MS();
    (void)r.BS();
    const std::uint64_t sizeAt = r.bitPosition();
    const auto dataBits = static_cast<std::uint32_t>(r.RL());
    for (std::uint32_t eighth = 1; eighth < 8; ++eighth)
    {
        std::vector<std::uint8_t> bytes = whole;
        SetRawLong(bytes, sizeAt, dataBits / 8 * eighth);
        EXPECT_THROW((void)Decoder().decode(bytes.data(), bytes.size()), DwgReadError)
            << eighth << "/8 of its data";
    }
}

// The drawing read with the object cut short: the object is left out and
// counted, the rest of the drawing read as without the fault.
TEST_P(DwgNewerTypes, CutShortIsLeftOutOfTheDrawing)
{
    std::vector<std::uint8_t> bytes(Data(), Data() + m_bytes.size());
    DwgBitReader r(bytes.data() + m_at->offset, bytes.size() - m_at->offset, m_file.version());
    (void)r.MS();
    (void)r.BS();
    const std::uint64_t sizeAt = m_at->offset * 8 + r.bitPosition();
    const auto dataBits = static_cast<std::uint32_t>(r.RL());
    SetRawLong(bytes, sizeAt, dataBits / 2);

    auto read = [&](const std::vector<std::uint8_t>& file, std::size_t& skipped)
    {
        DwgObjectSource source;
        source.version = m_file.version();
        source.codePage = m_file.codePage();
        source.bytes = file.data();
        source.size = file.size();
        source.classes = m_classes;
        source.objects = m_file.objects();
        auto db = std::make_unique<AcDbDatabase>(false, false);
        EXPECT_EQ(ReadDwgObjectsIntoDatabase(*db, source, &skipped), Acad::eOk);
        return db;
    };
    std::size_t intactSkipped = 0, damagedSkipped = 0;
    const std::vector<std::uint8_t> intact(Data(), Data() + m_bytes.size());
    const auto whole = read(intact, intactSkipped);
    const auto damaged = read(bytes, damagedSkipped);
    EXPECT_EQ(damagedSkipped, intactSkipped + 1);
    EXPECT_FALSE(whole->getAcDbObjectId(GetParam().handle).isNull());
    EXPECT_TRUE(damaged->getAcDbObjectId(GetParam().handle).isNull());
}

// A visual style or material holding more than the fields its layout
// knows (what a later AutoCAD may write): the object keeps its bits, as a
// type without a layout does, instead of being read short or dropped.
TEST_P(DwgNewerTypes, MoreThanItsKnownFieldsKeepsItsBits)
{
    const std::string name = GetParam().name;
    if (name != "VISUALSTYLE" && name != "MATERIAL")
        GTEST_SKIP() << "only the layouts read from the samples alone keep their bits";
    const std::vector<std::uint8_t> whole = ObjectBytes();
    DwgBitReader r(whole.data(), whole.size(), m_file.version());
    const std::uint32_t size = r.MS();
    const std::uint64_t start = r.bitPosition();
    (void)r.BS();
    const std::uint64_t sizeAt = r.bitPosition() - start;
    const auto dataBits = static_cast<std::uint32_t>(r.RL());
    // The data, sixteen bits no field stands for, then the handles.
    r.setBitPosition(start);
    DwgBitWriter body(m_file.version());
    for (std::uint32_t i = 0; i < dataBits; ++i)
        body.B(r.B());
    for (int i = 0; i < 16; ++i)
        body.B(i % 3 == 0);
    while (r.bitPosition() < start + std::uint64_t(size) * 8)
        body.B(r.B());
    std::vector<std::uint8_t> grown = body.bytes();
    SetRawLong(grown, sizeAt, dataBits + 16);
    DwgBitWriter object(m_file.version());
    object.MS(static_cast<std::uint32_t>(grown.size()));
    object.bytes(grown.data(), grown.size());
    object.RS(0); // the CRC, which decoding does not check

    const DwgObjectRecord record = Decoder().decode(object.bytes().data(), object.bytes().size());
    EXPECT_EQ(record.dxfName, name);
    EXPECT_FALSE(record.data.empty()) << "its bits were not kept";
    EXPECT_EQ(record.owner, Decoder().decode(whole.data(), whole.size()).owner);
}

INSTANTIATE_TEST_SUITE_P(Samples, DwgNewerTypes,
                         ::testing::Values(
                             // Its vertex count, and its text, which a multileader's context
                             // gives behind its leader roots.
                             NewerType{"MESH", 0x343, 92, nullptr, 62},
                             NewerType{"MULTILEADER", 0x7B8, 304, "MLeader text, hello!", 0},
                             // The annotative style, whose flag the DWG gives before 295.
                             NewerType{"MLEADERSTYLE", 0xE5, 296, nullptr, 1},
                             // A table's first cell's text, and its style's data row's text
                             // height, which the DWG gives with its row's other fields.
                             NewerType{"ACAD_TABLE", 0x528, 1, "Table sample", 0},
                             NewerType{"TABLESTYLE", 0x87, 140, nullptr, 0.18},
                             NewerType{"SHAPE", 0x889, 10, nullptr, 15.27702016657258},
                             // The "Dim" style's brightness, a whole number in the DWG.
                             NewerType{"VISUALSTYLE", 0xA4, 44, nullptr, -50},
                             // A material's gloss, which the DWG gives behind its specular map.
                             NewerType{"MATERIAL", 0xDD4, 44, nullptr, 0.8500000238418579}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace

namespace
{
// An object decoded from its streams as written (each read up to where its
// writing ended).
DwgObjectRecord DecodeWritten(AcDb::AcDbDwgVersion v, DwgBitWriter& data, DwgBitWriter& strings,
                              DwgBitWriter& handles, std::vector<DwgClassEntry> classes)
{
    const std::uint64_t dataBits = data.bitPosition();
    const std::uint64_t stringBits = strings.bitPosition();
    data.alignToByte();
    strings.alignToByte();
    handles.alignToByte();
    DwgBitReader d(data.bytes().data(), data.bytes().size(), v);
    d.setBitLimit(dataBits);
    DwgBitReader s(strings.bytes().data(), strings.bytes().size(), v);
    s.setBitLimit(stringBits);
    DwgBitReader h(handles.bytes().data(), handles.bytes().size(), v);
    return DwgObjectDecoder(v, std::move(classes)).decodeStreams(d, s, h);
}

// An object of a class of R2007 on as its streams: the data from the
// type on, its texts and its handles (the owner first).
struct NewerObject
{
    AcDb::AcDbDwgVersion v;
    std::string dxfName;
    DwgBitWriter data{v}, strings{v}, handles{v};

    explicit NewerObject(std::string name, AcDb::AcDbDwgVersion version = AcDb::kDHL_1024)
        : v(version), dxfName(std::move(name))
    {
        if (v >= AcDb::kDHL_1024)
        {
            data.BB(1); // a class's type: 0x1F0 and one byte
            data.RC(500 - 0x1F0);
        }
        else
        {
            data.BS(500);
            data.RL(0); // the data's size in bits, which the streams' limits give
        }
        data.H(0, 0x87);
        data.BS(0);   // no extended data
        data.BL(0);   // no reactors
        data.B(true); // no extension dictionary
        if (v >= AcDb::kDHL_1027)
            data.B(false); // no data in the data storage
        handles.H(4, 0x86);
    }
    DwgObjectRecord Decode()
    {
        return DecodeWritten(v, data, strings, handles, {{500, dxfName, false}});
    }
    // A colour word: its index, its method and value, no names.
    void Color(std::uint32_t word)
    {
        data.BS(0);
        data.BL(static_cast<std::int32_t>(word));
        data.RC(0);
    }
    // A cell style: its content's format (data type 512), margins where
    // given (vertical and horizontal, then four more), and borders by
    // their edge flags with colour index, line weight and invisibility.
    struct Border
    {
        std::int32_t edge;
        std::uint32_t color;
        std::int32_t lineWeight;
        bool invisible;
    };
    void CellStyle(std::int32_t merge, std::uint32_t background, std::int32_t alignment,
                   double height, const double* margins, std::vector<Border> borders)
    {
        data.BL(5); // a table's
        data.BS(1); // with data
        data.BL(0);
        data.BL(merge);
        Color(background);
        data.BL(1); // flow
        data.BL(0);
        data.BL(0);
        data.BL(512);
        data.BL(0);
        strings.T("");
        data.BD(0);
        data.BD(1);
        data.BL(alignment);
        Color(0xC1000000); // by block
        data.BD(height);
        data.BS(margins ? 1 : 0);
        for (int i = 0; margins && i < 6; ++i)
            data.BD(margins[i]);
        data.BL(static_cast<std::int32_t>(borders.size()));
        for (const Border& b : borders)
        {
            data.BL(b.edge);
            data.BL(0);
            data.BL(1);
            Color(b.color);
            data.BL(b.lineWeight);
            data.BL(b.invisible);
            data.BD(0);
        }
    }
};

// From R2010 a table style holds cell styles; a DXF file gives the older
// form, its flow and margins from the table's cell style and its rows
// from the others', borders by their edges, text styles from the handles.
TEST(DwgNewerTypes, TableStylesFromR2010AreReadFromTheirCellStyles)
{
    NewerObject o("TABLESTYLE");
    o.data.RC(0);
    o.strings.T("Tiles");
    o.data.BL(0);
    o.data.BL(101);
    const double margins[6] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    o.CellStyle(0x10000, 0xC8000000, 1, 0.18, margins, {});
    o.data.BL(4); // the table's id,
    o.data.BL(2); // class
    o.strings.T("Table");
    o.data.BL(1); // and one cell style more: the data's
    o.data.BL(3);
    o.CellStyle(0, 0xC2FF0000, 2, 0.3, nullptr,
                {{0x20, 0xC3000005, 30, true}, {2, 0xC3000006, 50, false}});
    o.data.BL(3);
    o.data.BL(2);
    o.strings.T("_DATA");
    o.handles.H(3, 0);    // unknown
    o.handles.H(5, 0x11); // the table's text style
    o.handles.H(5, 0x22); // the data's,
    o.handles.H(5, 0);    // and its borders' linetypes
    o.handles.H(5, 0);
    const DwgObjectRecord record = o.Decode();
    EXPECT_EQ(record.data.empty(), WritesEveryField(record.dxfName))
        << "its bits are kept only where no writer gives it back";
    using G = DxfGroup;
    std::vector<DxfGroup> expected = {G::Text(100, "AcDbTableStyle"),
                                      G::Int(280, 0),
                                      G::Text(3, "Tiles"),
                                      G::Int(70, 1),
                                      G::Real(40, 0.2),
                                      G::Real(41, 0.1),
                                      G::Text(7, "22"),
                                      G::Real(140, 0.3),
                                      G::Int(170, 2),
                                      G::Int(62, 0),
                                      G::Int(63, 1),
                                      G::Int(283, 1),
                                      G::Int(90, 512),
                                      G::Int(91, 0),
                                      G::Text(1, "")};
    // Top, horizontal inside, bottom, left, vertical inside, right: the
    // edge 0x20 is the right one, 2 the horizontal inside one, as the
    // tables' cells of the samples give them.
    const std::int64_t weights[6] = {-2, 50, -2, -2, -2, 30};
    const std::int64_t visible[6] = {1, 1, 1, 1, 1, 0};
    const std::int64_t colors[6] = {0, 6, 0, 0, 0, 5};
    for (int i = 0; i < 6; ++i)
        for (const G& g :
             {G::Int(274 + i, weights[i]), G::Int(284 + i, visible[i]), G::Int(64 + i, colors[i])})
            expected.push_back(g);
    EXPECT_EQ(DwgGroupsDifference(expected, DwgOwnGroups(record)), "");
}

// Cut short behind its first fields, such a style is refused, not read as
// the table style of an earlier release.
TEST(DwgNewerTypes, TableStylesFromR2010CutShortAreRefused)
{
    NewerObject o("TABLESTYLE");
    o.data.RC(0);
    o.data.BL(12345); // what the R2007 reading would take for a flow direction
    EXPECT_THROW((void)o.Decode(), DwgReadError);
}

// The number of a group of the code, the first; NaN for none.
double NumberOf(const DwgObjectRecord& record, int code)
{
    for (const DxfGroup& g : record.groups)
        if (g.code == code && !g.IsText())
            return g.AsReal();
    return std::nan("");
}

// A material of R2007: the fields of R2004 (its maps of the scene, each
// with its automatic transform, which the groups give as the file holds
// it), then its translucence, self-illumination, reflectivity,
// illumination model and channel flags.
TEST(DwgNewerTypes, MaterialsFromR2007GiveTheirNewerFields)
{
    NewerObject o("MATERIAL", AcDb::kDHL_1021);
    o.strings.T("Steel");
    o.strings.T("");
    auto color = [&]
    {
        o.data.RC(0); // by the object's colour
        o.data.BD(1.0);
    };
    auto map = [&](std::uint8_t autoTransform, std::uint8_t source)
    {
        o.data.BD(1.0); // blend
        o.data.RC(autoTransform);
        o.data.RC(1); // planar
        o.data.RC(1); // tiled
        for (int i = 0; i < 16; ++i)
            o.data.BD(i % 5 == 0 ? 1.0 : 0.0);
        o.data.RC(source);
    };
    color(); // ambient
    color(); // diffuse
    map(2, 0);
    color(); // specular
    map(2, 0);
    o.data.BD(0.5); // gloss
    map(4, 0);      // reflection
    o.data.BD(1.0); // opacity
    map(2, 0);
    map(2, 0);      // bump
    o.data.BD(1.5); // refraction index
    map(1, 0);
    o.data.BD(0.25); // translucence
    o.data.BD(0.0);  // self-illumination
    o.data.BD(0.75); // reflectivity
    o.data.BL(1);    // illumination model
    o.data.BL(17);   // channel flags
    o.data.BL(0);
    const DwgObjectRecord record = o.Decode();
    EXPECT_EQ(record.data.empty(), WritesEveryField(record.dxfName))
        << "its bits are kept only where no writer gives it back";
    struct Expected
    {
        int code;
        double value;
    };
    for (const Expected& e :
         {Expected{75, 2}, Expected{174, 4}, Expected{276, 1}, Expected{273, 0}, Expected{44, 0.5},
          Expected{145, 1.5}, Expected{148, 0.25}, Expected{90, 0}, Expected{468, 0.75},
          Expected{93, 1}, Expected{94, 17}})
        EXPECT_EQ(NumberOf(record, e.code), e.value) << e.code;
}

// An entity of R2013 (or the release given) as its streams: its common
// data (in model space, on the layer of handle 0x10, every property by
// layer). Its type is a fixed one, or a class's numbered 500.
struct NewerEntity
{
    AcDb::AcDbDwgVersion v;
    DwgBitWriter data{v}, strings{v}, handles{v};
    std::vector<DwgClassEntry> classes;

    explicit NewerEntity(int type, AcDb::AcDbDwgVersion version = AcDb::kDHL_1027) : v(version)
    {
        data.BB(0); // a fixed type in one byte
        data.RC(static_cast<std::uint8_t>(type));
        CommonData();
    }
    NewerEntity(std::string className, AcDb::AcDbDwgVersion version) : v(version)
    {
        data.BB(1); // a class's type: 0x1F0 and one byte
        data.RC(500 - 0x1F0);
        classes.push_back({500, std::move(className), true});
        CommonData();
    }
    void CommonData()
    {
        data.H(0, 0x512);
        data.BS(0);    // no extended data
        data.B(false); // no proxy graphics
        data.BB(2);    // model space
        data.BL(0);    // no reactors
        data.B(true);  // no extension dictionary
        if (v >= AcDb::kDHL_1027)
            data.B(false); // no data in the data storage
        data.BS(256);      // by layer
        data.BD(1.0);      // linetype scale
        data.BB(0);        // linetype,
        data.BB(0);        // material
        data.BB(0);        // and plot style by layer
        data.RC(0);        // shadows
        for (int i = 0; i < 3; ++i)
            data.B(false); // no visual styles
        data.BS(0);        // visible
        data.RC(29);       // line weight by layer
        handles.H(5, 0x10);
    }
    DwgObjectRecord Decode() { return DecodeWritten(v, data, strings, handles, classes); }
};

// A table of R2010 on as its streams: its block reference part (at
// 774.5,48.25,1, scaled, turned by 90 degrees, in the plane of normal
// 0,0.6,0.8) and its content of one column 34 wide and the rows given, each
// 7.5 high with one cell of a text; its block 0x570 and style 0x87.
struct NewerTable : NewerEntity
{
    NewerTable(AcDb::AcDbDwgVersion version, double sx, double sy, double sz, int rows,
               int rowsGiven, bool flowsUp = false)
        : NewerEntity("ACAD_TABLE", version)
    {
        data.BD3({774.5, 48.25, 1});
        if (sx == 1 && sy == 1 && sz == 1)
            data.BB(3);
        else if (sx == sy && sy == sz)
        {
            data.BB(2);
            data.RD(sx);
        }
        else
        {
            data.BB(0);
            data.RD(sx);
            data.DD(sy, sx);
            data.DD(sz, sx);
        }
        data.BD(std::acos(-1.0) / 2);
        data.BD3({0, 0.6, 0.8});
        data.B(false); // no attributes
        handles.H(5, 0x570);
        data.RC(0);
        handles.H(5, 0);
        data.BL(0);
        if (version == AcDb::kDHL_1024)
            data.B(true);
        else
            data.BL(0);
        strings.T("");
        strings.T("");
        data.BL(1); // a column
        strings.T("");
        NoCustomData();
        NoCellStyle(3);
        data.BL(0);
        data.BD(34);
        data.BL(rows);
        for (int i = 0; i < rowsGiven; ++i)
        {
            data.BL(1); // a cell
            data.BL(0);
            strings.T("");
            NoCustomData();
            data.BL(0); // not linked
            data.BL(1); // one content: a text value
            data.BL(1);
            data.BL(0);
            data.BL(4);
            data.BL(4);
            data.RC('A');
            data.RC(0);
            data.RC(0);
            data.RC(0);
            data.BL(0);
            strings.T("");
            strings.T("A");
            data.BL(0); // no attributes
            data.BS(0); // no format of its own
            NoCellStyle(1);
            data.BL(0);
            data.BL(0); // no geometry
            NoCustomData();
            NoCellStyle(2);
            data.BL(0);
            data.BD(7.5);
        }
        if (rowsGiven < rows)
            return;
        data.BL(0); // no fields
        if (flowsUp)
            FlowingUp();
        else
            NoCellStyle(5);
        data.BL(0); // no merged cells
        handles.H(5, 0x87);
        data.BS(38);
        data.BD3({1, 0, 0});
        data.BL(0); // no breaks
        data.BL(1); // one row range
        data.BD3({0, 0, 0});
        data.BL(0);
        data.BL(rows - 1);
    }
    void NoCustomData()
    {
        data.BL(0);
        data.BL(0);
    }
    void NoCellStyle(std::int32_t type)
    {
        data.BL(type);
        data.BS(0);
    }
    // The table's cell style, overriding its flow to bottom to top.
    void FlowingUp()
    {
        data.BL(5);
        data.BS(1);
        data.BL(0x10000);
        data.BL(0x10000);
        for (int i = 0; i < 2; ++i)
        {
            if (i == 1)
            {
                // The content format: no overrides, no data type, alignment.
                for (std::int32_t v : {0, 0, 512, 0})
                    data.BL(v);
                strings.T("");
                data.BD(0);
                data.BD(1);
                data.BL(1);
            }
            data.BS(0); // a colour word of none
            data.BL(static_cast<std::int32_t>(0xC8000000));
            data.RC(0);
            if (i == 0)
                data.BL(1); // its content flows
        }
        data.BD(0.18);
        data.BS(0);         // no margins
        data.BL(0);         // no borders
        handles.H(5, 0x11); // its text style
    }
};

// From R2010 a table holds its content in a form of its own, but gives its
// block reference part first as the older tables do: where its block goes,
// scaled, turned and in the plane of its normal, and which block it is;
// its content gives its rows and columns with their sizes, and its style.
TEST(DwgNewerTypes, TablesFromR2010GiveTheirBlockReferencePartAndSizes)
{
    struct Case
    {
        AcDb::AcDbDwgVersion version;
        double sx, sy, sz;
        int rows;
    };
    for (const Case& c : {Case{AcDb::kDHL_1024, 1, 1, 1, 1}, Case{AcDb::kDHL_1027, 2, 3, 4, 2},
                          Case{AcDb::kDHL_1032, -0.5, -0.5, -0.5, 3}})
    {
        NewerTable e(c.version, c.sx, c.sy, c.sz, c.rows, c.rows);
        const DwgObjectRecord record = e.Decode();
        const std::string release = DwgReleaseName(c.version);
        EXPECT_EQ(record.dxfName, "ACAD_TABLE") << release;
        EXPECT_EQ(record.data.empty(), WritesEveryField(record.dxfName))
            << release << ": its bits are kept only where no writer gives it back";
        using G = DxfGroup;
        std::vector<DxfGroup> expected = {G::Text(100, "AcDbBlockReference"),
                                          G::Text(2, "570"),
                                          G::Real(10, 774.5),
                                          G::Real(20, 48.25),
                                          G::Real(30, 1),
                                          G::Real(41, c.sx),
                                          G::Real(42, c.sy),
                                          G::Real(43, c.sz),
                                          G::Real(50, 90),
                                          G::Real(210, 0),
                                          G::Real(220, 0.6),
                                          G::Real(230, 0.8),
                                          G::Text(100, "AcDbTable"),
                                          G::Text(342, "87"),
                                          G::Text(343, "570"),
                                          G::Real(11, 1),
                                          G::Real(21, 0),
                                          G::Real(31, 0),
                                          G::Int(90, 38 | 0x10),
                                          G::Int(91, c.rows),
                                          G::Int(92, 1),
                                          G::Int(93, 0),
                                          G::Int(94, 0),
                                          G::Int(95, 0),
                                          G::Int(96, 0)};
        for (int i = 0; i < c.rows; ++i)
            expected.push_back(G::Real(141, 7.5));
        expected.push_back(G::Real(142, 34));
        // Each row's cell of a text, without overrides, in the older form.
        for (int i = 0; i < c.rows; ++i)
            for (const DxfGroup& g :
                 {G::Int(171, 1), G::Int(172, 0), G::Int(173, 0), G::Int(174, 0), G::Int(175, 1),
                  G::Int(176, 1), G::Int(91, 0), G::Int(178, 0), G::Real(145, 0), G::Int(92, 0),
                  G::Text(301, "CELL_VALUE"), G::Int(93, 0), G::Int(90, 4), G::Text(1, "A"),
                  G::Int(94, 0), G::Text(300, ""), G::Text(302, "A"), G::Text(304, "ACVALUE_END")})
                expected.push_back(g);
        EXPECT_EQ(DwgGroupsDifference(expected, DwgOwnGroups(record)), "") << release;
    }
}

// A table's flags give its downward direction but where its own cell style
// turns its flow up, which its overrides then give.
TEST(DwgNewerTypes, TablesFromR2010FlowingUpAreNotGivenDownward)
{
    for (bool up : {false, true})
    {
        NewerTable e(AcDb::kDHL_1032, 1, 1, 1, 1, 1, up);
        std::int64_t flags = -1, overrides = -1, flow = -1;
        for (const DxfGroup& g : DwgOwnGroups(e.Decode()))
            if (g.code == 90 && flags < 0)
                flags = g.AsInt();
            else if (g.code == 93 && overrides < 0)
                overrides = g.AsInt();
            else if (g.code == 70)
                flow = g.AsInt();
        EXPECT_EQ(flags, up ? 38 : 38 | 0x10) << (up ? "up" : "down");
        // The override of the flow stands among the table's overrides.
        EXPECT_EQ(overrides, up ? 0x4 : 0) << (up ? "up" : "down");
        EXPECT_EQ(flow, up ? 1 : -1) << (up ? "up" : "down");
    }
}

// A table whose content gives fewer rows than it counts is refused, not
// read into rows of what follows.
TEST(DwgNewerTypes, TablesFromR2010CutShortAreRefused)
{
    NewerTable e(AcDb::kDHL_1032, 1, 1, 1, 3, 2);
    EXPECT_THROW((void)e.Decode(), DwgReadError);
}

// A leader of 2013 keeps no box of its text: it notes where the box goes
// (in front of its hook line's direction) and the MTEXT whose extents fill
// it.
TEST(DwgNewerTypes, LeadersFrom2013TakeTheirTextBoxFromTheirMText)
{
    NewerEntity e(0x2D);
    e.data.B(false);
    e.data.BS(0); // an MTEXT's
    e.data.BS(0); // straight
    e.data.BL(3);
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(4, 3, 0), AcGePoint3d(8, 3, 0)})
        e.data.BD3(p);
    e.data.BD3({0, 0, 0}); // the plane's origin,
    e.data.BD3({0, 0, 1}); // normal
    e.data.BD3({1, 0, 0}); // and X axis
    e.data.BD3({0, 0, 0});
    e.data.BD3({0, 0, 0});
    e.data.B(true); // the hook line along the X axis
    e.data.B(true); // an arrow
    e.data.BS(0);
    e.data.B(false);
    e.data.B(false);
    e.handles.H(5, 0x513);
    e.handles.H(5, 0x27);
    const DwgObjectRecord record = e.Decode();
    EXPECT_EQ(record.dxfName, "LEADER");
    EXPECT_TRUE(std::isnan(NumberOf(record, 40)) && std::isnan(NumberOf(record, 41)));
    ASSERT_NE(record.extras.get(), nullptr);
    const auto& extentsOf = record.extras->extentsOf;
    ASSERT_EQ(extentsOf.size(), 1u);
    EXPECT_EQ(extentsOf[0].second, 0x513u);
    ASSERT_LT(extentsOf[0].first, record.groups.size());
    EXPECT_EQ(record.groups[extentsOf[0].first].code, 74);
    EXPECT_EQ(NumberOf(record, 74), 1);
    EXPECT_EQ(NumberOf(record, 71), 1);
}

// A region of 2013 whose data the data storage holds: its wireframe is
// passed for the id of its data there, which the groups give as a DXF
// file does.
TEST(DwgNewerTypes, ShapesFrom2013GiveTheIdOfTheirDataInTheDataStorage)
{
    NewerEntity e(0x25);
    e.data.B(true); // no modeller data here
    e.data.B(true);
    e.data.BD3({24.9, -220.4, 0}); // the wireframe's point
    e.data.BL(4);                  // isolines
    e.data.B(true);
    e.data.BL(1); // a wire of two points, transformed
    e.data.RC(1);
    e.data.BL(7);
    e.data.BS(256);
    e.data.BL(3);
    e.data.BL(2);
    e.data.BD3({0, 0, 0});
    e.data.BD3({1, 0, 0});
    e.data.B(true);
    for (int i = 0; i < 4; ++i)
        e.data.BD3({1, 0, 0});
    e.data.BD(1.0);
    for (int i = 0; i < 3; ++i)
        e.data.B(false);
    e.data.BL(0);   // no silhouettes
    e.data.B(true); // no modeller data behind
    e.data.BL(0);
    e.data.B(true); // in the data storage
    e.data.BL(0x1a113328);
    e.data.BS(static_cast<std::int16_t>(0xeb6d));
    e.data.BS(static_cast<std::int16_t>(0xd44d));
    for (std::uint8_t b : {0x82, 0x4d, 0x78, 0xb3, 0x36, 0x68, 0xf9, 0xe7})
        e.data.RC(b);
    e.data.BL(0);
    const DwgObjectRecord record = e.Decode();
    EXPECT_EQ(record.dxfName, "REGION");
    EXPECT_EQ(NumberOf(record, 290), 1);
    const auto id = std::find_if(record.groups.begin(), record.groups.end(),
                                 [](const DxfGroup& g) { return g.code == 2; });
    ASSERT_NE(id, record.groups.end());
    EXPECT_EQ(id->text, "{1a113328-eb6d-d44d-824d-78b33668f9e7}");
}
} // namespace
