// The multileaders, tables, their styles, meshes, shapes, visual styles and
// materials of the R2000 sample read through their DWG layouts to what the
// DXF of the same drawing gives, and the same objects cut short are
// refused, not read into wrong groups.
#include "acad/AcDbDatabase.h"
#include "acad/DwgBitReader.h"
#include "acad/DwgBitWriter.h"
#include "acad/DwgDatabaseReader.h"
#include "acad/DwgFileR13.h"
#include "acad/DwgObjectDecoder.h"
#include "acad/DwgReadError.h"
#include "acad/DxfFile.h"
#include "tests/acad/DwgSampleDxf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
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
    EXPECT_TRUE(record.data.empty()) << "kept as bits, not read by a layout";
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
// A table style of R2010 stands as cell styles, which the R2007 reading
// would misread: its object keeps its bits, read by no layout.
TEST(DwgNewerTypes, TableStylesFromR2010KeepTheirBits)
{
    const AcDb::AcDbDwgVersion v = AcDb::kDHL_1024;
    DwgBitWriter data(v), strings(v), handles(v);
    data.BB(1); // a class's type: 0x1F0 and one byte
    data.RC(500 - 0x1F0);
    data.H(0, 0x87);
    data.BS(0);         // no extended data
    data.BL(0);         // no reactors
    data.B(true);       // no extension dictionary
    data.RC(0);         // the cell styles' first field
    data.BL(12345);     // what the R2007 reading would take for a flow direction
    handles.H(4, 0x86); // the owner
    const std::uint64_t dataBits = data.bitPosition();
    data.alignToByte();
    strings.alignToByte();
    handles.alignToByte();
    DwgBitReader d(data.bytes().data(), data.bytes().size(), v);
    d.setBitLimit(dataBits);
    DwgBitReader s(strings.bytes().data(), strings.bytes().size(), v);
    s.setBitLimit(0);
    DwgBitReader h(handles.bytes().data(), handles.bytes().size(), v);
    const DwgObjectDecoder decoder(v, {{500, "TABLESTYLE", false}});
    const DwgObjectRecord record = decoder.decodeStreams(d, s, h);
    EXPECT_EQ(record.dxfName, "TABLESTYLE");
    EXPECT_FALSE(record.data.empty());
    for (const DxfGroup& g : record.groups)
        EXPECT_NE(g.code, 70) << "read as the table style of an earlier release";
}
} // namespace
