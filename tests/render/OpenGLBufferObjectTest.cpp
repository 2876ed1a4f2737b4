// Cache objects and primitive sets drawn from buffer objects: the pictures,
// picking, colour override, transparency sorting and the off-screen targets
// with buffer objects on, and when the buffers are made and let go.

#include "render/OpenGLRenderer.h"

#include "render/CacheObject.h"
#include "render/CacheObjectRecorder.h"
#include "render/GLBufferObject.h"
#include "render/GLContextList.h"
#include "render/HitTestRecord.h"
#include "render/OptimizedCommandInfo.h"
#include "render/PrimitiveSet.h"
#include "render/RenderClasses.h"
#include "render/RenderMaterial.h"
#include "tests/render/GLTestSupport.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

// Packed as 0xRRGGBB, the way the picture's At gives pixels. A COLORREF has red in the low byte
// instead: RGB(0, 0, 255) is 0xFF0000 there but 0x0000FF here.
constexpr unsigned kRed = 0xFF0000u;
constexpr unsigned kGreen = 0x00FF00u;
constexpr unsigned kBlack = 0x000000u;

// On a 64 x 64 target one unit is one pixel, so the coordinates recorded in these tests can be
// compared directly with the pixels read back, y counting up from the bottom.
void PixelOrtho(IRenderer& renderer)
{
    renderer.SetOrtho(0.0f, 64.0f, 0.0f, 64.0f);
}

// The square from (x0, y0) to (x1, y1) in pixel units at depth z, facing the
// viewer.
void RecordSquare(IRenderer& recorder, double x0, double y0, double x1, double y1, double z)
{
    const CPoint3 corners[4] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    recorder.DrawPolygon(4, corners, nullptr, nullptr);
}

// A cache object without owner: a red square on the left, a green one on
// the right, and a yellow line along the bottom.
RCXCacheObject MakeSquares()
{
    XCacheObjectRecorder recorder;
    recorder.SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    RecordSquare(recorder, 4, 16, 28, 48, 0);
    recorder.SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    RecordSquare(recorder, 36, 16, 60, 48, 0);
    recorder.SetColor(1.0f, 1.0f, 0.0f, 1.0f);
    recorder.BeginSegments();
    // A height of 6.5 is the centre of pixel row 6, so the line lands in that row and not on the
    // border between two.
    const CPoint3 line[2] = {{2, 6.5, 0}, {62, 6.5, 0}};
    recorder.DrawSegment(line, true);
    recorder.EndSegments();
    return recorder.GetCacheObject();
}

// The reference points into the object's own table, so it must not be used once the object is let
// go. Tests that outlive the object or its buffers copy the names out as plain numbers first.
OptimizedCommandInfo::ArrayBuffers& BuffersOf(const RCXCacheObject& object)
{
    return object->GetOptimizedTable()->GetArrayBuffers();
}

// Gives each test a fresh 64 x 64 window with its renderer current and buffer objects available. A
// test that switches buffer objects off or makes another context current has to undo that itself
// before it relies on them again.
class OpenGLBufferObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterRenderClasses(); }

    void SetUp() override
    {
        gltest::RequireDisplay();
        ASSERT_TRUE(target.Ready()) << gltest::ReadErrorLog();
        renderer.MakeCurrent();
        ASSERT_TRUE(renderer.CanUseBufferObjects()) << "the window's context has buffer objects";
    }

    // Flags and projection are set inside the frame, before the test's own drawing, so each
    // picture starts from the same state whatever the previous frame left.
    gltest::FramePicture Frame(const std::function<void()>& draw, int flags = 0)
    {
        return gltest::DrawFrame(target,
                                 [&]
                                 {
                                     renderer.SetRenderFlags(flags);
                                     PixelOrtho(renderer);
                                     draw();
                                 });
    }

    // Owns the renderer that the reference below is bound to, so it stands first.
    gltest::RendererOnWindow target{64, 64, true};
    COpenGLRenderer& renderer = target.renderer;
};

} // namespace

TEST_F(OpenGLBufferObjectTest, CacheObjectDrawsTheSameFromBufferObjectsAsFromItsArrays)
{
    RCXCacheObject fromArrays = MakeSquares();
    // With buffer objects off, the object draws from its arrays and its vertex buffer keeps the
    // name 0, meaning none was made. This picture is the reference for the two that follow.
    renderer.SetBufferObjectsEnabled(false);
    const gltest::FramePicture expected = Frame([&] { fromArrays->Render(&renderer); });
    EXPECT_EQ(BuffersOf(fromArrays).vertices.GetName(), 0u);
    EXPECT_EQ(expected.At(16, 32), kRed);
    EXPECT_EQ(expected.At(48, 32), kGreen);
    EXPECT_EQ(expected.At(32, 32), kBlack);
    EXPECT_EQ(expected.At(32, 6), 0xFFFF00u);

    renderer.SetBufferObjectsEnabled(true);
    // A second object with the same content, so that its first frame has to make the buffers while
    // the one above stays without any.
    RCXCacheObject object = MakeSquares();
    const gltest::FramePicture first = Frame([&] { object->Render(&renderer); });
    OptimizedCommandInfo::ArrayBuffers& buffers = BuffersOf(object);
    EXPECT_TRUE(buffers.vertices.IsUploaded());
    EXPECT_TRUE(buffers.indices.IsUploaded());
    EXPECT_TRUE(glIsBuffer(buffers.vertices.GetName()));
    EXPECT_TRUE(glIsBuffer(buffers.indices.GetName()));
    // Neither normals nor texture coordinates were drawn.
    EXPECT_EQ(buffers.normals.GetName(), 0u);
    const unsigned vertexName = buffers.vertices.GetName();
    const gltest::FramePicture later = Frame([&] { object->Render(&renderer); });
    EXPECT_EQ(BuffersOf(object).vertices.GetName(), vertexName) << "made once, then kept";

    // The first frame uploads the buffers and the second reuses them; both must match the array
    // picture in every pixel. ASSERT stops at the first difference instead of reporting up to 4096
    // of them.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            ASSERT_EQ(first.At(x, y), expected.At(x, y)) << x << ", " << y;
            ASSERT_EQ(later.At(x, y), expected.At(x, y)) << x << ", " << y;
        }
}

TEST_F(OpenGLBufferObjectTest, BuffersGoWithTheCacheObjectAndWhenItChanges)
{
    RCXCacheObject object = MakeSquares();
    (void)Frame([&] { object->Render(&renderer); });
    // Kept as numbers, because the buffers they name are about to go and the table will then hold
    // other names or none.
    const unsigned vertices = BuffersOf(object).vertices.GetName();
    const unsigned indices = BuffersOf(object).indices.GetName();
    ASSERT_TRUE(glIsBuffer(vertices));

    // Rebuilt from segments, the object merges anew: the old runs' buffers go.
    const CPoint3 segment[2] = {{2, 60, 0}, {62, 60, 0}};
    object->BuildFromSegments(2, segment);
    // No frame is drawn in between: with a context current, the names are deleted during the
    // rebuild itself. The next test covers the case without a context.
    EXPECT_FALSE(glIsBuffer(vertices));
    EXPECT_FALSE(glIsBuffer(indices));
    (void)Frame([&] { object->Render(&renderer); });
    // GL may hand out a deleted name again, so the new name is not compared with the old one, only
    // checked to be a live buffer.
    const unsigned rebuilt = BuffersOf(object).vertices.GetName();
    EXPECT_TRUE(glIsBuffer(rebuilt));

    // Dropping the last reference destroys the object, and its buffers go at once because the
    // context is still current.
    object = RCXCacheObject();
    EXPECT_FALSE(glIsBuffer(rebuilt));
}

TEST_F(OpenGLBufferObjectTest, BuffersLetGoWithoutAContextAreDeletedAtTheNextDraw)
{
    RCXCacheObject object = MakeSquares();
    RCXCacheObject other = MakeSquares();
    (void)Frame(
        [&]
        {
            object->Render(&renderer);
            other->Render(&renderer);
        });
    const unsigned vertices = BuffersOf(object).vertices.GetName();
    const unsigned indices = BuffersOf(object).indices.GetName();
    ASSERT_TRUE(glIsBuffer(vertices));

    ::wglMakeCurrent(nullptr, nullptr);
    // With no context current, no GL call can delete the buffers, so their names have to be
    // remembered beyond the life of the object.
    object = RCXCacheObject();
    renderer.MakeCurrent();
    // Making the context current again is not enough to delete them; the names wait for the next
    // frame.
    EXPECT_TRUE(glIsBuffer(vertices)) << "left for a draw with a context current";

    // The other object's buffers are made already: the draw makes no name
    // that could take the old one's number.
    const gltest::FramePicture picture = Frame([&] { other->Render(&renderer); });
    // The frame drew only the other object, yet it also cleared the names left behind. The red
    // pixel below shows that the other object's buffers were not deleted with them.
    EXPECT_FALSE(glIsBuffer(vertices));
    EXPECT_FALSE(glIsBuffer(indices));
    EXPECT_EQ(picture.At(16, 32), kRed);
}

TEST_F(OpenGLBufferObjectTest, BuffersMadeOnOneContextServeTheOthers)
{
    RCXCacheObject object = MakeSquares();
    gltest::RendererOnWindow second(64, 64);
    ASSERT_TRUE(second.Ready());
    (void)gltest::DrawFrame(second,
                            [&]
                            {
                                // The object is first drawn on the second window, so its buffers
                                // are made in that context and not in the fixture's.
                                PixelOrtho(second.renderer);
                                second.renderer.SetRenderFlags(0);
                                object->Render(&second.renderer);
                            });
    const unsigned vertices = BuffersOf(object).vertices.GetName();
    ASSERT_TRUE(BuffersOf(object).vertices.IsUploaded());

    renderer.MakeCurrent();
    const gltest::FramePicture shared = Frame([&] { object->Render(&renderer); });
    EXPECT_EQ(shared.At(16, 32), kRed);
    EXPECT_EQ(shared.At(48, 32), kGreen);
    // An unchanged name shows that the first window used the shared buffer instead of making one
    // of its own.
    EXPECT_EQ(BuffersOf(object).vertices.GetName(), vertices);
}

TEST_F(OpenGLBufferObjectTest, ColourOverrideDrawsFromTheSameBuffers)
{
    RCXCacheObject object = MakeSquares();
    (void)Frame([&] { object->Render(&renderer); });
    const unsigned vertices = BuffersOf(object).vertices.GetName();

    const COLORREF blue = RGB(0, 0, 255);
    // The override replaces the recorded colours of both squares but not their geometry, so the
    // vertex buffer is kept. The background between the squares stays black.
    object->SetColorOverride(&blue);
    const gltest::FramePicture overridden = Frame([&] { object->Render(&renderer); });
    EXPECT_EQ(overridden.At(16, 32), 0x0000FFu);
    EXPECT_EQ(overridden.At(48, 32), 0x0000FFu);
    EXPECT_EQ(overridden.At(32, 32), kBlack);
    EXPECT_EQ(BuffersOf(object).vertices.GetName(), vertices);

    // A null pointer lifts the override, and red and green come back: the recorded colours were
    // not overwritten.
    object->SetColorOverride(nullptr);
    const gltest::FramePicture back = Frame([&] { object->Render(&renderer); });
    EXPECT_EQ(back.At(16, 32), kRed);
    EXPECT_EQ(back.At(48, 32), kGreen);
}

TEST_F(OpenGLBufferObjectTest, TransparentRunsAreSortedAndDrawnFromTheirBuffers)
{
    // A translucent blue square in front, recorded before an opaque red one
    // behind it: held back to the end of the frame, it is blended over red.
    CRenderMaterial glass(0.0f, 0.0f, 1.0f, 0.5f);
    // Marks the material for holding back. Drawn in recorded order, blue would blend with the
    // black background, and red would then either be hidden behind it or cover it; neither gives
    // the mix expected below.
    glass.SetTransparent(true);
    CRenderMaterial opaque(1.0f, 0.0f, 0.0f, 1.0f);
    XCacheObjectRecorder recorder;
    recorder.SetMaterial(&glass);
    RecordSquare(recorder, 16, 16, 48, 48, 0.5);
    recorder.SetMaterial(&opaque);
    RecordSquare(recorder, 16, 16, 48, 48, -0.5);
    RCXCacheObject object = recorder.GetCacheObject();

    const gltest::FramePicture picture = Frame(
        [&]
        {
            renderer.EnableAlpha(true);
            object->Render(&renderer);
        },
        RenderFlag::Texturing);
    // Half of blue over full red gives (0.5, 0, 0.5). As 0.5 of 255 is 127.5, rounding may go
    // either way, hence the tolerance of 2.
    EXPECT_TRUE(gltest::IsNearRGB(picture.At(32, 32), gltest::PackRGB(0.5, 0.0, 0.5), 2))
        << gltest::RGBText(picture.At(32, 32));
    EXPECT_TRUE(BuffersOf(object).indices.IsUploaded());
}

TEST_F(OpenGLBufferObjectTest, PickingFindsRunsDrawnFromBuffers)
{
    // Three cache objects of squares at three depths, named 1 (farthest) to
    // 3 (nearest).
    std::vector<RCXCacheObject> objects;
    for (int name = 1; name <= 3; ++name)
    {
        XCacheObjectRecorder recorder;
        recorder.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        // The squares shrink as they come nearer: name 1 spans 4 to 60 at depth -0.6, name 2 spans
        // 8 to 56 at -0.2, and name 3 spans 12 to 52 at 0.2.
        const double inset = 4.0 * name;
        RecordSquare(recorder, inset, inset, 64 - inset, 64 - inset, -0.6 + 0.4 * (name - 1));
        objects.push_back(recorder.GetCacheObject());
    }
    gltest::FunctionScene scene(
        [&](IRenderer& r)
        {
            PixelOrtho(r);
            // Drawn neither from near to far nor from far to near, so the order of the hits can
            // only come from their depths.
            for (unsigned name : {2u, 3u, 1u})
            {
                // The name has to be loaded before the object is drawn, as hits are recorded under
                // the name current at that time.
                r.LoadName(name);
                objects[name - 1]->Render(&r);
            }
        });
    std::vector<XHitTestRecord> hits;
    ASSERT_TRUE(renderer.PickAll(32, 32, scene, hits));
    std::vector<unsigned> names;
    for (const XHitTestRecord& hit : hits)
        names.push_back(hit.name);
    // All three squares cover the centre, and the hits come nearest first.
    EXPECT_EQ(names, (std::vector<unsigned>{3, 2, 1}));
    // The point (10, 54) is inside squares 1 and 2 but outside square 3, which starts at 12, so 2
    // is the nearest. The squares are symmetric about the centre, so the answer is the same
    // whichever way y counts.
    EXPECT_EQ(renderer.PickNearest(10, 54, scene), 2u);
    // No frame was drawn in this test: the pick passes alone made these buffers.
    for (const RCXCacheObject& object : objects)
        EXPECT_TRUE(BuffersOf(object).vertices.IsUploaded());
}

TEST_F(OpenGLBufferObjectTest, PBufferDrawsFromTheSharedBuffers)
{
    RCXCacheObject object = MakeSquares();
    (void)Frame([&] { object->Render(&renderer); });
    const unsigned vertices = BuffersOf(object).vertices.GetName();

    // The same renderer now draws off-screen, while the object still holds the buffers made for
    // the window.
    ASSERT_TRUE(renderer.SetupOffscreen(target.window.Window(), 64, 64));
    ASSERT_TRUE(renderer.CanUseBufferObjects());
    // Zero is black, so if the callback below never ran, both colour checks would fail.
    unsigned left = 0, right = 0;
    renderer.BeginFrame({});
    renderer.SetViewport(0, 0, 64, 64);
    renderer.SetRenderFlags(0);
    PixelOrtho(renderer);
    object->Render(&renderer);
    // The pixels are read inside the callback, while the off-screen target can still be read, and
    // after glFinish has completed the drawing.
    renderer.EndFrame(
        [&]
        {
            glFinish();
            left = gltest::ReadPixelRGB(16, 32);
            right = gltest::ReadPixelRGB(48, 32);
        });
    EXPECT_EQ(left, kRed);
    EXPECT_EQ(right, kGreen);
    EXPECT_EQ(BuffersOf(object).vertices.GetName(), vertices) << "the window's buffers, shared";
    renderer.ReleaseOffscreen();
}

TEST_F(OpenGLBufferObjectTest, BitmapTargetDrawsFromTheArrays)
{
    // A bitmap's context shares nothing: the runs are drawn from the
    // table's arrays and no buffer is made for it.
    const gltest::BitmapTarget bitmap(64, 64);
    ASSERT_NE(bitmap.DC(), nullptr);
    XGLTextureCache textures(nullptr);
    COpenGLRenderer offscreen(&textures, false);
    ASSERT_TRUE(offscreen.SetupGraphicsOnDC(nullptr, bitmap.DC(), true, true));
    offscreen.SetViewport(0, 0, 64, 64);
    EXPECT_FALSE(offscreen.CanUseBufferObjects());

    RCXCacheObject object = MakeSquares();
    offscreen.BeginFrame({});
    offscreen.SetRenderFlags(0);
    PixelOrtho(offscreen);
    object->Render(&offscreen);
    // GL is finished here and GDI's batch is flushed next, so that the drawing is complete before
    // the bitmap's pixels are looked at.
    offscreen.EndFrame([] { glFinish(); });
    ::GdiFlush();
    EXPECT_EQ(bitmap.At(16, 32), kRed);
    EXPECT_EQ(bitmap.At(48, 32), kGreen);
    // The name 0 shows that drawing on the bitmap did not make a buffer in passing.
    EXPECT_EQ(BuffersOf(object).vertices.GetName(), 0u);
}

TEST_F(OpenGLBufferObjectTest, SetOutsideItsBufferSourcesDrawsFromItsArrays)
{
    // Indices outside the array the buffer names are the set's own: they
    // are drawn from client memory, and a buffer that cannot cover them is
    // never made.
    const std::vector<float> vertices = {16, 16, 0, 48, 16, 0, 48, 48, 0, 16, 48, 0};
    // Two triangles of one square, split along the diagonal from (16, 16) to (48, 48). The buffer
    // gets the three indices of another array as its source, so it covers neither the address nor
    // the number of the set's six.
    const std::vector<std::int32_t> indices = {0, 1, 2, 0, 2, 3};
    const std::vector<std::int32_t> other = {0, 1, 2};
    XGLBufferObject vertexBuffer;
    // The size is in bytes: 12 floats make 48. The buffer is tied to the address of the source, so
    // the vector has to stay alive and in place while the buffer may still be uploaded from it.
    vertexBuffer.SetSource(vertices.data(), vertices.size() * sizeof(float));
    XGLBufferObject indexBuffer;
    indexBuffer.SetSource(other.data(), other.size() * sizeof(std::int32_t));
    CRenderMaterial red(1.0f, 0.0f, 0.0f, 1.0f);
    XPrimitiveSet set;
    set.Init(PrimitiveType::Triangles, 6, indices.data(), 12, vertices.data(), 0, nullptr, 0,
             nullptr, 2, false, 0);
    set.material = &red;
    set.vertexBuffer = &vertexBuffer;
    set.indexBuffer = &indexBuffer;
    const gltest::FramePicture picture = Frame([&] { renderer.DrawPrimitiveSet(set); });
    // The point (20, 40) lies above the diagonal, in the triangle of the last three indices; (40,
    // 20) lies below it, in the first.
    EXPECT_EQ(picture.At(20, 40), kRed) << "the second triangle, past the buffer's indices";
    EXPECT_EQ(picture.At(40, 20), kRed);
    // The two arrays are judged separately: the vertices come from their buffer although the
    // indices do not.
    EXPECT_TRUE(vertexBuffer.IsUploaded());
    EXPECT_EQ(indexBuffer.GetName(), 0u);

    // A source that moves is uploaded again.
    const std::vector<float> moved = vertices;
    // The values are the same but the address is new, and that alone makes the earlier upload
    // stale.
    vertexBuffer.SetSource(moved.data(), moved.size() * sizeof(float));
    EXPECT_FALSE(vertexBuffer.IsUploaded());
    // The set has to follow the buffer to the new array; otherwise its vertices would lie outside
    // the buffer's source, as the indices did above.
    set.vertices = moved.data();
    (void)Frame([&] { renderer.DrawPrimitiveSet(set); });
    EXPECT_TRUE(vertexBuffer.IsUploaded());
}

// Once every sharing context has gone, so have their names: the next draw
// makes the buffers anew.
TEST(OpenGLBufferObjectGenerationTest, BuffersOfContextsThatAllWentAreMadeAgain)
{
    gltest::RequireDisplay();
    RegisterRenderClasses();
    // Any renderer still alive would keep the shared names valid, and the generation would not
    // change. The fixture holds one for the whole test, so this test stands outside it.
    ASSERT_EQ(XGLContextList::GetInstance().GetFirst(), nullptr) << "no renderer left by others";
    RCXCacheObject object = MakeSquares();
    const auto draw = [&](gltest::RendererOnWindow& on)
    {
        return gltest::DrawFrame(on,
                                 [&]
                                 {
                                     PixelOrtho(on.renderer);
                                     on.renderer.SetRenderFlags(0);
                                     object->Render(&on.renderer);
                                 });
    };
    unsigned generation = 0;
    {
        // The only renderer lives in this block. When it goes at the closing brace, the last
        // sharing context goes with it, while the cache object lives on.
        gltest::RendererOnWindow first(64, 64);
        ASSERT_TRUE(first.Ready());
        EXPECT_EQ(draw(first).At(16, 32), kRed);
        ASSERT_TRUE(BuffersOf(object).vertices.IsUploaded());
        generation = XGLContextList::GetInstance().GetGeneration();
    }
    EXPECT_NE(XGLContextList::GetInstance().GetGeneration(), generation);
    // The object was not touched, yet its upload no longer counts: the buffer belongs to a
    // generation that has passed.
    EXPECT_FALSE(BuffersOf(object).vertices.IsUploaded());

    gltest::RendererOnWindow later(64, 64);
    ASSERT_TRUE(later.Ready());
    const gltest::FramePicture picture = draw(later);
    EXPECT_EQ(picture.At(16, 32), kRed);
    EXPECT_EQ(picture.At(48, 32), kGreen);
    EXPECT_TRUE(BuffersOf(object).vertices.IsUploaded());
    // The new context may give out the same number as before, so the test asks whether the name is
    // a buffer there, not whether it changed.
    EXPECT_TRUE(glIsBuffer(BuffersOf(object).vertices.GetName()));
}

TEST_F(OpenGLBufferObjectTest, TrianglesWhoseIndicesAreInOrderDrawTheSame)
{
    // Triangles only, in two colours: the merged indices name every vertex
    // once, in order, and the second run starts past the first.
    const auto record = []
    {
        XCacheObjectRecorder recorder;
        recorder.SetColor(1.0f, 0.0f, 0.0f, 1.0f);
        const CPoint3 left[2][3] = {{{4, 16, 0}, {28, 16, 0}, {28, 48, 0}},
                                    {{4, 16, 0}, {28, 48, 0}, {4, 48, 0}}};
        for (const auto& triangle : left)
            recorder.DrawPolygon(3, triangle, nullptr, nullptr);
        recorder.SetColor(0.0f, 1.0f, 0.0f, 1.0f);
        const CPoint3 right[3] = {{36, 16, 0}, {60, 16, 0}, {60, 48, 0}};
        recorder.DrawPolygon(3, right, nullptr, nullptr);
        return recorder.GetCacheObject();
    };
    RCXCacheObject fromArrays = record();
    renderer.SetBufferObjectsEnabled(false);
    const gltest::FramePicture expected = Frame([&] { fromArrays->Render(&renderer); });
    renderer.SetBufferObjectsEnabled(true);
    RCXCacheObject object = record();
    const gltest::FramePicture picture = Frame([&] { object->Render(&renderer); });
    ASSERT_TRUE(BuffersOf(object).indices.IsUploaded());
    EXPECT_TRUE(BuffersOf(object).indices.IsInOrder());
    // Three triangles with three vertices each give the indices 0 to 8. The green run starts at
    // index 6, after the two red triangles.
    EXPECT_EQ(BuffersOf(object).indices.GetLargestIndex(), 8u);
    // Quadrilaterals' fans reuse their first vertex: not in order.
    RCXCacheObject squares = MakeSquares();
    (void)Frame([&] { squares->Render(&renderer); });
    // A square becomes two triangles with indices such as 0, 1, 2, 0, 2, 3; the return to 0 breaks
    // the order.
    EXPECT_FALSE(BuffersOf(squares).indices.IsInOrder());

    EXPECT_EQ(picture.At(16, 32), kRed);
    // The green triangle's slanted edge rises from (36, 16) to (60, 48). At x = 56 it is near y =
    // 42.7, so (56, 20) is inside; at x = 40 it is near 21.3, so (40, 44) is background.
    EXPECT_EQ(picture.At(56, 20), kGreen);
    EXPECT_EQ(picture.At(40, 44), kBlack);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(picture.At(x, y), expected.At(x, y)) << x << ", " << y;
}

TEST_F(OpenGLBufferObjectTest, SetsMayBeMergedOnlyWhereTheyAreDrawnFromBuffersAndNotWhilePicking)
{
    EXPECT_TRUE(renderer.DrawsSetsFromBufferObjects());

    // A pick pass names what it draws.
    bool whilePicking = true;
    // The scene draws nothing and only asks the renderer during the pass. The flag starts as true,
    // so the check below also fails if the scene is never called.
    gltest::FunctionScene scene([&](IRenderer& r)
                                { whilePicking = r.DrawsSetsFromBufferObjects(); });
    std::vector<XHitTestRecord> hits;
    (void)renderer.PickAll(32, 32, scene, hits);
    EXPECT_FALSE(whilePicking);
    EXPECT_TRUE(renderer.DrawsSetsFromBufferObjects()) << "after the pick pass";

    renderer.SetBufferObjectsEnabled(false);
    EXPECT_FALSE(renderer.DrawsSetsFromBufferObjects());
    renderer.SetBufferObjectsEnabled(true);

    // A bitmap's context shares no buffers.
    const gltest::BitmapTarget bitmap(64, 64);
    ASSERT_NE(bitmap.DC(), nullptr);
    XGLTextureCache textures(nullptr);
    COpenGLRenderer offscreen(&textures, false);
    ASSERT_TRUE(offscreen.SetupGraphicsOnDC(nullptr, bitmap.DC(), true, true));
    EXPECT_FALSE(offscreen.DrawsSetsFromBufferObjects());
}
