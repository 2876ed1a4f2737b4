// XCacheObject: replay, colour override, segment outlines and the stored
// forms of schemas 1 to 3.

#include "render/CacheObject.h"
#include "foundation/Point3.h"
#include "render/CacheObjectRecorder.h"
#include "render/RenderMaterialCommand.h"
#include "render/RenderQuad.h"
#include "render/RenderStateCommands.h"
#include "render/RenderTransformCommands.h"
#include "tests/render/MaterialLoggingRenderer.h"
#include "tests/render/RenderArchiveHelpers.h"
#include "tests/render/RenderFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using kst::rendertest::MaterialLoggingRenderer;
using kst::rendertest::Triples;
using kst::testdoc::ByteWriter;
using Calls = std::vector<std::string>;

// Checks a cache object on its own: what it draws before and after merging, how a colour override
// changes that, and which bytes each schema stores or reads. Objects come from a recorder, from
// hand-written bytes or from single commands, and the Render helper turns a replay into a list of
// calls to compare. The first replay merges the list unless the object already counts as
// optimised, so the unmerged state has to be checked before it. The schemas build on each other: 1
// holds the commands, 2 adds the override, 3 adds the table and the optimised flag.
const CPoint3 kSquare[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Copies the pointers, not the commands. The object keeps ownership, so the result is usable only
// while the object keeps its list.
std::vector<IRenderCommand*> CommandsOf(const XCacheObject& object)
{
    return std::vector<IRenderCommand*>(object.GetCommands().begin(), object.GetCommands().end());
}

// Takes a non-const object because rendering may merge it. Each call logs into a new renderer, so
// the lines of two replays do not mix.
Calls Render(XCacheObject& object)
{
    MaterialLoggingRenderer renderer;
    object.Render(&renderer);
    return renderer.Lines();
}

// The replay of one red unit square merged into a run: the default cull
// command before the triangles, then the run in red.
const Calls kRedSquareMerged = {
    "SetCullFace(2)",
    "DrawPrimitiveSet(0, [0, 1, 2, 0, 2, 3], [0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0], "
    "[0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1], null, 2, false) material "
    "{diffuse 1 0 0, ambient 0.25 0 0, alpha 1}",
};

class CacheObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { kst::rendertest::RegisterClassesOnce(); }

    // Records four commands: the colour, the start of the quads, the quad and the end. No renderer
    // is tied to the recorder, so the returned handle alone keeps the object alive.
    static RCXCacheObject RedSquare()
    {
        XCacheObjectRecorder recorder;
        recorder.SetColor(1.0f, 0.0f, 0.0f, 1.0f);
        recorder.BeginQuads();
        recorder.DrawQuadColored(kSquare, nullptr);
        recorder.EndQuads();
        return recorder.GetCacheObject();
    }
};

TEST_F(CacheObjectTest, RenderingWithoutARendererDoesNothingAndDoesNotMerge)
{
    RCXCacheObject object = RedSquare();
    object->Render(nullptr);
    EXPECT_FALSE(object->IsOptimized());
    // Still the four recorded commands; a merge would have left two, a cull command and a run.
    EXPECT_EQ(object->GetCommands().GetCount(), 4u);
}

TEST_F(CacheObjectTest, TheFirstReplayMergesAndLaterReplaysKeepTheMergedList)
{
    RCXCacheObject object = RedSquare();
    EXPECT_EQ(Render(*object), kRedSquareMerged);
    ASSERT_TRUE(object->IsOptimized());
    const std::vector<IRenderCommand*> merged = CommandsOf(*object);
    EXPECT_EQ(Render(*object), kRedSquareMerged);
    // Compares addresses, so a second merge that built an equal list from new commands would fail
    // here even though the calls match.
    EXPECT_EQ(CommandsOf(*object), merged);
}

TEST_F(CacheObjectTest, AnOverrideWithTheColourInForceStaysTheSameObject)
{
    XCacheObject object;
    const COLORREF red = RGB(255, 0, 0);
    // The colour is passed by pointer so that null can mean no override.
    object.SetColorOverride(&red);
    XRenderColor* const first = object.GetColorOverride();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetColorRef(), red);
    object.SetColorOverride(&red);
    // Repeating the colour in force keeps the XRenderColor, so pointers to it stay valid. Nothing
    // here promises that for a different colour, and first is not used after the change to green.
    EXPECT_EQ(object.GetColorOverride(), first);

    const COLORREF green = RGB(0, 255, 0);
    object.SetColorOverride(&green);
    ASSERT_NE(object.GetColorOverride(), nullptr);
    EXPECT_EQ(object.GetColorOverride()->GetColorRef(), green);
    object.SetColorOverride(nullptr);
    EXPECT_EQ(object.GetColorOverride(), nullptr);
}

TEST_F(CacheObjectTest, ColourAndMaterialCommandsHandBackTheOverrideWithTheirAlpha)
{
    XRenderColor override(RGB(0, 0, 255));
    XRenderColor color(1.0f, 0.0f, 0.0f, 0.5f);
    MaterialLoggingRenderer renderer;
    // Colour comes from the override and alpha from the command: blue with 0.5 here, with 0.25 for
    // the material below. Each result is executed before the next one is resolved.
    color.ResolveOverride(&override)->Execute(&renderer);

    const CRenderMaterial material(0.0f, 1.0f, 0.0f, 0.25f);
    XRenderMaterialCommand materialCommand(material);
    materialCommand.ResolveOverride(&override)->Execute(&renderer);
    // Without an override the command returns itself, so a caller can execute the result in either
    // case.
    EXPECT_EQ(materialCommand.ResolveOverride(nullptr), &materialCommand);

    EXPECT_EQ(renderer.calls,
              (Calls{"SetMaterial({diffuse 0 0 1, ambient 0 0 0.25, alpha 0.5})",
                     "SetMaterial({diffuse 0 0 1, ambient 0 0 0.25, alpha 0.25})"}));
}

TEST_F(CacheObjectTest, AnOverriddenObjectDrawsItsRunsInTheOverrideColour)
{
    RCXCacheObject object = RedSquare();
    const COLORREF blue = RGB(0, 0, 255);
    // Set before the first replay, so the merge itself runs with the override in force. The table
    // must still keep the red, which the last check expects back.
    object->SetColorOverride(&blue);
    const Calls overridden = Render(*object);
    ASSERT_EQ(overridden.size(), 2u);
    // Only the drawing changes. Ambient is 0.25 in every channel here, not the quarter of the
    // colour that an executed colour command sets.
    EXPECT_NE(overridden[1].find("material {diffuse 0 0 1, ambient 0.25 0.25 0.25, alpha 1}"),
              std::string::npos)
        << overridden[1];
    object->SetColorOverride(nullptr);
    EXPECT_EQ(Render(*object), kRedSquareMerged);
}

TEST_F(CacheObjectTest, SegmentOutlinesAreOneBlackHalfTransparentRunOfLines)
{
    // Points are taken in pairs, 0-1 and 2-3. The fifth has no partner and is left out; its nines
    // would stand out among the expected vertices.
    const CPoint3 points[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {9, 9, 9}};
    XCacheObject object;
    object.BuildFromSegments(5, points);
    // The run is built ready to draw, so the object counts as optimised before any replay.
    EXPECT_TRUE(object.IsOptimized());
    EXPECT_EQ(
        Render(object),
        (Calls{"DrawPrimitiveSet(2, [0, 1, 2, 3], [0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0], null, "
               "null, 2, false) material {diffuse 0 0 0, ambient 0 0 0, alpha 0.5}",
               "SetCullFace(2)"}));
}

TEST_F(CacheObjectTest, StoresSchema3AsCommandsOverrideTableAndFlag)
{
    XCacheObject object;
    object.AppendCommand(std::make_unique<XRenderLineWidth>(2.0f));
    const COLORREF green = RGB(0, 255, 0);
    object.SetColorOverride(&green);

    ByteWriter w;
    w.ClassRecord(3, "XCacheObject").Count(1);
    w.ClassRecord(1, "XRenderLineWidth").F32(2.0f);
    // The override follows the commands as a colour of four floats, with alpha 1. After it come a
    // null for the absent table and 0 for not optimised, which shows that storing does not merge.
    w.ClassRecord(1, "XRenderColor").F32(0.0f).F32(1.0f).F32(0.0f).F32(1.0f);
    w.NullObject().U8(0);
    EXPECT_EQ(kst::rendertest::StoreObject(&object), w.Data());
}

TEST_F(CacheObjectTest, ASchema1ObjectHasNoOverrideAndIsMergedOnItsFirstReplay)
{
    ByteWriter w;
    w.ClassRecord(1, "XCacheObject").Count(2);
    w.ClassRecord(1, "XRenderColor").F32(1.0f).F32(0.0f).F32(0.0f).F32(1.0f);
    // The data ends with the commands, so reading schema 1 must not expect an override, a table or
    // a flag after them.
    Triples(w.ClassRecord(1, "XRenderQuad"), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}).U8(0);
    const auto object = kst::rendertest::LoadObject<XCacheObject>(w.Take());
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(object->IsOptimized());
    EXPECT_EQ(object->GetColorOverride(), nullptr);
    // Equals the replay of RedSquare although the quad markers are absent here, since merging
    // leaves nothing of them.
    EXPECT_EQ(Render(*object), kRedSquareMerged);
    EXPECT_TRUE(object->IsOptimized());
}

TEST_F(CacheObjectTest, ASchema2ObjectReadsItsOverrideAndIsNotMergedYet)
{
    ByteWriter w;
    w.ClassRecord(2, "XCacheObject").Count(1);
    w.ClassRecord(1, "XRenderLineWidth").F32(1.5f);
    // Follows the commands directly and is the last item of schema 2. The blue component 1.0 reads
    // back as 255.
    w.ClassRecord(1, "XRenderColor").F32(0.0f).F32(0.0f).F32(1.0f).F32(1.0f);
    const auto object = kst::rendertest::LoadObject<XCacheObject>(w.Take());
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(object->IsOptimized());
    EXPECT_EQ(object->GetOptimizedTable(), nullptr);
    ASSERT_NE(object->GetColorOverride(), nullptr);
    EXPECT_EQ(object->GetColorOverride()->GetColorRef(), RGB(0, 0, 255));
}

TEST_F(CacheObjectTest, ASchema3ObjectReadAsOptimizedIsNeverMergedAgain)
{
    ByteWriter w;
    w.ClassRecord(3, "XCacheObject").Count(2);
    w.ClassRecord(1, "XRenderColor").F32(1.0f).F32(0.0f).F32(0.0f).F32(1.0f);
    Triples(w.ClassRecord(1, "XRenderQuad"), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}).U8(0);
    // No override and no table, but the flag is set. The flag alone decides: the missing table
    // does not cause a merge.
    w.NullObject().NullObject().U8(1);
    const auto object = kst::rendertest::LoadObject<XCacheObject>(w.Take());
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsOptimized());
    // The stored commands run one by one, with colour and quad still separate and no default cull
    // command added.
    EXPECT_EQ(Render(*object), (Calls{"SetMaterial({diffuse 1 0 0, ambient 0.25 0 0, alpha 1})",
                                      "DrawQuadFull([(0 0 0), (1 0 0), (1 1 0), (0 1 0)], "
                                      "[(0 0 1), (0 0 1), (0 0 1), (0 0 1)], null, null)"}));
    EXPECT_EQ(object->GetCommands().GetCount(), 2u);
}

TEST_F(CacheObjectTest, AMergedObjectStoresAndLoadsAsTheSameReplay)
{
    XCacheObjectRecorder recorder;
    recorder.SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    recorder.BeginQuads();
    recorder.DrawQuadColored(kSquare, nullptr);
    recorder.EndQuads();
    // Stays a command of its own between the runs, so the stored list mixes both kinds and their
    // order has to survive as well.
    recorder.DrawCylinder({0, 0, 0}, {0, 0, 1}, 0.5, 8, 1);
    // Textured last, so that its texture coordinates reach the last vertex
    // as they do once a stored table is read.
    const CPoint3 pentagon[5] = {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 3, 0}, {-1, 1, 0}};
    const double texCoords[10] = {0, 0, 1, 0, 1, 1, 0, 1, 0.5, 0.5};
    recorder.DrawPolygon(5, pentagon, nullptr, texCoords);
    RCXCacheObject object = recorder.GetCacheObject();
    // Rendered before storing, so that the merged list and its table are what gets stored.
    const Calls original = Render(*object);

    const auto loaded = kst::rendertest::RoundTrip(*object);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsOptimized());
    ASSERT_NE(loaded->GetOptimizedTable(), nullptr);
    EXPECT_EQ(loaded->GetCommands().GetCount(), object->GetCommands().GetCount());
    EXPECT_EQ(Render(*loaded), original);
}

} // namespace
