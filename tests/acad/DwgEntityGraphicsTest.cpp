// The graphics DWG entities carry for programs without their classes, read
// into the groups a DXF file gives them (the entity part's 92 and 310
// chunks) and bounded by their entity; entities of classes the kit does not
// type drawing them, from a DWG and from a DXF; proxy entities and objects
// read into the groups of their DXF form; and all of them written again.

#include "DwgObjectBytes.h"
#include "DwgSampleDxf.h"
#include "DwgWrittenObject.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbProxyEntity.h"
#include "acad/AcDbResidualGroups.h"
#include "acad/AcGiProxyGraphics.h"
#include "acad/DwgBitReader.h"
#include "acad/DwgBitWriter.h"
#include "acad/DwgDatabaseReader.h"
#include "acad/DwgFileR13.h"
#include "acad/DwgObjectDecoder.h"
#include "acad/DwgReadError.h"
#include "acad/DxfFile.h"
#include "tests/acad/DxfTestDrawing.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/RecordingWorldDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using kst::testdoc::ByteWriter;

// A graphics stream of one polyline chunk (type 6) through the points.
std::string PolylineGraphics(const std::vector<AcGePoint3d>& points)
{
    ByteWriter chunk;
    chunk.U32(static_cast<std::uint32_t>(12 + 24 * points.size())).U32(6);
    chunk.U32(static_cast<std::uint32_t>(points.size()));
    for (const AcGePoint3d& p : points)
        chunk.F64(p.x).F64(p.y).F64(p.z);
    ByteWriter stream;
    stream.U32(static_cast<std::uint32_t>(chunk.Size() + 8)).U32(1).Bytes(chunk.Data());
    return {reinterpret_cast<const char*>(stream.Data().data()), stream.Size()};
}

// Bytes of the length, each its own value, so that a chunk out of place
// shows.
std::string CountingBytes(std::size_t n)
{
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(i * 7 + 1);
    return bytes;
}

std::string HexOf(const std::string& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char b : bytes)
    {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

// The index of the first group of the code from `from` on; the size for
// none.
std::size_t IndexOf(const std::vector<DxfGroup>& g, int code, std::size_t from = 0)
{
    while (from < g.size() && g[from].code != code)
        ++from;
    return from;
}

// The graphics behind the size group at `at`, checking the chunks' size.
std::string ChunksAfter(const std::vector<DxfGroup>& g, std::size_t at)
{
    std::string bytes;
    for (std::size_t i = at + 1; i < g.size() && g[i].code == 310; ++i)
    {
        EXPECT_LE(g[i].text.size(), 127u) << "a chunk past the drawing program's";
        if (i + 1 < g.size() && g[i + 1].code == 310)
        {
            EXPECT_EQ(g[i].text.size(), 127u) << "a chunk short of the drawing program's";
        }
        bytes += g[i].text;
    }
    return bytes;
}

// One R2004+ object's streams, each written on its own.
struct ObjectStreams
{
    explicit ObjectStreams(AcDb::AcDbDwgVersion v) : data(v), strings(v), handles(v) {}
    DwgBitWriter data;
    DwgBitWriter strings;
    DwgBitWriter handles;
};

// The size of R2010's graphics: three bits of length, then the bytes, low
// first.
void GraphicsSize(DwgBitWriter& w, std::uint64_t size)
{
    unsigned length = 0;
    while (length < 7 && (size >> (8 * length)) != 0)
        ++length;
    for (int bit = 2; bit >= 0; --bit)
        w.B(((length >> bit) & 1) != 0);
    for (unsigned i = 0; i < length; ++i)
        w.RC(static_cast<std::uint8_t>(size >> (8 * i)));
}

// A line's own fields, (1, 2, 3) to (4, 5, 6): whole before R2000, from it
// each end's z flagged and the end given by its difference from the start.
void LineFields(DwgBitWriter& w, AcDb::AcDbDwgVersion v)
{
    if (v < AcDb::kDHL_1015)
    {
        w.BD3({1, 2, 3});
        w.BD3({4, 5, 6});
    }
    else
    {
        w.B(false); // the z are given
        for (int axis = 0; axis < 3; ++axis)
        {
            w.RD(1 + axis);
            w.DD(4 + axis, 1 + axis);
        }
    }
    w.BT(0);
    w.BE({0, 0, 1});
}

// A model space entity's type, handle and common data of R2004 on, with
// the graphics behind the size told; its layer in the handle stream.
void StreamsEntityStart(ObjectStreams& s, AcDb::AcDbDwgVersion v, int type,
                        const std::string& graphics, std::uint64_t toldSize)
{
    DwgBitWriter& w = s.data;
    if (v >= AcDb::kDHL_1024)
    {
        w.BB(type >= 0x1F0 ? 1 : 0);
        w.RC(static_cast<std::uint8_t>(type >= 0x1F0 ? type - 0x1F0 : type));
    }
    else
    {
        w.BS(static_cast<std::int16_t>(type));
        w.RL(0);
    }
    w.H(0, 0x2A);
    w.BS(0);   // no extended data
    w.B(true); // graphics
    if (v >= AcDb::kDHL_1024)
        GraphicsSize(w, toldSize);
    else
        w.RL(static_cast<std::int32_t>(toldSize));
    w.bytes(reinterpret_cast<const std::uint8_t*>(graphics.data()), graphics.size());
    w.BB(2);   // model space
    w.BL(0);   // reactors
    w.B(true); // no extension dictionary
    if (v >= AcDb::kDHL_1027)
        w.B(false);
    w.BS(256); // colour by layer
    w.BD(1.0);
    w.BB(0);
    if (v >= AcDb::kDHL_1021)
        w.BB(0);
    w.BB(0);
    if (v >= AcDb::kDHL_1021)
        w.RC(0);
    if (v >= AcDb::kDHL_1024)
    {
        w.B(false);
        w.B(false);
        w.B(false);
    }
    w.BS(0);
    w.RC(29);
    s.handles.H(5, 0x10); // layer
}

// The streams as the file hands them over, each bounded by what was
// written.
DwgObjectRecord DecodeStreams(ObjectStreams& s, AcDb::AcDbDwgVersion v)
{
    const std::uint64_t dataBits = s.data.bitPosition();
    for (DwgBitWriter* stream : {&s.data, &s.strings, &s.handles})
        stream->alignToByte();
    DwgBitReader data(s.data.bytes().data(), s.data.bytes().size(), v);
    data.setBitLimit(dataBits);
    DwgBitReader strings(s.strings.bytes().data(), s.strings.bytes().size(), v);
    strings.setBitLimit(0);
    DwgBitReader handles(s.handles.bytes().data(), s.handles.bytes().size(), v);
    return DwgObjectDecoder(v, {}).decodeStreams(data, strings, handles);
}

// A model space LINE with the graphics behind the size told: of R13 to
// R2000 with its size in front of it, from R2004 as its streams.
DwgObjectRecord DecodeAnyLine(AcDb::AcDbDwgVersion v, const std::string& graphics,
                              std::uint64_t toldSize)
{
    if (v >= AcDb::kDHL_1018)
    {
        ObjectStreams s(v);
        StreamsEntityStart(s, v, 0x13, graphics, toldSize);
        LineFields(s.data, v);
        return DecodeStreams(s, v);
    }
    DwgEntityCommon common;
    common.graphics = graphics;
    common.graphicsSize = static_cast<std::uint32_t>(toldSize);
    const auto bytes =
        DwgEntityBytes(v, 0x13, 0x2A, common, [&](DwgBitWriter& w) { LineFields(w, v); });
    return DwgObjectDecoder(v, {}).decode(bytes.data(), bytes.size());
}

class DwgEntityGraphics : public testing::TestWithParam<AcDb::AcDbDwgVersion>
{
};

// Graphics of no byte, of one chunk, of a chunk exactly and of several with
// a short last one: the entity part gives their size and their chunks, in
// front of the line's own part, whose fields read on from where they end.
TEST_P(DwgEntityGraphics, TheEntityPartGivesThemAsADxfFile)
{
    for (std::size_t size : {std::size_t(0), std::size_t(12), std::size_t(127), std::size_t(300)})
    {
        const std::string graphics = CountingBytes(size);
        const DwgObjectRecord r = DecodeAnyLine(GetParam(), graphics, size);
        const std::vector<DxfGroup>& g = r.groups;
        const std::size_t entity = IndexOf(g, 100);
        ASSERT_LT(entity, g.size());
        EXPECT_EQ(g[entity].text, "AcDbEntity");
        const std::size_t own = IndexOf(g, 100, entity + 1);
        ASSERT_LT(own, g.size());
        EXPECT_EQ(g[own].text, "AcDbLine");
        // The size's code as the drawing program's DXF of the release has it.
        const std::size_t at = IndexOf(g, GetParam() >= AcDb::kDHL_1027 ? 160 : 92);
        ASSERT_LT(at, own) << size << " bytes: no size in the entity part";
        EXPECT_EQ(IndexOf(g, GetParam() >= AcDb::kDHL_1027 ? 92 : 160), g.size());
        EXPECT_EQ(g[at].AsInt(), static_cast<std::int64_t>(size));
        EXPECT_EQ(ChunksAfter(g, at), graphics) << size << " bytes";
        EXPECT_GT(at, IndexOf(g, 8)) << "behind the entity's properties, as a DXF file has it";
        const std::size_t start = IndexOf(g, 10, own);
        ASSERT_LT(start, g.size());
        EXPECT_DOUBLE_EQ(g[start].real, 1.0);
        const std::size_t end = IndexOf(g, 31, own);
        ASSERT_LT(end, g.size());
        EXPECT_DOUBLE_EQ(g[end].real, 6.0);
    }
}

// A size past what the entity holds is refused, whole and by a byte, not
// read into the fields behind it.
TEST_P(DwgEntityGraphics, ASizePastTheirEntityIsRefused)
{
    const std::string graphics = CountingBytes(40);
    for (std::uint64_t told : {std::uint64_t(4000), std::uint64_t(0x7FFFFFFF)})
        EXPECT_THROW((void)DecodeAnyLine(GetParam(), graphics, told), DwgReadError) << told;
}

INSTANTIATE_TEST_SUITE_P(Releases, DwgEntityGraphics,
                         testing::Values(AcDb::kDHL_1014, AcDb::kDHL_1015, AcDb::kDHL_1018,
                                         AcDb::kDHL_1021, AcDb::kDHL_1024, AcDb::kDHL_1027,
                                         AcDb::kDHL_1032));

// What an entity's world draw gives as the polylines' points.
std::vector<std::vector<AcGePoint3d>> DrawnPolylines(AcDbEntity& entity)
{
    RecordingWorldDraw draw;
    (void)entity.worldDraw(&draw);
    std::vector<std::vector<AcGePoint3d>> lines;
    for (const RecordedPrimitive& p : draw.recorder.primitives)
        if (p.kind == RecordedPrimitive::Polyline)
            lines.push_back(p.points);
    return lines;
}

const std::vector<AcGePoint3d> kWall = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}};

// A DXF entity of a class the kit does not type draws the graphics of its
// entity part; without them it draws nothing.
TEST(UntypedEntityGraphics, ADxfEntityDrawsItsGraphics)
{
    const std::string graphics = PolylineGraphics(kWall);
    dxftest::Sections s;
    s.entities = "  0\nAEC_WALL\n  5\n60\n100\nAcDbEntity\n  8\n0\n 92\n" +
                 std::to_string(graphics.size()) + "\n310\n" + HexOf(graphics) +
                 "\n100\nAecDbWall\n 90\n7\n"
                 "  0\nAEC_WALL\n  5\n61\n100\nAcDbEntity\n  8\n0\n100\nAecDbWall\n 90\n7\n";
    dxftest::Drawing d(dxftest::File(s));
    ASSERT_EQ(d.status, Acad::eOk);
    auto* wall = d.ByHandle<AcDbEntity>(0x60);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->dxfName(), "AEC_WALL");
    EXPECT_EQ(DrawnPolylines(*wall), std::vector<std::vector<AcGePoint3d>>{kWall});
    auto* bare = d.ByHandle<AcDbEntity>(0x61);
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(DrawnPolylines(*bare).empty());
}

// The R2000 sample with objects of its own put behind the file's: the
// drawing read as the file's objects are, with the classes the test adds.
class SampleWithObjects : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::string path = SamplePath("sample_AC1015.dwg");
        if (path.empty())
            GTEST_SKIP() << "the shared test data's drawings are not here";
        ASSERT_EQ(ReadWholeFile(path.c_str(), m_bytes), Acad::eOk);
        ASSERT_EQ(
            m_file.read(reinterpret_cast<const std::uint8_t*>(m_bytes.data()), m_bytes.size()),
            Acad::eOk);
        for (const DwgClass& c : m_file.classes())
        {
            m_classes.push_back({c.number, c.dxfName, c.isEntity()});
            m_nextClass = std::max(m_nextClass, c.number + 1);
        }
        m_objects = m_file.objects();
        m_data.assign(m_bytes.begin(), m_bytes.end());
    }

    // A class of the file's, numbered behind the others.
    int AddClass(const char* dxfName, bool entity)
    {
        m_classes.push_back({m_nextClass, dxfName, entity});
        return m_nextClass++;
    }
    void Add(std::uint64_t handle, int type, const std::vector<std::uint8_t>& object)
    {
        DwgBitReader r(object.data(), object.size(), AcDb::kDHL_1015);
        DwgObjectLocation at;
        at.handle = handle;
        at.offset = m_data.size();
        at.size = r.MS();
        at.dataOffset = at.offset + r.bitPosition() / 8;
        at.type = static_cast<std::int16_t>(type);
        m_data.insert(m_data.end(), object.begin(), object.end());
        m_objects.push_back(at);
    }
    std::unique_ptr<AcDbDatabase> Read()
    {
        DwgObjectSource source;
        source.version = m_file.version();
        source.codePage = m_file.codePage();
        source.bytes = m_data.data();
        source.size = m_data.size();
        source.classes = m_classes;
        source.objects = m_objects;
        auto db = std::make_unique<AcDbDatabase>(false, false);
        EXPECT_EQ(ReadDwgObjectsIntoDatabase(*db, source), Acad::eOk);
        return db;
    }

    std::string m_bytes;
    DwgFileR13 m_file;
    std::vector<DwgClassEntry> m_classes;
    int m_nextClass = 500;
    std::vector<DwgObjectLocation> m_objects;
    std::vector<std::uint8_t> m_data;
};

constexpr std::uint64_t kWallHandle = 0x7FF0;
constexpr std::uint64_t kProxyHandle = 0x7FF1;
constexpr std::uint64_t kProxyObjectHandle = 0x7FF2;

// An entity of a class the file lists and the kit does not type draws the
// graphics its DWG carries, as the same entity read from a DXF does.
TEST_F(SampleWithObjects, AnUntypedEntityDrawsItsGraphics)
{
    const int type = AddClass("AEC_WALL", true);
    DwgEntityCommon common;
    common.graphics = PolylineGraphics(kWall);
    Add(kWallHandle, type,
        DwgEntityBytes(AcDb::kDHL_1015, type, kWallHandle, common,
                       [](DwgBitWriter& w) { w.BL(7); }));
    const auto db = Read();
    auto* wall = AcDbEntity::cast(db->getAcDbObjectId(kWallHandle).object());
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->dxfName(), "AEC_WALL");
    EXPECT_EQ(EntityProxyGraphics(*wall), *common.graphics);
    EXPECT_EQ(DrawnPolylines(*wall), std::vector<std::vector<AcGePoint3d>>{kWall});
}

// The fields of a proxy entity (498) and a proxy object (499) of R2000:
// the class ids, the graphics in the proxy's own part, the data's bits, the
// references under the codes of their kinds and the drawing format.
TEST_F(SampleWithObjects, ProxiesGiveTheFieldsOfTheirDxfForm)
{
    const std::string graphics = PolylineGraphics(kWall);
    const std::string data = "\x12\x34\x56\x78\x9A";
    constexpr std::uint32_t kFormat = 0x140017; // R2000, maintenance release 20
    // 37 bits of data: four bytes and five bits of the fifth.
    auto proxyData = [&](DwgBitWriter& w)
    {
        w.BL(501);
        w.BL(static_cast<std::int32_t>(kFormat));
        w.B(false); // in DWG form
        w.bytes(reinterpret_cast<const std::uint8_t*>(data.data()), 4);
        for (int bit = 0; bit < 5; ++bit)
            w.B(((0x9A >> (7 - bit)) & 1) != 0);
    };
    auto references = [](DwgBitWriter& w)
    {
        w.H(3, 0x21); // hard owner
        w.H(5, 0x22); // hard pointer
        w.H(2, 0x23); // soft owner
        w.H(4, 0x24); // soft pointer
    };
    DwgEntityCommon common;
    common.graphics = graphics;
    Add(kProxyHandle, 0x1F2,
        DwgEntityBytes(AcDb::kDHL_1015, 0x1F2, kProxyHandle, common, proxyData, references));
    Add(kProxyObjectHandle, 0x1F3,
        DwgObjectBytes(AcDb::kDHL_1015, 0x1F3, kProxyObjectHandle, 0xC, proxyData, references));
    const auto db = Read();

    auto* proxy = AcDbProxyEntity::cast(db->getAcDbObjectId(kProxyHandle).object());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->proxyClassId(), 498);
    EXPECT_EQ(proxy->applicationClassId(), 501);
    EXPECT_EQ(proxy->proxyGraphics(), graphics);
    EXPECT_TRUE(EntityProxyGraphics(*proxy).empty()) << "given in the entity part too";
    EXPECT_EQ(proxy->entityDataBits(), 37);
    EXPECT_EQ(proxy->entityData(), std::string("\x12\x34\x56\x78\x98"));
    EXPECT_EQ(proxy->drawingFormat(), kFormat);
    EXPECT_EQ(proxy->originalDataFormat(), 0);
    std::vector<std::pair<int, std::string>> refs;
    bool ended = false;
    for (const DxfGroup& g : proxy->proxyGroups())
    {
        if (g.code >= 330 && g.code <= 360 && g.code % 10 == 0)
            refs.emplace_back(g.code, g.text);
        ended = ended || (g.code == 94 && g.AsInt() == 0);
    }
    const std::vector<std::pair<int, std::string>> expected = {
        {360, "21"}, {340, "22"}, {350, "23"}, {330, "24"}};
    EXPECT_EQ(refs, expected);
    EXPECT_TRUE(ended) << "no 94 behind the references";
    EXPECT_EQ(DrawnPolylines(*proxy), std::vector<std::vector<AcGePoint3d>>{kWall});

    // The object: the same fields in its DXF form, no graphics.
    AcDbObject* object = db->getAcDbObjectId(kProxyObjectHandle).object();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->dxfName(), "ACAD_PROXY_OBJECT");
    std::vector<DxfGroup> written = dxftest::WrittenGroups(*db, "7FF2");
    std::vector<std::string> lines;
    bool inPart = false;
    for (const DxfGroup& g : written)
    {
        inPart = inPart || g.Is(100, "AcDbProxyObject");
        if (inPart && g.code != 310)
            lines.push_back(std::to_string(g.code) + " " +
                            (g.IsText() ? g.text : std::to_string(g.AsInt())));
    }
    const std::vector<std::string> expectedLines = {"100 AcDbProxyObject",
                                                    "90 499",
                                                    "91 501",
                                                    "93 37",
                                                    "360 21",
                                                    "340 22",
                                                    "350 23",
                                                    "330 24",
                                                    "94 0",
                                                    "95 " + std::to_string(kFormat),
                                                    "70 0"};
    EXPECT_EQ(lines, expectedLines);
}

// Graphics written from an entity's groups (as another release or a DXF
// file gives them) are read back as they were, for every release written;
// a proxy entity's too, from its own part, with its fields.
TEST(DwgEntityGraphicsWritten, AreReadBackAsTheyWere)
{
    const std::string graphics = CountingBytes(300);
    std::vector<DxfGroup> own = {DxfGroup::Text(100, "AcDbLine"),
                                 DxfGroup::Real(10, 1),
                                 DxfGroup::Real(20, 2),
                                 DxfGroup::Real(30, 3),
                                 DxfGroup::Real(11, 4),
                                 DxfGroup::Real(21, 5),
                                 DxfGroup::Real(31, 6)};
    std::vector<DxfGroup> entityPart;
    entityPart.push_back(DxfGroup::Int(92, static_cast<std::int64_t>(graphics.size())));
    for (std::size_t at = 0; at < graphics.size(); at += 127)
        entityPart.push_back(DxfGroup::Bytes(310, graphics.substr(at, 127)));
    own.insert(own.begin(), entityPart.begin(), entityPart.end());

    std::vector<DxfGroup> proxyOwn = {DxfGroup::Text(100, "AcDbProxyEntity"),
                                      DxfGroup::Int(90, 498), DxfGroup::Int(91, 502)};
    proxyOwn.insert(proxyOwn.end(), entityPart.begin(), entityPart.end());
    const std::vector<DxfGroup> proxyRest = {
        DxfGroup::Int(93, 12),     DxfGroup::Bytes(310, "\xAB\xC0"),
        DxfGroup::Text(340, "22"), DxfGroup::Text(360, "21"),
        DxfGroup::Int(94, 0),      DxfGroup::Int(95, 0x140017),
        DxfGroup::Int(70, 0)};
    proxyOwn.insert(proxyOwn.end(), proxyRest.begin(), proxyRest.end());

    for (AcDb::AcDbDwgVersion v : DwgWrittenReleases())
    {
        const DwgObjectRecord line = DwgWriteAndRead(DwgTestEntity("LINE", own), v);
        const std::size_t at = IndexOf(line.groups, 92);
        ASSERT_LT(at, line.groups.size()) << DwgReleaseName(v);
        EXPECT_EQ(ChunksAfter(line.groups, at), graphics) << DwgReleaseName(v);
        const std::size_t start = IndexOf(line.groups, 10);
        ASSERT_LT(start, line.groups.size());
        EXPECT_DOUBLE_EQ(line.groups[start].real, 1.0);

        const DwgObjectRecord proxy =
            DwgWriteAndRead(DwgTestEntity("ACAD_PROXY_ENTITY", proxyOwn), v);
        std::vector<DxfGroup> expected = proxyOwn;
        if (v < AcDb::kDHL_1015)
        {
            // R13 and R14 keep no class id, drawing format or data format.
            std::erase_if(expected, [](const DxfGroup& g)
                          { return g.code == 91 || g.code == 95 || g.code == 70; });
        }
        EXPECT_EQ(DwgGroupsDifference(expected, DwgOwnGroups(proxy)), "") << DwgReleaseName(v);
    }
}

// A proxy entity of each release from R2004, from its streams: R2018 gives
// the drawing format as its release and maintenance release apart.
TEST(DwgProxyEntityStreams, GiveTheDrawingFormatOfTheirRelease)
{
    const std::string graphics = PolylineGraphics(kWall);
    for (AcDb::AcDbDwgVersion v :
         {AcDb::kDHL_1018, AcDb::kDHL_1021, AcDb::kDHL_1024, AcDb::kDHL_1027, AcDb::kDHL_1032})
    {
        ObjectStreams s(v);
        StreamsEntityStart(s, v, 0x1F2, graphics, graphics.size());
        s.data.BL(503);
        if (v >= AcDb::kDHL_1032)
        {
            s.data.BL(33); // the release
            s.data.BL(85); // its maintenance release
        }
        else
            s.data.BL(static_cast<std::int32_t>(85u << 16 | 33));
        s.data.B(true); // DXF form
        s.data.RC(0xA5);
        s.handles.H(5, 0x44);
        const DwgObjectRecord r = DecodeStreams(s, v);
        const std::vector<DxfGroup>& g = r.groups;
        const std::size_t part = IndexOf(g, 100, IndexOf(g, 100) + 1);
        ASSERT_LT(part, g.size()) << DwgReleaseName(v);
        EXPECT_EQ(g[part].text, "AcDbProxyEntity");
        auto value = [&](int code)
        {
            const std::size_t at = IndexOf(g, code, part);
            return at < g.size() ? g[at].AsInt() : -1;
        };
        EXPECT_EQ(value(90), 498) << DwgReleaseName(v);
        EXPECT_EQ(value(91), 503) << DwgReleaseName(v);
        EXPECT_EQ(value(95), 85 << 16 | 33) << DwgReleaseName(v);
        EXPECT_EQ(value(70), 1) << DwgReleaseName(v);
        EXPECT_EQ(value(93), 8) << DwgReleaseName(v);
        const std::size_t size = IndexOf(g, v >= AcDb::kDHL_1027 ? 160 : 92, part);
        ASSERT_LT(size, g.size()) << DwgReleaseName(v);
        EXPECT_EQ(ChunksAfter(g, size), graphics) << DwgReleaseName(v);
        EXPECT_EQ(ChunksAfter(g, IndexOf(g, 93, part)), "\xA5") << DwgReleaseName(v);
        const std::size_t reference = IndexOf(g, 340, part);
        ASSERT_LT(reference, g.size()) << DwgReleaseName(v);
        EXPECT_EQ(g[reference].text, "44");
    }
}

struct SamplePair
{
    const char* dwg;
    const char* dxf;
};

class DwgSampleGraphics : public testing::TestWithParam<SamplePair>
{
};

// The code of the size in front of an entity part's graphics; 0 for none.
int GraphicsSizeCode(const AcDbEntity& entity)
{
    const AcDbResidualGroups& groups = entity.residualGroups();
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups.part(i) == 1 && (groups.code(i) == 92 || groups.code(i) == 160))
            return groups.code(i);
    return 0;
}

// What a graphics stream draws, a line for each primitive: its kind, its
// points in the world, its radius and its text.
std::vector<std::string> Replayed(const std::string& graphics)
{
    RecordingWorldDraw draw;
    EXPECT_TRUE(AcGiDrawProxyGraphics(graphics, draw));
    std::vector<std::string> lines;
    for (const RecordedPrimitive& p : draw.recorder.primitives)
    {
        std::ostringstream line;
        line.precision(12);
        line << p.kind << " r" << p.radius;
        for (const AcGePoint3d& at : p.worldPoints)
            line << " " << at.x << "," << at.y << "," << at.z;
        line << " " << std::string(p.text.begin(), p.text.end());
        lines.push_back(line.str());
    }
    return lines;
}

// Every model space entity of a sample's DWG carries the graphics the DXF of
// the same drawing gives it, under the same size code, and no other.
TEST_P(DwgSampleGraphics, AreTheDxfs)
{
    const std::string dwg = SamplePath(GetParam().dwg);
    const std::string dxf = SamplePath(GetParam().dxf);
    if (dwg.empty() || dxf.empty())
        GTEST_SKIP() << "the shared test data's drawings are not here";
    AcDbDatabase fromDwg(false, true), fromDxf(false, true);
    ASSERT_EQ(fromDwg.readDwgFile(dwg.c_str()), Acad::eOk);
    ASSERT_EQ(fromDxf.dxfIn(dxf.c_str()), Acad::eOk);
    auto* space = AcDbBlockTableRecord::cast(fromDwg.modelSpaceId().object());
    ASSERT_NE(space, nullptr);
    std::size_t carried = 0;
    for (AcDbObjectId id : space->entityIds())
    {
        auto* read = AcDbEntity::cast(id.object());
        ASSERT_NE(read, nullptr);
        auto* expected = AcDbEntity::cast(fromDxf.getAcDbObjectId(read->handle()).object());
        ASSERT_NE(expected, nullptr) << std::hex << read->handle();
        // The drawing program leaves the padding of the streams' texts as it
        // finds it, which differs from one save to the next: the streams
        // are the same in size and in what they draw.
        const std::string graphics = EntityProxyGraphics(*read);
        const std::string dxfGraphics = EntityProxyGraphics(*expected);
        EXPECT_EQ(graphics.size(), dxfGraphics.size())
            << read->dxfName() << " " << std::hex << read->handle();
        EXPECT_EQ(Replayed(graphics), Replayed(dxfGraphics))
            << read->dxfName() << " " << std::hex << read->handle();
        EXPECT_EQ(GraphicsSizeCode(*read), GraphicsSizeCode(*expected))
            << read->dxfName() << " " << std::hex << read->handle();
        carried += graphics.empty() ? 0 : 1;
    }
    EXPECT_GT(carried, 0u) << "the samples' multileaders, images and meshes carry graphics";
}

INSTANTIATE_TEST_SUITE_P(
    Samples, DwgSampleGraphics,
    testing::Values(SamplePair{"sample_AC1015.dwg", "sample_AC1015_ascii.dxf"},
                    SamplePair{"sample_AC1021.dwg", "sample_AC1021_ascii.dxf"},
                    SamplePair{"sample_AC1027.dwg", "sample_AC1027_binary.dxf"},
                    SamplePair{"sample_AC1032.dwg", "sample_AC1032_ascii.dxf"}),
    [](const auto& info) { return std::string(info.param.dwg).substr(7, 6); });

// A drawing read from DXF and saved as DWG keeps its proxy entity's fields
// and a line's graphics: read back, both give what the DXF gave.
TEST(DwgEntityGraphicsSaved, ProxiesAndGraphicsFromADxfComeBack)
{
    const std::string graphics = PolylineGraphics(kWall);
    const std::string hex = HexOf(graphics);
    const std::string entities =
        "  0\nACAD_PROXY_ENTITY\n  5\n60\n100\nAcDbEntity\n  8\n0\n100\nAcDbProxyEntity\n"
        " 90\n498\n 91\n501\n 92\n" +
        std::to_string(graphics.size()) + "\n310\n" + hex +
        "\n 93\n12\n310\nABC0\n340\n11\n 94\n0\n 95\n1310743\n 70\n0\n"
        "  0\nLINE\n  5\n61\n100\nAcDbEntity\n  8\n0\n 92\n" +
        std::to_string(graphics.size()) + "\n310\n" + hex +
        "\n100\nAcDbLine\n 10\n1\n 20\n2\n 30\n0\n 11\n4\n 21\n6\n 31\n0\n";
    dxftest::Drawing d(dxftest::File(entities));
    ASSERT_EQ(d.status, Acad::eOk);
    for (AcDb::AcDbDwgVersion v : DwgWrittenReleases())
    {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("kst-dwgproxy-" + std::to_string(static_cast<int>(v)) + ".dwg");
        ASSERT_EQ(d.db.saveAs(path.string().c_str(), false, v), Acad::eOk) << DwgReleaseName(v);
        AcDbDatabase back(false, false);
        ASSERT_EQ(back.readDwgFile(path.string().c_str()), Acad::eOk) << DwgReleaseName(v);
        std::filesystem::remove(path);

        auto* proxy = AcDbProxyEntity::cast(back.getAcDbObjectId(0x60).object());
        ASSERT_NE(proxy, nullptr) << DwgReleaseName(v);
        EXPECT_EQ(proxy->proxyGraphics(), graphics) << DwgReleaseName(v);
        EXPECT_EQ(proxy->entityDataBits(), 12) << DwgReleaseName(v);
        EXPECT_EQ(proxy->entityData(), std::string("\xAB\xC0")) << DwgReleaseName(v);
        if (v >= AcDb::kDHL_1015)
        {
            EXPECT_EQ(proxy->applicationClassId(), 501) << DwgReleaseName(v);
            EXPECT_EQ(proxy->drawingFormat(), 1310743) << DwgReleaseName(v);
        }
        EXPECT_EQ(DrawnPolylines(*proxy), std::vector<std::vector<AcGePoint3d>>{kWall});

        auto* line = AcDbEntity::cast(back.getAcDbObjectId(0x61).object());
        ASSERT_NE(line, nullptr) << DwgReleaseName(v);
        EXPECT_EQ(EntityProxyGraphics(*line), graphics) << DwgReleaseName(v);
    }
}
} // namespace
