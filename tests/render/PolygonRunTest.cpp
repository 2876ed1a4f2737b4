// Consecutive plain polygons recorded into one vertex store: they replay,
// merge, store and load exactly as the same polygons held one command each.

#include "foundation/Point3.h"
#include "render/CacheObject.h"
#include "render/CacheObjectRecorder.h"
#include "render/RenderPolygon.h"
#include "render/RenderPolygonRun.h"
#include "render/RenderStateCommands.h"
#include "tests/render/MaterialLoggingRenderer.h"
#include "tests/render/RenderArchiveHelpers.h"
#include "tests/render/RenderFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using kst::rendertest::MaterialLoggingRenderer;
using kst::rendertest::Triples;
using kst::testdoc::ByteWriter;
using Calls = std::vector<std::string>;
using Names = std::vector<std::string>;

const CPoint3 kTriangle[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const CPoint3 kSquare[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const CPoint3 kUp[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
const CPoint3 kDown[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
const double kSquareTex[8] = {0, 0, 1, 0, 1, 1, 0, 1};
// One RGB triple for each of the triangle's three corners: red, green, blue.
const double kTriangleColors[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Lists the commands in order by their MFC runtime class names, which tells a run from a single
// polygon without casting.
Names ClassNames(const XCacheObject& object)
{
    Names names;
    for (const IRenderCommand* pCommand : object.GetCommands())
        names.push_back(pCommand->GetRuntimeClass()->m_lpszClassName);
    return names;
}

// Runs the commands one after the other on a logging renderer, going past the object's own Render,
// so nothing is merged on this path.
Calls Execute(const XCacheObject& object)
{
    MaterialLoggingRenderer renderer;
    for (IRenderCommand* pCommand : object.GetCommands())
        pCommand->Execute(&renderer);
    return renderer.Lines();
}

// Replays through the object itself, the path that merges. The object is not const here because
// rendering may build its merged table.
Calls Render(XCacheObject& object)
{
    MaterialLoggingRenderer renderer;
    object.Render(&renderer);
    return renderer.Lines();
}

// One polygon call: what a recorder receives and what a polygon command is
// made of.
struct PolygonCall
{
    int count;
    // The pointers are borrowed and must outlive the call's use. Null normals, colors or texCoords
    // mean that the polygon has none.
    const CPoint3* points;
    const CPoint3* normals;
    const double* colors;
    const double* texCoords;
};

// Tilted, concave-free polygons of varied sizes whose computed normals are
// not all the same.
std::vector<CPoint3> Fan(int count, double tilt)
{
    std::vector<CPoint3> points;
    for (int i = 0; i < count; ++i)
    {
        // As z is tilt * x, all points lie in one plane and its tilt decides the normal. Point 3,
        // for example, is (6, 3.75, 6 * tilt).
        const double x = (i % 2 == 0 ? 1.0 : 2.0) * i;
        points.push_back({x, i * 0.5 + 0.25 * i * i, tilt * x});
    }
    return points;
}

// The same calls recorded by a recorder, and as one polygon command each
// appended by hand: the form a recording had before runs.
struct TwoRecordings
{
    RCXCacheObject recorded;
    RCXCacheObject separate;
};

// Feeds the same calls to a recorder and to a hand-built object. Both start with the same colour
// command, so the two differ in how the polygons are held and in nothing else.
TwoRecordings RecordBothWays(const std::vector<PolygonCall>& calls)
{
    XCacheObjectRecorder recorder;
    recorder.SetColor(0.0f, 0.5f, 1.0f, 1.0f);
    TwoRecordings both{RCXCacheObject(), RCXCacheObject()};
    both.separate->AppendCommand(std::make_unique<XRenderColor>(0.0f, 0.5f, 1.0f, 1.0f));
    for (const PolygonCall& call : calls)
    {
        if (call.normals != nullptr)
            recorder.DrawPolygonWithNormals(call.count, call.points, call.normals, call.colors,
                                            call.texCoords);
        else
            recorder.DrawPolygon(call.count, call.points, call.colors, call.texCoords);
        // The command's constructor takes the normals last, whereas DrawPolygonWithNormals takes
        // them right after the points.
        both.separate->AppendCommand(std::make_unique<XRenderPolygon>(
            call.count, call.points, call.colors, call.texCoords, call.normals));
    }
    both.recorded = recorder.GetCacheObject();
    return both;
}

// Holds the fans that the calls of MixedCalls point into, so m_fans must stay unchanged while such
// calls are in use.
class PolygonRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kst::rendertest::RegisterClassesOnce();
        // The sizes 3, 5, 4, 7 and 6 add up to the 25 vertices that the first run is expected to
        // hold.
        m_fans = {Fan(3, 0.0), Fan(5, 0.5), Fan(4, -1.0), Fan(7, 2.0), Fan(6, 0.125)};
    }

    // Plain polygons with computed normals, then textured ones, then ones
    // with their own normals, then a coloured one and a plain one again.
    std::vector<PolygonCall> MixedCalls() const
    {
        std::vector<PolygonCall> calls;
        for (const std::vector<CPoint3>& fan : m_fans)
            calls.push_back({static_cast<int>(fan.size()), fan.data(), nullptr, nullptr, nullptr});
        calls.push_back({4, kSquare, nullptr, nullptr, kSquareTex});
        // Fan 2 is used because it has four points, as many as kSquareTex has coordinate pairs.
        calls.push_back({4, m_fans[2].data(), nullptr, nullptr, kSquareTex});
        calls.push_back({4, kSquare, kUp, nullptr, nullptr});
        calls.push_back({4, kSquare, kDown, nullptr, nullptr});
        // The coloured polygon fits no run and also separates the plain one after it from the
        // earlier plain ones, so that one stays a single command.
        calls.push_back({3, kTriangle, nullptr, kTriangleColors, nullptr});
        calls.push_back({3, kTriangle, nullptr, nullptr, nullptr});
        return calls;
    }

    std::vector<std::vector<CPoint3>> m_fans;
};

TEST_F(PolygonRunTest, ConsecutivePolygonsOfOneKindShareOneCommandAndOthersStayApart)
{
    // Eleven calls become six commands: the colour, runs of 5, 2 and 2 polygons, and two single
    // polygons. A change in whether normals or texture coordinates are present starts a new run.
    const TwoRecordings both = RecordBothWays(MixedCalls());
    EXPECT_EQ(ClassNames(*both.recorded),
              (Names{"XRenderColor", "XRenderPolygonRun", "XRenderPolygonRun", "XRenderPolygonRun",
                     "XRenderPolygon", "XRenderPolygon"}));
    // Index 0 is the colour command, so the runs are at 1, 2 and 3. The cast gives null for any
    // other command class, which the assertion below catches before the pointer is used.
    const auto* plain =
        dynamic_cast<const XRenderPolygonRun*>(both.recorded->GetCommands().GetAt(1));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetPolygonCount(), 5u);
    EXPECT_EQ(plain->GetVertexCount(), 3u + 5 + 4 + 7 + 6);
    EXPECT_FALSE(plain->AreNormalsGiven());
    EXPECT_FALSE(plain->HasTexCoords());
    const auto* textured =
        dynamic_cast<const XRenderPolygonRun*>(both.recorded->GetCommands().GetAt(2));
    ASSERT_NE(textured, nullptr);
    EXPECT_EQ(textured->GetPolygonCount(), 2u);
    EXPECT_TRUE(textured->HasTexCoords());
    const auto* given =
        dynamic_cast<const XRenderPolygonRun*>(both.recorded->GetCommands().GetAt(3));
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->GetPolygonCount(), 2u);
    EXPECT_TRUE(given->AreNormalsGiven());
}

TEST_F(PolygonRunTest, APolygonOfTwoPointsIsACommandOfItsOwnBetweenPolygons)
{
    const TwoRecordings both = RecordBothWays({{3, kTriangle, nullptr, nullptr, nullptr},
                                               {2, kTriangle, nullptr, nullptr, nullptr},
                                               {3, kTriangle, nullptr, nullptr, nullptr}});
    // The two-point polygon joins no run, and the triangles around it may not be joined across it,
    // since that would change the drawing order. Each triangle is then alone and stays an
    // XRenderPolygon.
    EXPECT_EQ(ClassNames(*both.recorded),
              (Names{"XRenderColor", "XRenderPolygon", "XRenderPolygon", "XRenderPolygon"}));
}

TEST_F(PolygonRunTest, ExecutedOneByOneTheCommandsDrawTheSameCallsAsSeparatePolygons)
{
    const TwoRecordings both = RecordBothWays(MixedCalls());
    const Calls separate = Execute(*both.separate);
    // One line for the colour and one for each of the eleven polygons. Without this check two
    // empty logs would compare as equal.
    ASSERT_EQ(separate.size(), 1u + MixedCalls().size());
    // A run therefore has to issue one renderer call for each polygon it holds, with the same
    // arguments a single polygon command would pass.
    EXPECT_EQ(Execute(*both.recorded), separate);
}

TEST_F(PolygonRunTest, TheMergedReplayIsTheSameAsThatOfSeparatePolygons)
{
    TwoRecordings both = RecordBothWays(MixedCalls());
    const Calls separate = Render(*both.separate);
    // The first Render has no merged list to draw from yet, so this covers building it as well as
    // drawing it.
    EXPECT_EQ(Render(*both.recorded), separate);
    // Later replays draw the merged list again.
    EXPECT_EQ(Render(*both.recorded), separate);

    // The tables exist by now because both objects were rendered above. Comparing their arrays
    // also covers the order of the vertices and the index values, beyond what the log shows.
    const OptimizedCommandInfo* runs = both.recorded->GetOptimizedTable();
    const OptimizedCommandInfo* polygons = both.separate->GetOptimizedTable();
    ASSERT_NE(runs, nullptr);
    ASSERT_NE(polygons, nullptr);
    EXPECT_EQ(runs->GetVertices(), polygons->GetVertices());
    EXPECT_EQ(runs->GetNormals(), polygons->GetNormals());
    EXPECT_EQ(runs->GetTexCoords(), polygons->GetTexCoords());
    EXPECT_EQ(runs->GetIndices(), polygons->GetIndices());
}

TEST_F(PolygonRunTest, ARecordingStoresTheSameBytesAsSeparatePolygons)
{
    const TwoRecordings both = RecordBothWays(MixedCalls());
    const std::vector<std::uint8_t> separate = kst::rendertest::StoreObject(both.separate.Get());
    // Runs exist in memory but leave no trace in the stored form: a run writes itself as the
    // separate polygons would.
    EXPECT_EQ(kst::rendertest::StoreObject(both.recorded.Get()), separate);
}

TEST_F(PolygonRunTest, PolygonsWithTheirOwnNormalsAreStoredAsOnePolygonRecordEach)
{
    XCacheObjectRecorder recorder;
    recorder.DrawPolygonWithNormals(3, kTriangle, kUp, nullptr, nullptr);
    recorder.DrawPolygonWithNormals(4, kSquare, kDown, nullptr, nullptr);
    const RCXCacheObject object = recorder.GetCacheObject();

    // Indices: 1 the cache object's class, 2 the cache object, 3 the polygon
    // class, 4 and 5 the polygons.
    ByteWriter w;
    w.ClassRecord(3, "XCacheObject").Count(2);
    // The size counts bytes: three points and three normals are 18 doubles of 8 bytes, 144 in all.
    // The square below has 24 doubles, 192 bytes.
    Triples(w.ClassRecord(3, "XRenderPolygon").I32(144),
            {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    w.U8(1).U8(0).U8(0);
    // An MFC archive writes a class once and refers to it by index afterwards, so the second
    // polygon names class 3 instead of repeating the record.
    Triples(w.ObjectOfClass(3).I32(192), {{0, 0, 0},
                                          {1, 0, 0},
                                          {1, 1, 0},
                                          {0, 1, 0},
                                          {0, 0, -1},
                                          {0, 0, -1},
                                          {0, 0, -1},
                                          {0, 0, -1}});
    w.U8(1).U8(0).U8(0);
    w.NullObject().NullObject().U8(0);
    EXPECT_EQ(kst::rendertest::StoreObject(object.Get()), w.Data());
}

TEST_F(PolygonRunTest, ARecordingLoadsBackAsSeparatePolygonsWithTheSameReplay)
{
    const TwoRecordings both = RecordBothWays(MixedCalls());
    const std::vector<std::uint8_t> stored = kst::rendertest::StoreObject(both.recorded.Get());
    const auto loaded = kst::rendertest::LoadObject<XCacheObject>(stored);
    ASSERT_NE(loaded, nullptr);
    // Loading makes no runs: the six recorded commands come back as twelve, the colour and eleven
    // polygons.
    EXPECT_EQ(loaded->GetCommands().GetCount(), 1u + MixedCalls().size());
    EXPECT_EQ(Execute(*loaded), Execute(*both.separate));
    // Stored again, the loaded object gives the bytes it was read from.
    EXPECT_EQ(kst::rendertest::StoreObject(loaded.get()), stored);
    // Compared last, because the earlier checks are to see the loaded object before any replay has
    // touched it.
    EXPECT_EQ(Render(*loaded), Render(*both.recorded));
}

TEST_F(PolygonRunTest, AShortRunHoldsLittleSpareRoomAndALongOneLittleMoreThanItsVertices)
{
    XCacheObjectRecorder recorder;
    recorder.DrawPolygon(3, kTriangle, nullptr, nullptr);
    recorder.DrawPolygon(4, kSquare, nullptr, nullptr);
    const RCXCacheObject shortRun = recorder.GetCacheObject();
    const auto* run = dynamic_cast<const XRenderPolygonRun*>(shortRun->GetCommands().GetAt(0));
    ASSERT_NE(run, nullptr);
    // The run holds 7 vertices. The bound keeps a recording of many short runs from reserving a
    // large block for each of them.
    EXPECT_LE(run->GetVertexCapacity(), 64u);

    for (int i = 0; i < 100000; ++i)
        recorder.DrawPolygon(3, kTriangle, nullptr, nullptr);
    // The same recorder goes on after handing out the short run. The exact count below shows that
    // it began afresh, as otherwise the 7 earlier vertices would be in it or in a run before it.
    const RCXCacheObject longRun = recorder.GetCacheObject();
    run = dynamic_cast<const XRenderPolygonRun*>(longRun->GetCommands().GetAt(0));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetVertexCount(), 300000u);
    // The spare room is bounded by a fixed amount, not by a share of the size. A store doubling
    // from 64 would end at 524288 and fail here.
    EXPECT_LE(run->GetVertexCapacity(), 300000u + 16384u);
}

TEST_F(PolygonRunTest, ARunFillsMoreThanOneChunkWithoutLosingAPolygon)
{
    // Enough polygons that the vertex store takes several blocks.
    std::vector<CPoint3> points;
    XCacheObjectRecorder recorder;
    recorder.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    RCXCacheObject separate;
    separate->AppendCommand(std::make_unique<XRenderColor>(1.0f, 1.0f, 1.0f, 1.0f));
    constexpr int kPolygons = 20000;
    for (int i = 0; i < kPolygons; ++i)
    {
        // Sizes go round 3, 4, 5, giving 79999 vertices in all. The fan lives for one pass, so
        // both recordings depend on its points being copied during the call.
        const std::vector<CPoint3> fan = Fan(3 + i % 3, 0.001 * i);
        recorder.DrawPolygon(static_cast<int>(fan.size()), fan.data(), nullptr, nullptr);
        separate->AppendCommand(std::make_unique<XRenderPolygon>(
            static_cast<int>(fan.size()), fan.data(), nullptr, nullptr, nullptr));
    }
    RCXCacheObject recorded = recorder.GetCacheObject();
    // The colour and a single run: taking another block must not start another command.
    ASSERT_EQ(recorded->GetCommands().GetCount(), 2u);
    const auto* run = dynamic_cast<const XRenderPolygonRun*>(recorded->GetCommands().GetAt(1));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetPolygonCount(), static_cast<std::size_t>(kPolygons));
    EXPECT_EQ(kst::rendertest::StoreObject(recorded.Get()),
              kst::rendertest::StoreObject(separate.Get()));
    // Nothing was rendered here, so the merged tables are built explicitly before they are read.
    recorded->Optimize();
    separate->Optimize();
    EXPECT_EQ(recorded->GetOptimizedTable()->GetVertices(),
              separate->GetOptimizedTable()->GetVertices());
    EXPECT_EQ(recorded->GetOptimizedTable()->GetIndices(),
              separate->GetOptimizedTable()->GetIndices());
}

} // namespace
