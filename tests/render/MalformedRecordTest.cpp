// Damaged and forged stored forms: each fails with the archive exception
// (endOfFile for data that is not there, badClass or badSchema for what the
// reader cannot take, generic for values that contradict each other), never
// with a crash, a read outside an array or an allocation the data cannot
// back.

#include "foundation/Point3.h"
#include "render/CacheObject.h"
#include "render/CacheObjectRecorder.h"
#include "render/RenderMaterial.h"
#include "tests/render/RenderArchiveHelpers.h"
#include "tests/render/RenderFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using kst::rendertest::Triples;
using kst::testdoc::ByteWriter;

constexpr int kEndOfFile = CArchiveException::endOfFile;
constexpr int kGeneric = CArchiveException::genericException;
constexpr int kBadClass = CArchiveException::badClass;
constexpr int kBadSchema = CArchiveException::badSchema;

// Reads one object of whatever class the bytes name, since a null class asks for none in
// particular. The result is the cause of the archive exception, or nullopt when the load succeeds,
// in which case the unique_ptr frees the object at once.
std::optional<int> LoadFailure(const std::vector<std::uint8_t>& bytes)
{
    return kst::rendertest::ArchiveFailure(
        [&bytes]
        {
            kst::rendertest::LoadWith(bytes, [](CArchive& ar)
                                      { std::unique_ptr<CObject> ob(ar.ReadObject(nullptr)); });
        });
}

// The table of one triangle, after its class record: one plain material, the
// vertices, normalFloats normal values and the indices.
ByteWriter& Table(ByteWriter& w, int normalFloats, std::initializer_list<std::uint32_t> indices)
{
    // The writes must keep the order the reader expects. Each array starts with its count, and
    // vertices and normals are counted in single floats, so 9 means three vertices, with indices 0
    // to 2. A normalFloats of 9 gives each vertex a normal; 3 makes one normal in all. The last
    // count of zero leaves the array after the indices empty.
    w.Count(1);
    kst::rendertest::PlainMaterialRecord(w, {1, 0, 0}, {0.25, 0, 0}, 1.0f);
    w.Count(9);
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
        w.F32(v);
    w.Count(normalFloats);
    for (int i = 0; i < normalFloats; ++i)
        w.F32(0.0f);
    w.Count(indices.size());
    for (std::uint32_t index : indices)
        w.U32(index);
    return w.Count(0);
}

// One row of the table: name becomes part of the test's name, write puts a damaged record into an
// empty writer, and cause is what the load has to fail with.
struct MalformedCase
{
    const char* name;
    std::function<void(ByteWriter&)> write;
    int cause;
};

class MalformedRecordTest : public ::testing::TestWithParam<MalformedCase>
{
protected:
    // The records name their classes as text, so the classes must be registered before a load.
    // This runs before each case, so the call has to tolerate being repeated.
    void SetUp() override { kst::rendertest::RegisterClassesOnce(); }
};

TEST_P(MalformedRecordTest, FailsWithTheArchiveException)
{
    ByteWriter w;
    GetParam().write(w);
    // A load that succeeds yields nullopt, which equals no cause, so accepting the damaged record
    // fails the case just as a wrong cause does.
    EXPECT_EQ(LoadFailure(w.Take()), GetParam().cause);
}

// The block lengths of the polygon and polyline rows are chosen with care. 50 is no multiple of 3,
// so it cannot hold whole coordinate triples; -48 is one, so its sign is what is wrong. 0x7FFFFFF0
// and 0x40000000 are no multiples of 3 either, yet endOfFile is expected, so the missing bytes
// must be noticed before the length is judged.
const MalformedCase kMalformed[] = {
    // Polygons.
    {"PolygonBlockNotWholeVertices",
     [](ByteWriter& w)
     { w.ClassRecord(3, "XRenderPolygon").I32(50).Repeat(0, 50).U8(0).U8(0).U8(0); },
     kGeneric},
    {"PolygonNegativeBlock",
     [](ByteWriter& w) { w.ClassRecord(3, "XRenderPolygon").I32(-48).U8(0).U8(0).U8(0); },
     kGeneric},
    {"PolygonBlockLargerThanTheData",
     [](ByteWriter& w) { w.ClassRecord(3, "XRenderPolygon").I32(0x7FFFFFF0).Repeat(0, 96); },
     kEndOfFile},
    {"PolygonSchema1CountLargerThanTheData",
     [](ByteWriter& w) { w.ClassRecord(1, "XRenderPolygon").I32(0x10000000).Repeat(0, 48); },
     kEndOfFile},
    {"PolygonSchema1NegativeCount",
     [](ByteWriter& w) { w.ClassRecord(1, "XRenderPolygon").I32(-1).I32(0).I32(0); }, kGeneric},
    {"PolygonSchema1ColoursCutShort",
     [](ByteWriter& w) {
         // The count announces two vertices, which use up two of the three triples; the one left
         // is too little for the rest of the record.
         Triples(w.ClassRecord(1, "XRenderPolygon").I32(2), {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}});
     },
     kEndOfFile},
    {"PolygonOfAnUnknownSchema",
     [](ByteWriter& w) { w.ClassRecord(4, "XRenderPolygon").I32(0).U8(0).U8(0).U8(0); },
     kBadSchema},
    // Polylines.
    {"PolylineBlockNotWholePoints",
     [](ByteWriter& w) { w.ClassRecord(2, "XRenderPolyline").I32(50).Repeat(0, 50).U8(0).U8(0); },
     kGeneric},
    {"PolylineBlockLargerThanTheData",
     [](ByteWriter& w) { w.ClassRecord(2, "XRenderPolyline").I32(0x40000000).Repeat(0, 24); },
     kEndOfFile},
    {"PolylineSchema1FlagsCutShort",
     [](ByteWriter& w)
     {
         // Both points are there, but the last count asks for two flags and a single byte follows.
         Triples(w.ClassRecord(1, "XRenderPolyline").I32(2), {{0, 0, 0}, {1, 0, 0}})
             .I32(0)
             .I32(2)
             .U8(1);
     },
     kEndOfFile},
    // Optimized commands and their table.
    {"OptimizedCommandWithoutTable",
     [](ByteWriter& w)
     {
         w.ClassRecord(2, "XRenderOptimizedCommand")
             .NullObject()
             .I32(0)
             .I32(0)
             .I32(0)
             .I32(0)
             .U8(0)
             .U8(0);
     },
     kBadClass},
    {"OptimizedCommandWithAColourForItsTable",
     [](ByteWriter& w)
     {
         w.ClassRecord(2, "XRenderOptimizedCommand");
         // A complete, readable colour takes the table's place, so the load has to fail on the
         // object's class and not on missing bytes.
         w.ClassRecord(1, "XRenderColor").F32(1).F32(1).F32(1).F32(1);
         w.I32(0).I32(0).I32(0).I32(0).U8(0).U8(0);
     },
     kBadClass},
    {"TableIndexNamingNoVertex",
     [](ByteWriter& w)
     {
         // Three vertices allow the indices 0 to 2, so 3 is the first one past the end, although
         // the command's range of three indices fits the table.
         Table(w.ClassRecord(2, "XRenderOptimizedCommand").ClassRecord(2, "OptimizedCommandInfo"),
               9, {0, 1, 3});
         w.I32(0).I32(0).I32(3).I32(0).U8(1).U8(0);
     },
     kGeneric},
    {"RangePastTheTablesIndices",
     [](ByteWriter& w)
     {
         Table(w.ClassRecord(2, "XRenderOptimizedCommand").ClassRecord(2, "OptimizedCommandInfo"),
               9, {0, 1, 2});
         // Starting at 2 and taking 3 indices needs positions 2, 3 and 4, while the table has only
         // 0 to 2.
         w.I32(0).I32(2).I32(3).I32(0).U8(1).U8(0);
     },
     kGeneric},
    {"NegativeFirstIndex",
     [](ByteWriter& w)
     {
         Table(w.ClassRecord(2, "XRenderOptimizedCommand").ClassRecord(2, "OptimizedCommandInfo"),
               9, {0, 1, 2});
         // The end of this range, -3 + 3 = 0, lies within the table, so comparing the end with the
         // index count is not enough; the start needs a check of its own.
         w.I32(0).I32(-3).I32(3).I32(0).U8(1).U8(0);
     },
     kGeneric},
    {"UnknownPrimitiveType",
     [](ByteWriter& w)
     {
         Table(w.ClassRecord(2, "XRenderOptimizedCommand").ClassRecord(2, "OptimizedCommandInfo"),
               9, {0, 1, 2});
         w.I32(0).I32(0).I32(3).I32(9).U8(1).U8(0);
     },
     kGeneric},
    {"NormalsClaimedButNotInTheTable",
     [](ByteWriter& w)
     {
         // Three floats make one normal for three vertices, while the first flag byte of the
         // command, 1, claims normals.
         Table(w.ClassRecord(2, "XRenderOptimizedCommand").ClassRecord(2, "OptimizedCommandInfo"),
               3, {0, 1, 2});
         w.I32(0).I32(0).I32(3).I32(0).U8(1).U8(0);
     },
     kGeneric},
    {"TableMaterialCountLargerThanTheData",
     [](ByteWriter& w)
     {
         w.ClassRecord(2, "XRenderOptimizedCommand")
             .ClassRecord(2, "OptimizedCommandInfo")
             .Count(1000000);
     },
     kEndOfFile},
    {"OldTableMaterialsCutShort",
     [](ByteWriter& w)
     {
         w.ClassRecord(1, "XRenderOptimizedCommand")
             .ClassRecord(1, "OptimizedCommandInfo")
             .Count(2);
         kst::rendertest::OldMaterialRecord(w, {});
         w.Repeat(0, 100);
     },
     kEndOfFile},
    {"TableVertexCountLargerThanTheData",
     [](ByteWriter& w)
     {
         w.ClassRecord(2, "XRenderOptimizedCommand")
             .ClassRecord(2, "OptimizedCommandInfo")
             .Count(0);
         // The empty material list brings the reader straight to the vertex count. 100000000
         // floats would take 400 MB, but the 64 bytes present hold 16, so the load must fail on
         // the data and not attempt the allocation.
         w.Count(100000000).Repeat(0, 64);
     },
     kEndOfFile},
    // Cache objects.
    {"OneCommandListedTwice",
     [](ByteWriter& w)
     {
         w.ClassRecord(3, "XCacheObject").Count(2);
         // An archive numbers classes and objects in one sequence as they first appear:
         // XCacheObject is 1, its object 2, XRenderLineWidth 3 and its object 4. The reference to
         // 4 therefore fills the second slot with the command already in the first. By the same
         // count, reference 2 in the next case is the cache object itself.
         w.ClassRecord(1, "XRenderLineWidth").F32(1.0f).ObjectReference(4);
         w.NullObject().NullObject().U8(0);
     },
     kGeneric},
    {"TheObjectListedAsItsOwnCommand",
     [](ByteWriter& w) { w.ClassRecord(3, "XCacheObject").Count(1).ObjectReference(2); },
     kBadClass},
    {"AnEmptyCommandSlot",
     [](ByteWriter& w) { w.ClassRecord(3, "XCacheObject").Count(1).NullObject(); }, kGeneric},
    {"AListedColourAsTheOverride",
     [](ByteWriter& w)
     {
         w.ClassRecord(3, "XCacheObject").Count(1);
         // The colour is object 4 and already stands in the command list; naming it again in the
         // override's place would give one object two roles.
         w.ClassRecord(1, "XRenderColor").F32(1).F32(0).F32(0).F32(1).ObjectReference(4);
     },
     kGeneric},
    {"AnOverrideThatIsNoColour",
     [](ByteWriter& w)
     { w.ClassRecord(3, "XCacheObject").Count(0).ClassRecord(1, "XRenderLineWidth").F32(1.0f); },
     kBadClass},
    {"ATableThatIsNoTable",
     [](ByteWriter& w)
     {
         w.ClassRecord(3, "XCacheObject").Count(0).NullObject();
         w.ClassRecord(1, "XRenderLineWidth").F32(1.0f);
     },
     kBadClass},
    {"AnUnknownCommandClass",
     [](ByteWriter& w)
     { w.ClassRecord(3, "XCacheObject").Count(1).ClassRecord(1, "XRenderNothing"); },
     kBadClass},
    {"ACacheObjectOfAnUnknownSchema",
     [](ByteWriter& w)
     { w.ClassRecord(4, "XCacheObject").Count(0).NullObject().NullObject().U8(0); },
     kBadSchema},
    {"ACommandCountLargerThanTheData",
     [](ByteWriter& w) { w.ClassRecord(3, "XCacheObject").Count(70000).Repeat(0, 100); },
     kEndOfFile},
};

INSTANTIATE_TEST_SUITE_P(Records, MalformedRecordTest, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

// A cache object holding one command of every class, stored as recorded or
// merged.
std::vector<std::uint8_t> StoredEveryCommand(bool merged)
{
    XCacheObjectRecorder recorder;
    const CPoint3 square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const double colors[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    const double texCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const BYTE flags[4] = {1, 0, 1, 1};
    const CRenderMaterial material(0.0f, 0.5f, 1.0f, 0.75f);
    recorder.SetColor(1, 0, 0, 1);
    recorder.SetLineWidth(2);
    recorder.SetCullFace(1);
    recorder.DrawPolyline(4, square, colors, false, flags);
    // Some calls are repeated with null for arrays given before, so that the stored form has both
    // present and absent arrays for the cuts to fall in.
    recorder.DrawPolyline(4, square, nullptr, true, nullptr);
    recorder.BeginSegments();
    recorder.DrawSegment(square, true);
    recorder.EndSegments();
    recorder.DrawPolygon(4, square, colors, texCoords);
    recorder.DrawPolygon(4, square, nullptr, texCoords);
    recorder.DrawComplexPolygon(4, square, nullptr, nullptr);
    recorder.BeginQuads();
    recorder.DrawQuadColored(square, colors);
    recorder.DrawQuadColored(square, nullptr);
    recorder.EndQuads();
    recorder.DrawCylinder({0, 0, 0}, {0, 0, 1}, 1, 8, 1);
    recorder.DrawCircle({0, 0, 0}, {0, 0, 1}, 1, 8, true);
    recorder.SetMaterial(&material);
    recorder.EnableAlpha(true);
    recorder.PushMatrix();
    recorder.Translate(1, 2, 3);
    recorder.PopMatrix();
    RCXCacheObject object = recorder.GetCacheObject();
    const COLORREF blue = RGB(0, 0, 255);
    object->SetColorOverride(&blue);
    if (merged)
        object->Optimize();
    return kst::rendertest::StoreObject(object.Get());
}

class TruncatedRecordTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override { kst::rendertest::RegisterClassesOnce(); }
};

TEST_P(TruncatedRecordTest, EveryCutOfAStoredObjectEndsInEndOfFile)
{
    const std::vector<std::uint8_t> stored = StoredEveryCommand(GetParam());
    // The uncut bytes must load first; otherwise the cuts could fail for a reason that has nothing
    // to do with their length.
    ASSERT_EQ(LoadFailure(stored), std::nullopt);
    // Runs from an empty file to one byte short of the whole. As that last cut must fail too, the
    // reader has to ask for the final byte.
    for (std::size_t length = 0; length < stored.size(); ++length)
    {
        const std::vector<std::uint8_t> cut(stored.begin(), stored.begin() + length);
        ASSERT_EQ(LoadFailure(cut), kEndOfFile) << "cut at " << length << " of " << stored.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Objects, TruncatedRecordTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Merged" : "Recorded"; });

TEST(SharedTableTest, TwoObjectsNamingOneTableEachKeepItAlive)
{
    kst::rendertest::RegisterClassesOnce();
    ByteWriter w;
    w.ClassRecord(3, "XCacheObject").Count(1);
    Table(w.ClassRecord(2, "XRenderOptimizedCommand").ClassRecord(2, "OptimizedCommandInfo"), 9,
          {0, 1, 2});
    w.I32(0).I32(0).I32(3).I32(0).U8(1).U8(0);
    // The first object's table is object 6, which the second names as well.
    w.NullObject().ObjectReference(6).U8(1);
    // Class number 1 is XCacheObject, already described in this archive, so no new class record is
    // needed. The second object lists no commands and has the table only through the reference to
    // 6.
    w.ObjectOfClass(1).Count(0).NullObject().ObjectReference(6).U8(1);

    std::unique_ptr<CObject> first;
    std::unique_ptr<CObject> second;
    kst::rendertest::LoadWith(w.Take(),
                              [&](CArchive& ar)
                              {
                                  // Both objects are read from one archive, because the reference
                                  // to 6 is looked up among the objects this archive has already
                                  // read.
                                  first.reset(ar.ReadObject(RUNTIME_CLASS(XCacheObject)));
                                  second.reset(ar.ReadObject(RUNTIME_CLASS(XCacheObject)));
                              });
    const auto* b = static_cast<XCacheObject*>(second.get());
    ASSERT_NE(b->GetOptimizedTable(), nullptr);
    EXPECT_EQ(static_cast<XCacheObject*>(first.get())->GetOptimizedTable(), b->GetOptimizedTable());
    // If the table belonged to the first object alone, b would now hold a dangling pointer.
    // Reading the three indices 0, 1 and 2 afterwards checks that the second object keeps the
    // table by itself.
    first.reset();
    EXPECT_EQ(b->GetOptimizedTable()->GetIndices().size(), 3u);
}

} // namespace
