#include "DwgObjectBytes.h"

#include "acad/AcDbBlockTableRecord.h"
#include "acad/AcDbCurves.h"
#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/DwgBitReader.h"
#include "acad/DwgDatabaseReader.h"
#include "tests/support/ErrorLogText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr auto kV = AcDb::kDHL_1015;

// A drawing of R2000 objects laid one behind the other, as a file's object
// map gives them.
class DwgObjectFile
{
public:
    void Add(std::uint64_t handle, const std::vector<std::uint8_t>& bytes)
    {
        m_source.objects.push_back({handle, m_bytes.size()});
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    const DwgObjectSource& Source()
    {
        m_source.version = kV;
        m_source.bytes = m_bytes.data();
        m_source.size = m_bytes.size();
        return m_source;
    }

private:
    std::vector<std::uint8_t> m_bytes;
    DwgObjectSource m_source;
};

std::vector<std::uint8_t> Control(int type, std::uint64_t handle,
                                  const std::vector<std::uint64_t>& entries, int extra = 0)
{
    return DwgObjectBytes(
        kV, type, handle, 0,
        [&](DwgBitWriter& w) { w.BL(static_cast<std::int32_t>(entries.size()) - extra); },
        [&](DwgBitWriter& w)
        {
            for (std::uint64_t h : entries)
                w.H(2, h);
        });
}

void RecordStart(DwgBitWriter& w, const std::string& name)
{
    w.T(name);
    w.B(false);
    w.BS(0);
    w.B(false);
}

std::vector<std::uint8_t> Layer(std::uint64_t handle, const std::string& name, std::int16_t color)
{
    return DwgObjectBytes(
        kV, 0x33, handle, 2,
        [&](DwgBitWriter& w)
        {
            RecordStart(w, name);
            w.BS(16); // on, plotted
            w.BS(color);
        },
        [](DwgBitWriter& w)
        {
            w.H(5, 0); // external reference block
            w.H(5, 0); // plot style
            w.H(5, 0); // linetype
        });
}

std::vector<std::uint8_t> BlockHeader(std::uint64_t handle, const std::string& name,
                                      std::uint64_t begin, std::uint64_t first, std::uint64_t last,
                                      std::uint64_t end)
{
    return DwgObjectBytes(
        kV, 0x31, handle, 1,
        [&](DwgBitWriter& w)
        {
            RecordStart(w, name);
            for (int i = 0; i < 5; ++i)
                w.B(false); // anonymous, attributes, xref, overlaid, loaded
            w.BD3({0, 0, 0});
            w.T("");
            w.RC(0); // no inserts
            w.T("");
            w.BL(0); // no preview
        },
        [&](DwgBitWriter& w)
        {
            w.H(5, 0);
            w.H(3, begin);
            w.H(4, first);
            w.H(4, last);
            w.H(3, end);
            w.H(5, 0); // layout
        });
}

std::vector<std::uint8_t> Line(std::uint64_t handle, std::uint64_t layer, double x,
                               std::uint64_t next)
{
    DwgEntityCommon common;
    common.layer = layer;
    common.linksDefault = false;
    common.next = next;
    return DwgEntityBytes(kV, 0x13, handle, common,
                          [&](DwgBitWriter& w)
                          {
                              w.B(true);
                              w.RD(x);
                              w.DD(x + 1, x);
                              w.RD(0);
                              w.DD(0, 0);
                              w.BT(0);
                              w.BE({0, 0, 1});
                          });
}

std::vector<std::uint8_t> BlockMark(int type, std::uint64_t handle, std::uint64_t owner)
{
    DwgEntityCommon common;
    common.entityMode = 0;
    common.owner = owner;
    return DwgEntityBytes(kV, type, handle, common,
                          [&](DwgBitWriter& w)
                          {
                              if (type == 4)
                                  w.T("*Model_Space");
                          });
}

// Layers 0 and WALLS, model space with three lines whose chain comes back
// to its start, and an object whose bytes are not one.
DwgObjectFile Drawing()
{
    DwgObjectFile f;
    f.Add(1, Control(0x30, 1, {0x1F, 0x1E}, 2));
    f.Add(2, Control(0x32, 2, {0x10, 0x11}));
    f.Add(0x10, Layer(0x10, "0", 7));
    f.Add(0x11, Layer(0x11, "WALLS", 3));
    f.Add(0x1F, BlockHeader(0x1F, "*Model_Space", 0x20, 0x40, 0x4F, 0x21));
    f.Add(0x20, BlockMark(4, 0x20, 0x1F));
    f.Add(0x21, BlockMark(5, 0x21, 0x1F));
    f.Add(0x40, Line(0x40, 0x11, 1, 0x41));
    f.Add(0x41, Line(0x41, 0x11, 2, 0x42));
    f.Add(0x42, Line(0x42, 0x10, 3, 0x40)); // back to the first
    std::vector<std::uint8_t> junk = Line(0x43, 0x10, 4, 0);
    junk.resize(6);
    f.Add(0x43, junk);
    return f;
}

TEST(DwgDatabaseReader, AssemblesTablesBlocksAndEntities)
{
    DwgObjectFile file = Drawing();
    AcDbDatabase db(false, false);
    std::size_t skipped = 0;
    ASSERT_EQ(ReadDwgObjectsIntoDatabase(db, file.Source(), &skipped), Acad::eOk);
    EXPECT_EQ(skipped, 1u); // the object that does not decode

    auto* layers = AcDbLayerTable::cast(db.layerTableId().object());
    ASSERT_NE(layers, nullptr);
    AcDbObjectId walls;
    ASSERT_EQ(layers->getAt("WALLS", walls), Acad::eOk);
    auto* wallsRecord = AcDbLayerTableRecord::cast(walls.object());
    ASSERT_NE(wallsRecord, nullptr);
    EXPECT_EQ(wallsRecord->storedColorIndex(), 3);

    auto* space = AcDbBlockTableRecord::cast(db.modelSpaceId().object());
    ASSERT_NE(space, nullptr);
    // The chain ends where it comes back: each line once, in chain order.
    ASSERT_EQ(space->entityIds().size(), 3u);
    std::vector<double> starts;
    for (AcDbObjectId id : space->entityIds())
    {
        auto* line = AcDbLine::cast(id.object());
        ASSERT_NE(line, nullptr);
        starts.push_back(line->startPoint().x);
    }
    EXPECT_EQ(starts, (std::vector<double>{1, 2, 3}));
    auto* first = AcDbLine::cast(space->entityIds().front().object());
    EXPECT_EQ(first->layerId(), walls);
    EXPECT_EQ(first->layer(), "WALLS");
    EXPECT_EQ(AcDbLine::cast(space->entityIds().back().object())->layer(), "0");
}

// An entity no chain reaches still goes where its entity mode says.
TEST(DwgDatabaseReader, EntitiesOutsideTheChainsGoToTheirSpace)
{
    DwgObjectFile f;
    f.Add(1, Control(0x30, 1, {0x1F, 0x1E}, 2));
    f.Add(2, Control(0x32, 2, {0x10}));
    f.Add(0x10, Layer(0x10, "0", 7));
    f.Add(0x1F, BlockHeader(0x1F, "*Model_Space", 0x20, 0, 0, 0x21));
    f.Add(0x20, BlockMark(4, 0x20, 0x1F));
    f.Add(0x21, BlockMark(5, 0x21, 0x1F));
    f.Add(0x40, Line(0x40, 0x10, 5, 0));
    AcDbDatabase db(false, false);
    ASSERT_EQ(ReadDwgObjectsIntoDatabase(db, f.Source()), Acad::eOk);
    auto* space = AcDbBlockTableRecord::cast(db.modelSpaceId().object());
    ASSERT_NE(space, nullptr);
    ASSERT_EQ(space->entityIds().size(), 1u);
    EXPECT_EQ(AcDbLine::cast(space->entityIds().front().object())->handle(), 0x40u);
}

// A damaged map may list a handle twice, and the handles out of their
// order: the first object of a handle counts, and the others still find
// each other by handle.
TEST(DwgDatabaseReader, AHandleListedTwiceTakesItsFirstObject)
{
    DwgObjectFile f;
    f.Add(0x40, Line(0x40, 0x11, 1, 0));
    f.Add(0x11, Layer(0x11, "WALLS", 3));
    f.Add(2, Control(0x32, 2, {0x10, 0x11}));
    f.Add(0x11, Layer(0x11, "DOORS", 5));
    f.Add(0x10, Layer(0x10, "0", 7));
    f.Add(0x1F, BlockHeader(0x1F, "*Model_Space", 0x20, 0x40, 0x40, 0x21));
    f.Add(1, Control(0x30, 1, {0x1F, 0x1E}, 2));
    f.Add(0x21, BlockMark(5, 0x21, 0x1F));
    f.Add(0x20, BlockMark(4, 0x20, 0x1F));
    AcDbDatabase db(false, false);
    std::size_t skipped = 0;
    ASSERT_EQ(ReadDwgObjectsIntoDatabase(db, f.Source(), &skipped), Acad::eOk);
    EXPECT_EQ(skipped, 0u);
    auto* layers = AcDbLayerTable::cast(db.layerTableId().object());
    ASSERT_NE(layers, nullptr);
    AcDbObjectId walls, doors;
    EXPECT_EQ(layers->getAt("WALLS", walls), Acad::eOk);
    EXPECT_NE(layers->getAt("DOORS", doors), Acad::eOk);
    EXPECT_EQ(db.getAcDbObjectId(0x11), walls);
    auto* space = AcDbBlockTableRecord::cast(db.modelSpaceId().object());
    ASSERT_NE(space, nullptr);
    ASSERT_EQ(space->entityIds().size(), 1u);
    auto* line = AcDbLine::cast(space->entityIds().front().object());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->layer(), "WALLS");
}

// An object of a class whose fields the kit does not read keeps its data as
// read, for a DWG written back; one of a type the kit reads keeps none.
TEST(DwgDatabaseReader, ObjectsOfUnreadTypesKeepTheirData)
{
    DwgObjectFile f;
    const auto unknown = DwgObjectBytes(kV, 500, 0x60, 0,
                                        [](DwgBitWriter& w)
                                        {
                                            w.BL(12345);
                                            w.T("kept");
                                        });
    f.Add(0x60, unknown);
    f.Add(2, Control(0x32, 2, {0x10}));
    f.Add(0x10, Layer(0x10, "0", 7));
    DwgObjectSource source = f.Source();
    source.classes.push_back({500, "ACDBSOMETHINGNEW", false});
    AcDbDatabase db(false, false);
    ASSERT_EQ(ReadDwgObjectsIntoDatabase(db, source), Acad::eOk);
    AcDbObject* object = db.getAcDbObjectId(0x60).object();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->dxfName(), "ACDBSOMETHINGNEW");
    ASSERT_NE(object->dwgData(), nullptr);
    // The data is the object's bytes behind its size, up to its CRC.
    DwgBitReader size(unknown.data(), unknown.size(), kV);
    const std::uint32_t n = size.MS();
    const std::size_t at = static_cast<std::size_t>(size.bitPosition() / 8);
    EXPECT_EQ(*object->dwgData(),
              std::vector<std::uint8_t>(unknown.begin() + at, unknown.begin() + at + n));
    EXPECT_EQ(db.getAcDbObjectId(0x10).object()->dwgData(), nullptr);
}
} // namespace

namespace
{
// Layer WALLS and model space, whose chain holds two lines: the one of
// handle `first` (at x 2), then the one of handle `second` (at x 1), which
// the map lists first.
DwgObjectFile TwoLineChain(std::uint64_t first, std::uint64_t second)
{
    DwgObjectFile f;
    f.Add(1, Control(0x30, 1, {0x1F, 0x1E}, 2));
    f.Add(2, Control(0x32, 2, {0x11}));
    f.Add(0x11, Layer(0x11, "WALLS", 3));
    f.Add(0x1F, BlockHeader(0x1F, "*Model_Space", 0x20, first, second, 0x21));
    f.Add(0x20, BlockMark(4, 0x20, 0x1F));
    f.Add(0x21, BlockMark(5, 0x21, 0x1F));
    f.Add(second, Line(second, 0x11, 1, 0));
    f.Add(first, Line(first, 0x11, 2, second));
    return f;
}

// The read finds each object by its handle, handles close together as a
// drawing numbers them or far apart as a damaged map may give them: the
// chain's order, not the map's, says the lines' order.
TEST(DwgDatabaseReader, FindsObjectsByHandleCloseTogetherAndFarApart)
{
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {0x40, 0x30}, {0x40, 0x2000000000}, {0x3000000000, 0x40}};
    for (const auto& [first, second] : cases)
    {
        SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
        DwgObjectFile f = TwoLineChain(first, second);
        AcDbDatabase db(false, false);
        std::size_t skipped = 0;
        ASSERT_EQ(ReadDwgObjectsIntoDatabase(db, f.Source(), &skipped), Acad::eOk);
        EXPECT_EQ(skipped, 0u);
        auto* space = AcDbBlockTableRecord::cast(db.modelSpaceId().object());
        ASSERT_NE(space, nullptr);
        std::vector<std::uint64_t> handles;
        for (AcDbObjectId id : space->entityIds())
        {
            auto* line = AcDbLine::cast(id.object());
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->layer(), "WALLS");
            handles.push_back(line->handle());
        }
        EXPECT_EQ(handles, (std::vector<std::uint64_t>{first, second}));
    }
}

// A read logs the objects it skips in one record, however many: each of a
// few by its handle and why, of many how many and the first of them. Other
// tests log beside it: the log is looked at for what names these objects,
// whose handles are this run's own, since the log outlives a run and drops
// its oldest lines as it grows (an earlier run's record of the same handles
// could go between the two looks).
TEST(DwgDatabaseReader, LogsTheObjectsItSkipsInOneRecord)
{
    struct Case
    {
        std::size_t objects;
        std::size_t named;
    };
    const std::uint64_t run = std::uint64_t{std::random_device{}() & 0xFFFFFu} << 24;
    for (const Case c : {Case{1, 1}, Case{3, 3}, Case{10, 10}, Case{25, 10}})
    {
        SCOPED_TRACE(c.objects);
        const std::uint64_t first = run + 0x7A5000 + 0x100 * c.objects;
        DwgObjectFile f;
        f.Add(2, Control(0x32, 2, {0x10}));
        f.Add(0x10, Layer(0x10, "0", 7));
        for (std::size_t i = 0; i < c.objects; ++i)
        {
            std::vector<std::uint8_t> junk = Line(first + i, 0x10, 4, 0);
            junk.resize(6);
            f.Add(first + i, junk);
        }
        std::string head = "DWG objects skipped (" + std::to_string(c.objects) + ")";
        if (c.named < c.objects)
            head += ", the first " + std::to_string(c.named);
        head += ": " + FormatDxfHandle(first) + " ";
        const std::string before = kst::testdoc::ReadErrorLog();
        AcDbDatabase db(false, false);
        std::size_t skipped = 0;
        ASSERT_EQ(ReadDwgObjectsIntoDatabase(db, f.Source(), &skipped), Acad::eOk);
        EXPECT_EQ(skipped, c.objects);
        const std::string after = kst::testdoc::ReadErrorLog();
        auto added = [&](const std::string& part)
        {
            return kst::testdoc::CountOccurrences(after, part) -
                   kst::testdoc::CountOccurrences(before, part);
        };
        EXPECT_EQ(added(head), 1u);
        for (std::size_t i = 0; i < c.objects; ++i)
            EXPECT_EQ(added(FormatDxfHandle(first + i) + " "), i < c.named ? 1u : 0u) << i;
    }
}
} // namespace
