// Recording through XCacheObjectRecorder, forwarding to the owner of the cache
// object, and the cache-object handling of the real renderers' base.

#include "render/CacheObjectRecorder.h"
#include "foundation/Point3.h"
#include "render/CacheObjectRendererBase.h"
#include "render/IScene.h"
#include "render/RenderCommand.h"
#include "render/RenderMaterial.h"
#include "tests/render/LoggingCacheObjectRenderer.h"
#include "tests/render/MaterialLoggingRenderer.h"
#include "tests/render/RenderArchiveHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using kst::rendertest::LoggingCacheObjectRenderer;
using kst::rendertest::MaterialLoggingRenderer;
using Calls = std::vector<std::string>;

// Checks what a recorder turns into commands, what it passes on to the renderer that owns the
// cache object, and how long that object lives. BeginCacheObject ties a recorder to a renderer:
// the object gets the renderer as its owner, and recorder and renderer each hold a handle to it.
// GetCacheObject then gives the recorder's handle to the caller, while GetRecording leaves it in
// place. The first tests compare class names and replayed calls. The later ones follow reference
// counts, the owner and the renderer's object count through release, deletion and the end of the
// renderer.
std::vector<std::string> ClassNames(const XCacheObject& object)
{
    std::vector<std::string> names;
    for (const IRenderCommand* pCommand : object.GetCommands())
        names.push_back(pCommand->GetRuntimeClass()->m_lpszClassName);
    return names;
}

// Draws a fixed sequence of every recorded kind of call.
void DrawEveryRecordedCall(IRenderer& r)
{
    // These arrays and the material end with this function, while the test replays the commands
    // later, so the commands cannot lean on the caller's memory.
    const CPoint3 square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const double colors[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    const CPoint3 normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const double texCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const BYTE flags[4] = {1, 1, 0, 1};
    const CRenderMaterial material(0.0f, 0.5f, 1.0f, 0.75f);

    // The last argument leaves no trace in the expected replay, which shows only the colour and
    // alpha 1.
    r.SetColorf(1.0f, 0.5f, 0.25f, 1.0f, 99);
    r.SetColor(0.0f, 0.0f, 1.0f, 0.5f);
    r.SetLineWidth(3.0f);
    r.SetCullFace(1);
    // A closed polyline of four points has four segments, so each flag has one, the last belonging
    // to the closing segment.
    r.DrawPolyline(4, square, nullptr, true, flags);
    r.BeginSegments();
    r.DrawSegment(square, true);
    r.EndSegments();
    // Passed without normals, yet the replay has (0 0 1) at every vertex: the normal of the
    // square, from the edges (1 0 0) and (0 1 0).
    r.DrawPolygon(4, square, colors, texCoords);
    // Becomes the same command class as the call before, but with the normals given here.
    r.DrawPolygonWithNormals(4, square, normals, nullptr, nullptr);
    r.DrawComplexPolygon(4, square, nullptr, texCoords);
    r.BeginQuads();
    r.DrawQuadColored(square, colors);
    r.EndQuads();
    r.DrawCylinder({0, 0, 0}, {0, 0, 1}, 0.5, 8, 2);
    r.DrawCircle({0, 0, 0}, {0, 0, 1}, 2.0, 16, false);
    r.SetMaterial(&material);
    r.EnableAlpha(true);
    r.PushMatrix();
    r.Translate(1.0f, 2.0f, 3.0f);
    r.PopMatrix();
}

TEST(CacheObjectRecorderTest, RecordedCallsBecomeCommandsThatReplayAsTheSameCalls)
{
    kst::rendertest::RegisterClassesOnce();
    XCacheObjectRecorder recorder;
    DrawEveryRecordedCall(recorder);
    const RCXCacheObject recorded = recorder.GetCacheObject();
    ASSERT_TRUE(recorded);

    // Twenty-one calls give twenty-one commands in the same order. Both colour calls end up in one
    // class, and so do the two polygon calls.
    EXPECT_EQ(ClassNames(*recorded),
              (std::vector<std::string>{
                  "XRenderColor",     "XRenderColor",           "XRenderLineWidth",
                  "XRenderCullFace",  "XRenderPolyline",        "XRenderStartSegments",
                  "XRenderSegment",   "XRenderEndSegments",     "XRenderPolygon",
                  "XRenderPolygon",   "XRenderComplexPolygon",  "XRenderStartQuads",
                  "XRenderQuad",      "XRenderEndQuads",        "XRenderCylinder",
                  "XRenderCircle",    "XRenderMaterialCommand", "XRenderEnableAlpha",
                  "XRenderPushXform", "XRenderTranslate",       "XRenderPopXform"}));

    // Executed one by one the commands make the calls drawn, in the forms
    // the commands draw them with: colours as materials, polygons with their
    // normals, quadrilaterals with theirs.
    MaterialLoggingRenderer replay;
    // Walks the list directly, because Render would merge the commands before drawing them.
    for (IRenderCommand* pCommand : recorded->GetCommands())
        pCommand->Execute(&replay);
    // Ambient is a quarter of the diffuse colour: 0.5 gives 0.125 and 0.25 gives 0.0625.
    const Calls expected = {
        "SetMaterial({diffuse 1 0.5 0.25, ambient 0.25 0.125 0.0625, alpha 1})",
        "SetMaterial({diffuse 0 0 1, ambient 0 0 0.25, alpha 0.5})",
        "SetLineWidth(3)",
        "SetCullFace(1)",
        "DrawPolyline(4, [(0 0 0), (1 0 0), (1 1 0), (0 1 0)], null, true, 1101)",
        "BeginSegments()",
        "DrawSegment([(0 0 0), (1 0 0)], true)",
        "EndSegments()",
        "DrawPolygonWithNormals(4, [(0 0 0), (1 0 0), (1 1 0), (0 1 0)], "
        "[(0 0 1), (0 0 1), (0 0 1), (0 0 1)], [1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1], "
        "[0, 0, 1, 0, 1, 1, 0, 1])",
        "DrawPolygonWithNormals(4, [(0 0 0), (1 0 0), (1 1 0), (0 1 0)], "
        "[(0 0 1), (0 0 1), (0 0 1), (0 0 1)], null, null)",
        "DrawComplexPolygon(4, [(0 0 0), (1 0 0), (1 1 0), (0 1 0)], null, "
        "[0, 0, 1, 0, 1, 1, 0, 1])",
        "BeginQuads()",
        "DrawQuadFull([(0 0 0), (1 0 0), (1 1 0), (0 1 0)], "
        "[(0 0 1), (0 0 1), (0 0 1), (0 0 1)], [1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1], null)",
        "EndQuads()",
        "DrawCylinder((0 0 0), (0 0 1), 0.5, 8, 2)",
        "DrawCircle((0 0 0), (0 0 1), 2, 16, false)",
        "SetMaterial({diffuse 0 0.5 1, ambient 0 0.125 0.25, alpha 0.75})",
        "EnableAlpha(true)",
        "PushMatrix()",
        "Translate(1, 2, 3)",
        "PopMatrix()",
    };
    EXPECT_EQ(replay.Lines(), expected);
}

TEST(CacheObjectRecorderTest, ANullMaterialIsNotRecorded)
{
    XCacheObjectRecorder recorder;
    // The null is dropped without leaving a command, so a later replay has no material call for
    // it.
    recorder.SetMaterial(nullptr);
    EXPECT_FALSE(recorder.GetCacheObject()->HasCommands());
}

TEST(CacheObjectRecorderTest, GetCacheObjectTwiceGivesTwoObjectsTheSecondEmptyWithoutOwner)
{
    LoggingCacheObjectRenderer owner;
    XCacheObjectRecorder recorder;
    owner.BeginCacheObject(recorder);
    // Recorded after BeginCacheObject, so the command lands in the object that has the owner.
    recorder.SetLineWidth(2.0f);
    const RCXCacheObject first = recorder.GetCacheObject();
    // The first call took the recording away, so this one returns a fresh object. No
    // BeginCacheObject was called for it, hence the null owner.
    const RCXCacheObject second = recorder.GetCacheObject();
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(first->GetOwner(), &owner);
    EXPECT_TRUE(first->HasCommands());
    EXPECT_FALSE(second->HasCommands());
    EXPECT_EQ(second->GetOwner(), nullptr);
}

TEST(CacheObjectRecorderTest, OtherCallsGoToTheOwnerAndAreNotRecorded)
{
    LoggingCacheObjectRenderer owner;
    // Both values differ from the 0 that a recorder without an owner answers, so a forwarded
    // answer can be told from a default.
    owner.log.renderFlags = 5;
    owner.log.cullMode = 2;
    XCacheObjectRecorder recorder;
    owner.BeginCacheObject(recorder);

    const CPoint3 triangle[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const CPoint3 normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    // Goes straight to the owner during recording and leaves no command, so replaying the object
    // does not draw it again.
    recorder.DrawTriangle(triangle, normals, nullptr);
    recorder.Rotate(90.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(recorder.GetRenderFlags(), 5);
    // Recorded and also set on the owner, whose previous mode comes back.
    EXPECT_EQ(recorder.SetCullFace(0), 2);

    EXPECT_EQ(owner.log.calls,
              (Calls{"DrawTriangle([(0 0 0), (1 0 0), (0 1 0)], [(0 0 1), (0 0 1), (0 0 1)], null)",
                     "Rotate(90, 0, 0, 1)", "GetRenderFlags()", "SetCullFace(0)"}));
    // Of the four calls made on the recorder, only SetCullFace leaves a command.
    EXPECT_EQ(ClassNames(*recorder.GetRecording()), (std::vector<std::string>{"XRenderCullFace"}));
}

TEST(CacheObjectRecorderTest, OperationsWithTheirOwnAnswerDoNotReachTheOwner)
{
    LoggingCacheObjectRenderer owner;
    XCacheObjectRecorder recorder;
    owner.BeginCacheObject(recorder);

    bool endCallableRan = false;
    recorder.EndFrame([&endCallableRan] { endCallableRan = true; });
    EXPECT_FALSE(endCallableRan);
    // The recorder runs this callable itself and returns its result; the owner's log has no entry
    // for it.
    EXPECT_EQ(recorder.RunWithContext([] { return 42; }), 42);
    EXPECT_EQ(recorder.GetAspectRatio(), 0.0f);
    EXPECT_EQ(recorder.CreateSphereMesh(1.0, 8, 8), nullptr);
    EXPECT_FALSE(recorder.SupportsBitmapRendering());
    // The call returns a plain pointer, and the unique_ptr takes over deleting it. A renderer
    // compatible with a recorder is another recorder.
    const std::unique_ptr<IRenderer> compatible(recorder.CreateCompatibleRenderer());
    EXPECT_NE(dynamic_cast<XCacheObjectRecorder*>(compatible.get()), nullptr);

    // Only the frame end, without a callable of any effect, reaches it.
    ASSERT_EQ(owner.log.calls.size(), 1u);
    EXPECT_EQ(owner.log.calls[0], "EndFrame(true)");
}

// Makes a single call per rendering, turning the value it is given into a line width, so one
// command in the recording proves the scene was drawn into it.
class LineScene : public IScene
{
public:
    void Render(IRenderer& renderer, int value) override
    {
        renderer.SetLineWidth(static_cast<float>(value));
    }
    // Leaves both corners as they were; the recording below does not need them.
    void GetBounds(CPoint3&, CPoint3&) override {}
};

TEST(CacheObjectRecorderTest, ASceneRenderedWithShadowsIsRecorded)
{
    XCacheObjectRecorder recorder;
    LineScene scene;
    recorder.RenderWithShadows(scene, 4);
    EXPECT_EQ(ClassNames(*recorder.GetRecording()), (std::vector<std::string>{"XRenderLineWidth"}));
}

TEST(CacheObjectRecorderTest, WithoutOwnerForwardedOperationsDoNothing)
{
    XCacheObjectRecorder recorder;
    recorder.Rotate(1.0f, 0.0f, 0.0f, 1.0f);
    // With no owner to ask, the queries answer zero and false.
    EXPECT_EQ(recorder.GetRenderFlags(), 0);
    EXPECT_FALSE(recorder.IsOffscreen());
    // There is no owner to report a previous mode, so the answer is 0, but the command is still
    // recorded, as the last check shows.
    EXPECT_EQ(recorder.SetCullFace(1), 0);
    EXPECT_TRUE(recorder.GetRecording()->HasCommands());
}

TEST(CacheObjectRendererTest, TheRendererKeepsAHandleSoTheObjectOutlivesTheRecorder)
{
    LoggingCacheObjectRenderer renderer;
    // A plain pointer adds no reference, so the count of 2 below is the recorder's handle plus the
    // renderer's.
    XCacheObject* pObject = nullptr;
    {
        XCacheObjectRecorder recorder;
        renderer.BeginCacheObject(recorder);
        pObject = recorder.GetRecording().Get();
        EXPECT_EQ(recorder.GetRecording().GetRefCount(), 2);
        EXPECT_EQ(renderer.GetCacheObjectCount(), 1);
    }
    EXPECT_EQ(renderer.GetCacheObjectCount(), 1);
    // The recorder's handle is gone, and the pointer is still valid only because the renderer
    // holds the last one.
    EXPECT_EQ(pObject->GetOwner(), &renderer);
}

TEST(CacheObjectRendererTest, AnObjectStillHeldOutlivesItsRendererWithoutOwner)
{
    RCXCacheObject kept;
    {
        LoggingCacheObjectRenderer renderer;
        XCacheObjectRecorder recorder;
        renderer.BeginCacheObject(recorder);
        recorder.SetLineWidth(1.0f);
        // Takes over the recorder's handle, so two remain: this one and the renderer's.
        kept = recorder.GetCacheObject();
        EXPECT_EQ(kept.GetRefCount(), 2);
    }
    ASSERT_TRUE(kept);
    // The recorder ended first, being declared after the renderer. The end of the renderer cleared
    // the owner and dropped its handle, which leaves only the one held here.
    EXPECT_EQ(kept->GetOwner(), nullptr);
    EXPECT_EQ(kept.GetRefCount(), 1);
    EXPECT_TRUE(kept->HasCommands());
    // Releasing it now must not call the renderer that is gone.
    kept.Release();
    EXPECT_FALSE(kept);
}

TEST(CacheObjectRendererTest, ReleasingAnObjectDetachesItAndDropsTheRenderersHandle)
{
    LoggingCacheObjectRenderer renderer;
    XCacheObjectRecorder recorder;
    renderer.BeginCacheObject(recorder);
    const RCXCacheObject handle = recorder.GetCacheObject();
    // Only the renderer's share ends here; the object lives on through the handle above, which is
    // then the sole one.
    renderer.ReleaseCacheObject(handle.Get());
    EXPECT_EQ(renderer.GetCacheObjectCount(), 0);
    EXPECT_EQ(handle->GetOwner(), nullptr);
    EXPECT_EQ(handle.GetRefCount(), 1);

    // An object the renderer does not list changes nothing.
    renderer.BeginCacheObject(recorder);
    // Lives on the stack, so releasing it must not lead to a delete. The count of 1 afterwards is
    // the object begun just before.
    XCacheObject stranger;
    renderer.ReleaseCacheObject(&stranger);
    EXPECT_EQ(renderer.GetCacheObjectCount(), 1);
}

TEST(CacheObjectRendererTest, AnOwnedObjectDeletedDirectlyLeavesTheListWithoutASecondDelete)
{
    LoggingCacheObjectRenderer renderer;
    XCacheObjectRecorder recorder;
    renderer.BeginCacheObject(recorder);
    XCacheObject* pObject = recorder.GetRecording().Get();
    // Only the renderer's handle is left.
    recorder.RecordInto(RCXCacheObject());
    // The object leaves its owner's list while it is being destroyed. If the renderer's handle
    // released it in the usual way, it would be deleted twice.
    delete pObject;
    EXPECT_EQ(renderer.GetCacheObjectCount(), 0);
}

TEST(CacheObjectRendererTest, ManagerCallsGoToTheConcreteManagerWhichDiesWithTheRenderer)
{
    // Declared outside the block so that it still exists when the end of the renderer writes
    // ~Manager.
    Calls managerCalls;
    {
        LoggingCacheObjectRenderer renderer(&managerCalls);
        // The overload taking a number goes to the manager and returns the manager's answer,
        // unlike the one taking a recorder, which ties it to a cache object.
        EXPECT_EQ(renderer.BeginCacheObject(-1), 7);
        renderer.EndCacheObject();
        renderer.CallCacheObject(7);
        renderer.DeleteCacheObject(7);
    }
    EXPECT_EQ(managerCalls, (Calls{"Begin -1", "End", "Call 7", "Delete 7", "~Manager"}));
}

} // namespace
