// Each render command's stored form, written out byte by byte: storing gives
// those bytes, and loading them gives a command that replays the recorded
// call.

#include "foundation/Point3.h"
#include "render/RenderBatchCommands.h"
#include "render/RenderMaterialCommand.h"
#include "render/RenderPolygon.h"
#include "render/RenderPolyline.h"
#include "render/RenderQuad.h"
#include "render/RenderSegment.h"
#include "render/RenderShapeCommands.h"
#include "render/RenderStateCommands.h"
#include "render/RenderTransformCommands.h"
#include "render/VertexNormals.h"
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

// Checks render commands against hand-written bytes and against the calls they make on a logging
// renderer. Each row of the main table holds a factory, a payload and the expected log lines, and
// three parameterised tests use it to store, to replay and to load and replay. A second table
// covers earlier schemas, which are loaded and replayed but not stored. The closing tests look at
// what a row can't show: a flag lost on storing, normals kept through a round trip, vertex sizes,
// a factory default and the normal computation. Classes are registered before each test body runs.
const CPoint3 kTriangle[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
// Three values per vertex: red, green and blue for the first, second and third.
const double kTriangleColors[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Two values per vertex: (0, 0), (1, 0) and (0, 1).
const double kTriangleTexCoords[6] = {0, 0, 1, 0, 0, 1};
// These point along -z, opposite to the +z that is computed for this winding, so the log tells
// given normals from computed ones.
const CPoint3 kTriangleNormals[3] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
// One byte per point; the log prints them run together, as 101.
const BYTE kTriangleFlags[3] = {1, 0, 1};
// Wound anticlockwise seen from +z, so the computed normals are (0, 0, 1).
const CPoint3 kSquare[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const double kSquareColors[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};

// The arguments are the diffuse colour and the alpha. The ambient colour expected for it is a
// quarter of the diffuse one: 0.5 gives 0.125.
std::unique_ptr<CRenderMaterial> GreenHalfMaterial()
{
    auto material = std::make_unique<CRenderMaterial>(0.0f, 0.5f, 0.0f, 0.5f);
    return material;
}

// One command described three ways, as object, bytes and calls, which must agree with each other.
struct StoredCommandCase
{
    const char* name;
    const char* className;
    std::uint16_t schema;
    // A factory and not a finished object, so that each test works on a command of its own.
    std::function<std::unique_ptr<IRenderCommand>()> make;
    // The payload after the class record.
    std::function<void(ByteWriter&)> payload;
    // What executing the command logs.
    std::vector<std::string> calls;
};

// Uses a new renderer for each call, so the lines returned belong to this command alone and two
// replays can be compared directly.
std::vector<std::string> Replay(IRenderCommand& command)
{
    MaterialLoggingRenderer renderer;
    command.Execute(&renderer);
    return renderer.Lines();
}

class StoredCommandTest : public ::testing::TestWithParam<StoredCommandCase>
{
protected:
    void SetUp() override { kst::rendertest::RegisterClassesOnce(); }

    // Builds the complete record, class record first. The storing test expects these bytes and the
    // loading test reads them, so both directions are held to one form.
    static std::vector<std::uint8_t> Fixture(const StoredCommandCase& c)
    {
        ByteWriter w;
        w.ClassRecord(c.schema, c.className);
        c.payload(w);
        return w.Take();
    }
};

// Compares whole byte vectors, so a wrong field order, width or flag shows even where loading
// would accept it.
TEST_P(StoredCommandTest, StoresTheClassRecordAndThePayload)
{
    const StoredCommandCase& c = GetParam();
    const std::unique_ptr<IRenderCommand> command = c.make();
    EXPECT_EQ(kst::rendertest::StoreObject(command.get()), Fixture(c));
}

// Replays the command straight from its factory, so a wrong call here points at the command itself
// and not at its stored form.
TEST_P(StoredCommandTest, ReplaysTheRecordedCall)
{
    const StoredCommandCase& c = GetParam();
    const std::unique_ptr<IRenderCommand> command = c.make();
    EXPECT_EQ(Replay(*command), c.calls);
}

// Loads the hand-written bytes and not the output of storing. A mistake made alike in writing and
// reading would cancel out in a round trip, but not here.
TEST_P(StoredCommandTest, LoadsFromThePayloadAndReplaysTheSameCall)
{
    const StoredCommandCase& c = GetParam();
    const auto loaded = kst::rendertest::LoadObject<IRenderCommand>(Fixture(c));
    ASSERT_NE(loaded, nullptr);
    // LoadObject accepts any IRenderCommand, so the exact class has to be checked separately.
    EXPECT_STREQ(loaded->GetRuntimeClass()->m_lpszClassName, c.className);
    EXPECT_EQ(Replay(*loaded), c.calls);
}

// A command without parameters has an empty payload, its class record being all there is to store.
// To add a command, give its row a unique name, since the name becomes part of the test's name.
const StoredCommandCase kStoredCommands[] = {
    {"Color",
     "XRenderColor",
     1,
     [] { return std::make_unique<XRenderColor>(0.25f, 0.5f, 0.75f, 1.0f); },
     [](ByteWriter& w) { w.F32(0.25f).F32(0.5f).F32(0.75f).F32(1.0f); },
     {"SetMaterial({diffuse 0.25 0.5 0.75, ambient 0.0625 0.125 0.1875, alpha 1})"}},
    {"CullFace",
     "XRenderCullFace",
     1,
     [] { return std::make_unique<XRenderCullFace>(1); },
     [](ByteWriter& w) { w.I32(1); },
     {"SetCullFace(1)"}},
    {"LineWidth",
     "XRenderLineWidth",
     1,
     [] { return std::make_unique<XRenderLineWidth>(2.5f); },
     [](ByteWriter& w) { w.F32(2.5f); },
     {"SetLineWidth(2.5)"}},
    {"EnableAlpha",
     "XRenderEnableAlpha",
     1,
     [] { return std::make_unique<XRenderEnableAlpha>(true); },
     [](ByteWriter& w) { w.U8(1); },
     {"EnableAlpha(true)"}},
    {"Translate",
     "XRenderTranslate",
     1,
     [] { return std::make_unique<XRenderTranslate>(1.0f, -2.0f, 3.5f); },
     [](ByteWriter& w) { w.F32(1.0f).F32(-2.0f).F32(3.5f); },
     {"Translate(1, -2, 3.5)"}},
    {"PushXform",
     "XRenderPushXform",
     1,
     [] { return std::make_unique<XRenderPushXform>(); },
     [](ByteWriter&) {},
     {"PushMatrix()"}},
    {"PopXform",
     "XRenderPopXform",
     1,
     [] { return std::make_unique<XRenderPopXform>(); },
     [](ByteWriter&) {},
     {"PopMatrix()"}},
    {"StartSegments",
     "XRenderStartSegments",
     1,
     [] { return std::make_unique<XRenderStartSegments>(); },
     [](ByteWriter&) {},
     {"BeginSegments()"}},
    {"EndSegments",
     "XRenderEndSegments",
     1,
     [] { return std::make_unique<XRenderEndSegments>(); },
     [](ByteWriter&) {},
     {"EndSegments()"}},
    {"StartQuads",
     "XRenderStartQuads",
     1,
     [] { return std::make_unique<XRenderStartQuads>(); },
     [](ByteWriter&) {},
     {"BeginQuads()"}},
    {"EndQuads",
     "XRenderEndQuads",
     1,
     [] { return std::make_unique<XRenderEndQuads>(); },
     [](ByteWriter&) {},
     {"EndQuads()"}},
    {"Segment",
     "XRenderSegment",
     1,
     []
     {
         const CPoint3 points[2] = {{0, 0, 0}, {1, 2, 3}};
         return std::make_unique<XRenderSegment>(points, true);
     },
     [](ByteWriter& w) {
         // Two points of three doubles take 48 bytes, followed by the flag as a single byte.
         Triples(w, {{0, 0, 0}, {1, 2, 3}}).U8(1);
     },
     {"DrawSegment([(0 0 0), (1 2 3)], true)"}},
    {"QuadWithoutColors",
     "XRenderQuad",
     1,
     [] { return std::make_unique<XRenderQuad>(kSquare, nullptr); },
     [](ByteWriter& w) {
         // The zero byte says that no colours follow. The normals are not in the record either,
         // yet the replay draws with (0, 0, 1) at each corner, so they are worked out from the
         // points.
         Triples(w, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}).U8(0);
     },
     {"DrawQuadFull([(0 0 0), (1 0 0), (1 1 0), (0 1 0)], "
      "[(0 0 1), (0 0 1), (0 0 1), (0 0 1)], null, null)"}},
    {"QuadWithColors",
     "XRenderQuad",
     1,
     [] { return std::make_unique<XRenderQuad>(kSquare, kSquareColors); },
     [](ByteWriter& w)
     {
         // The byte after the corners is 1, so four colours follow, twelve doubles written here as
         // four triples.
         Triples(w, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}).U8(1);
         Triples(w, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}});
     },
     {"DrawQuadFull([(0 0 0), (1 0 0), (1 1 0), (0 1 0)], "
      "[(0 0 1), (0 0 1), (0 0 1), (0 0 1)], [1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1], null)"}},
    {"Circle",
     "XRenderCircle",
     1,
     []
     { return std::make_unique<XRenderCircle>(CPoint3(1, 2, 3), CPoint3(1, 2, 4), 0.5, 16, true); },
     [](ByteWriter& w) {
         // Values follow in the order of the constructor's arguments: two points, 0.5 as a double,
         // 16 as a 32-bit integer and the flag as one byte.
         Triples(w, {{1, 2, 3}, {1, 2, 4}}).F64(0.5).I32(16).U8(1);
     },
     {"DrawCircle((1 2 3), (1 2 4), 0.5, 16, true)"}},
    {"Cylinder",
     "XRenderCylinder",
     1,
     []
     { return std::make_unique<XRenderCylinder>(CPoint3(0, 0, 0), CPoint3(0, 0, 2), 0.25, 12, 3); },
     [](ByteWriter& w) {
         // The two integers have the same width, so swapping them would keep the record's size;
         // the different values 12 and 3 make the order visible.
         Triples(w, {{0, 0, 0}, {0, 0, 2}}).F64(0.25).I32(12).I32(3);
     },
     {"DrawCylinder((0 0 0), (0 0 2), 0.25, 12, 3)"}},
    {"Material",
     "XRenderMaterialCommand",
     1,
     [] { return std::make_unique<XRenderMaterialCommand>(*GreenHalfMaterial()); },
     [](ByteWriter& w) {
         // The ambient colour is written out too, although the constructor was given just the
         // diffuse colour and the alpha.
         kst::rendertest::PlainMaterialRecord(w, {0, 0.5, 0}, {0, 0.125, 0}, 0.5f);
     },
     {"SetMaterial({diffuse 0 0.5 0, ambient 0 0.125 0, alpha 0.5})"}},
    {"PolylinePlain",
     "XRenderPolyline",
     2,
     [] { return std::make_unique<XRenderPolyline>(3, kTriangle, nullptr, false, nullptr); },
     [](ByteWriter& w) {
         // The leading integer is the size of the block in bytes, 3 points of 24 bytes, and not a
         // point count. The two zero bytes after the block say that colours and flags are absent.
         Triples(w.I32(72), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).U8(0).U8(0);
     },
     {"DrawPolyline(3, [(0 0 0), (1 0 0), (0 1 0)], null, false, null)"}},
    {"PolylineWithColorsAndFlags",
     "XRenderPolyline",
     2,
     [] {
         return std::make_unique<XRenderPolyline>(3, kTriangle, kTriangleColors, false,
                                                  kTriangleFlags);
     },
     [](ByteWriter& w)
     {
         // 49 bytes per point: a point, a colour and a flag.
         Triples(w.I32(147), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
         // The first three bytes are the point flags and end the block: 6 triples of 24 bytes plus
         // 3 make 147. The last two say that colours and flags are present. They are needed to get
         // the count back, as 147 / 49 = 3.
         w.U8(1).U8(0).U8(1).U8(1).U8(1);
     },
     {"DrawPolyline(3, [(0 0 0), (1 0 0), (0 1 0)], [1, 0, 0, 0, 1, 0, 0, 0, 1], false, 101)"}},
    {"PolygonWithoutNormals",
     "XRenderPolygon",
     3,
     [] { return std::make_unique<XRenderPolygon>(3, kTriangle, nullptr, nullptr, nullptr); },
     [](ByteWriter& w)
     {
         // 48 bytes per vertex; the computed normals are part of the block.
         Triples(w.I32(144), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
         // All three are zero, the one for normals too: the block holds normals, but they were
         // computed and not given.
         w.U8(0).U8(0).U8(0);
     },
     {"DrawPolygonWithNormals(3, [(0 0 0), (1 0 0), (0 1 0)], [(0 0 1), (0 0 1), (0 0 1)], "
      "null, null)"}},
    {"PolygonWithEverything",
     "XRenderPolygon",
     3,
     []
     {
         // The constructor takes colours, texture coordinates and then normals, while the block
         // has normals straight after the points and texture coordinates last.
         return std::make_unique<XRenderPolygon>(3, kTriangle, kTriangleColors, kTriangleTexCoords,
                                                 kTriangleNormals);
     },
     [](ByteWriter& w)
     {
         // 88 bytes per vertex: point, normal, colour and texture coordinate.
         Triples(w.I32(264), {{0, 0, 0},
                              {1, 0, 0},
                              {0, 1, 0},
                              {0, 0, -1},
                              {0, 0, -1},
                              {0, 0, -1},
                              {1, 0, 0},
                              {0, 1, 0},
                              {0, 0, 1}});
         // Three pairs of doubles close the block: 9 triples make 216 bytes and these 48 bring it
         // to 264.
         w.F64(0).F64(0).F64(1).F64(0).F64(0).F64(1);
         w.U8(1).U8(1).U8(1);
     },
     {"DrawPolygonWithNormals(3, [(0 0 0), (1 0 0), (0 1 0)], [(0 0 -1), (0 0 -1), (0 0 -1)], "
      "[1, 0, 0, 0, 1, 0, 0, 0, 1], [0, 0, 1, 0, 0, 1])"}},
    {"ComplexPolygon",
     "XRenderComplexPolygon",
     3,
     []
     { return std::make_unique<XRenderComplexPolygon>(3, kTriangle, nullptr, kTriangleTexCoords); },
     [](ByteWriter& w)
     {
         // 64 bytes per vertex: point, normal and texture coordinate.
         Triples(w.I32(192), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
         // Six triples make 144 bytes and these three pairs add 48, which gives the 192 written in
         // front.
         w.F64(0).F64(0).F64(1).F64(0).F64(0).F64(1);
         // The third byte stands for the texture coordinates. The other two are zero because
         // neither colours nor normals were given.
         w.U8(0).U8(0).U8(1);
     },
     {"DrawComplexPolygon(3, [(0 0 0), (1 0 0), (0 1 0)], null, [0, 0, 1, 0, 0, 1])"}},
};

// The row's name becomes the test's suffix. GoogleTest accepts letters, digits and underscores
// there and needs each name to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Commands, StoredCommandTest, ::testing::ValuesIn(kStoredCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// Older stored forms, read only.
struct OldFormCase
{
    const char* name;
    const char* className;
    // Goes into the class record and tells the loading code which layout the payload has.
    std::uint16_t schema;
    std::function<void(ByteWriter&)> payload;
    // What the loaded command must log. With no factory in the row, this is the sole description
    // of the result.
    std::vector<std::string> calls;
};

// Registers in the same way as the stored-command tests, since these tests may run on their own or
// first.
class OldFormTest : public ::testing::TestWithParam<OldFormCase>
{
protected:
    void SetUp() override { kst::rendertest::RegisterClassesOnce(); }
};

// Loads and replays without storing again, because storing writes the current schema and could not
// give these bytes back.
TEST_P(OldFormTest, LoadsAndReplaysAsRecorded)
{
    const OldFormCase& c = GetParam();
    ByteWriter w;
    w.ClassRecord(c.schema, c.className);
    c.payload(w);
    const auto loaded = kst::rendertest::LoadObject<IRenderCommand>(w.Take());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Replay(*loaded), c.calls);
}

// These layouts begin with a point count where the current ones begin with a block size in bytes,
// 3 and not 72 for three points. Each optional part is announced just before its data and not
// after the whole block.
const OldFormCase kOldForms[] = {
    {"PolylineSchema1",
     "XRenderPolyline",
     1,
     [](ByteWriter& w)
     {
         Triples(w.I32(3), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
         // A colour count says colours follow, one per point whatever it
         // says; likewise the flags.
         Triples(w.I32(1), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
         // The count 7 doesn't match the three flags that follow. Reading seven would run past the
         // end of the record.
         w.I32(7).U8(1).U8(0).U8(1);
     },
     {"DrawPolyline(3, [(0 0 0), (1 0 0), (0 1 0)], [1, 0, 0, 0, 1, 0, 0, 0, 1], false, 101)"}},
    {"PolylineSchema1Plain",
     "XRenderPolyline",
     1,
     [](ByteWriter& w) {
         // Zero colours and a flag count of -1 both mean that nothing follows, so a negative count
         // has to be treated as absent and not as a size.
         Triples(w.I32(2), {{0, 0, 0}, {1, 0, 0}}).I32(0).I32(-1);
     },
     {"DrawPolyline(2, [(0 0 0), (1 0 0)], null, false, null)"}},
    {"PolygonSchema1",
     "XRenderPolygon",
     1,
     [](ByteWriter& w)
     {
         Triples(w.I32(3), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
         // No colours. Schema 1 has no place for normals at all, so the ones replayed are computed
         // from the points.
         w.I32(0);
         // Texture coordinates come as three values per vertex, the third
         // not used.
         Triples(w.I32(3), {{0, 0, 9}, {1, 0, 9}, {0, 1, 9}});
     },
     {"DrawPolygonWithNormals(3, [(0 0 0), (1 0 0), (0 1 0)], [(0 0 1), (0 0 1), (0 0 1)], "
      "null, [0, 0, 1, 0, 0, 1])"}},
    {"PolygonSchema1ColorsThenTexCoords",
     "XRenderPolygon",
     1,
     [](ByteWriter& w)
     {
         Triples(w.I32(3), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
         Triples(w.I32(3), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
         // The count of 1 again just announces the data: three triples follow, one per vertex. The
         // first two values of each are kept, so (0.5, 0.25, 0) is replayed as 0.5, 0.25.
         Triples(w.I32(1), {{0.5, 0.25, 0}, {1, 0, 0}, {0, 1, 0}});
     },
     {"DrawPolygonWithNormals(3, [(0 0 0), (1 0 0), (0 1 0)], [(0 0 1), (0 0 1), (0 0 1)], "
      "[1, 0, 0, 0, 1, 0, 0, 0, 1], [0.5, 0.25, 1, 0, 0, 1])"}},
    {"PolygonSchema2WithNormals",
     "XRenderPolygon",
     2,
     [](ByteWriter& w)
     {
         Triples(w.I32(3), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
         // Schema 2 puts a byte between the points and the colour count: 1 means one normal per
         // vertex follows. They point along -z, so the replay shows that they were read and not
         // recomputed.
         Triples(w.U8(1), {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
         w.I32(0).I32(0);
     },
     {"DrawPolygonWithNormals(3, [(0 0 0), (1 0 0), (0 1 0)], [(0 0 -1), (0 0 -1), (0 0 -1)], "
      "null, null)"}},
    {"PolygonSchema2WithoutNormals",
     "XRenderPolygon",
     2,
     [](ByteWriter& w) {
         // With the byte at 0 no normals follow, and the colour count comes next. The normals are
         // then computed while loading, giving +z for this triangle.
         Triples(w.I32(3), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).U8(0).I32(0).I32(0);
     },
     {"DrawPolygonWithNormals(3, [(0 0 0), (1 0 0), (0 1 0)], [(0 0 1), (0 0 1), (0 0 1)], "
      "null, null)"}},
    {"ComplexPolygonSchema2",
     "XRenderComplexPolygon",
     2,
     [](ByteWriter& w) {
         // The same layout as a schema 2 polygon, though the call that is replayed takes no
         // normals.
         Triples(w.I32(3), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).U8(0).I32(0).I32(0);
     },
     {"DrawComplexPolygon(3, [(0 0 0), (1 0 0), (0 1 0)], null, null)"}},
};

// The same prefix as the first table is no clash, since the fixture name is part of the full test
// name.
INSTANTIATE_TEST_SUITE_P(Commands, OldFormTest, ::testing::ValuesIn(kOldForms),
                         [](const auto& info) { return std::string(info.param.name); });

class RenderCommandTest : public ::testing::Test
{
protected:
    void SetUp() override { kst::rendertest::RegisterClassesOnce(); }
};

// The stored polyline has no field for the closed flag, so true is lost on the way and a loaded
// polyline is open. Code that needs a closed one after loading can't rely on the record for it.
TEST_F(RenderCommandTest, APolylineRecordedClosedReplaysClosedButLoadsOpen)
{
    XRenderPolyline recorded(3, kTriangle, nullptr, true, nullptr);
    EXPECT_EQ(
        Replay(recorded),
        std::vector<std::string>{"DrawPolyline(3, [(0 0 0), (1 0 0), (0 1 0)], null, true, null)"});
    const auto loaded = kst::rendertest::RoundTrip(recorded);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->IsClosed());
}

TEST_F(RenderCommandTest, APolygonWithoutNormalsGetsTheSameNormalsBackAfterLoading)
{
    // The fourth point lies off the plane of the others, so the corners don't share one normal:
    // vertex 0 has the direction (0, -2, 2) and vertex 2 has (-1, -3, 4). Normals mixed up between
    // vertices would show.
    const CPoint3 pentagon[5] = {{0, 0, 0}, {2, 0, 0}, {3, 1, 1}, {1, 3, 2}, {-1, 1, 1}};
    XRenderPolygon recorded(5, pentagon, nullptr, nullptr, nullptr);
    // Computed normals must not count as given, even though GetNormals returns them.
    EXPECT_FALSE(recorded.AreNormalsGiven());
    const auto loaded = kst::rendertest::RoundTrip(recorded);
    ASSERT_NE(loaded, nullptr);
    // Stops the test on a wrong count, as the loop below would otherwise index past the normals.
    ASSERT_EQ(loaded->GetCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(loaded->GetNormals()[i], recorded.GetNormals()[i]) << "vertex " << i;
}

TEST_F(RenderCommandTest, VertexSizesFollowTheOptionalParts)
{
    const XRenderPolygon both(3, kTriangle, kTriangleColors, kTriangleTexCoords, nullptr);
    const XRenderPolygon neither(3, kTriangle, nullptr, nullptr, nullptr);
    // Point and normal take 24 bytes each, the colour 24 and the texture coordinate 16, together
    // 88. Normals count even when none are passed in, which is why the smallest size is 48.
    EXPECT_EQ(both.GetVertexSize(), 88u);
    EXPECT_EQ(neither.GetVertexSize(), 48u);
}

TEST_F(RenderCommandTest, ACullCommandMadeByTheArchiveFactoryCullsBackFaces)
{
    // Made through the runtime class, as when an object is created before its fields are read, so
    // the face tested is the default constructor's.
    const std::unique_ptr<CObject> made(RUNTIME_CLASS(XRenderCullFace)->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<XRenderCullFace*>(made.get())->GetFace(), 2);
}

TEST_F(RenderCommandTest, VertexNormalsAreUnitCrossProductsOfTheNeighbouringEdges)
{
    // A right-angled corner at the origin in the xz plane, with a degenerate
    // repeated point whose normal stays zero.
    const CPoint3 points[4] = {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {0, 0, 3}};
    CPoint3 normals[4];
    // Neighbours wrap round the ends: vertex 0 uses vertex 3 as its previous point, and vertex 3
    // uses vertex 0 as its next.
    ComputeVertexNormals(points, normals, 4);
    // Vertex 0: (b - p) x (a - p) = (2 0 0) x (0 0 3) = (0 -6 0), normalised.
    EXPECT_EQ(normals[0], CPoint3(0, -1, 0));
    // The next point is the same as this one, so one edge is zero and so is the cross product. It
    // has to be left at zero, because dividing by its length would give NaN.
    EXPECT_EQ(normals[1], CPoint3(0, 0, 0));
    // Here it is the previous point that coincides, so the other edge is the zero one.
    EXPECT_EQ(normals[2], CPoint3(0, 0, 0));
    // Vertex 3: (0 0 -3) x (2 0 -3) = (0 -6 0).
    EXPECT_EQ(normals[3], CPoint3(0, -1, 0));
}

} // namespace
