// Cache objects on the OpenGL renderer: its display-list manager, and
// recordings replayed through the renderer.

#include "render/OpenGLRenderer.h"

#include "render/CacheObject.h"
#include "render/CacheObjectRecorder.h"
#include "render/Light.h"
#include "render/RenderCamera.h"
#include "render/RenderClasses.h"
#include "render/RenderMaterial.h"
#include "tests/render/GLTestSupport.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{

// Checks two ways of keeping drawing for later: display lists compiled and called by id on the
// renderer, and a recording made through XCacheObjectRecorder and replayed as an object. Both are
// judged by pixels read back from frames drawn in a 64 by 64 window. DrawScene takes an IRenderer,
// so the same calls can go straight to the renderer or into the recorder, and the pictures are
// then compared. BeginCacheObject has to get the recorder before the scene is drawn into it.
constexpr unsigned kRed = 0xFF0000u;
constexpr unsigned kBlack = 0x000000u;

class OpenGLRendererCacheTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, not before each test.
    static void SetUpTestSuite() { RegisterRenderClasses(); }

    void SetUp() override
    {
        gltest::RequireDisplay();
        // A failed fatal assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(target.Ready()) << gltest::ReadErrorLog();
    }

    gltest::RendererOnWindow target{64, 64};
    // Refers into target, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    COpenGLRenderer& renderer = target.renderer;
};

// A small lit scene facing the camera: coloured polygons, a quadrilateral
// batch in a material and line segments, all calls the recorder records.
void DrawScene(IRenderer& renderer, const CRenderMaterial& material)
{
    // The polygons come without colours of their own, so the current colour is set before each
    // one.
    renderer.SetColor(0.9f, 0.2f, 0.1f, 1.0f);
    const CPoint3 triangle[3] = {{-8, 0, -6}, {0, 0, -6}, {-4, 0, 2}};
    renderer.DrawPolygon(3, triangle, nullptr, nullptr);
    renderer.SetColor(0.1f, 0.7f, 0.3f, 1.0f);
    const CPoint3 pentagon[5] = {{1, 0, -7}, {7, 0, -7}, {8, 0, -2}, {4, 0, 1}, {1, 0, -2}};
    renderer.DrawPolygon(5, pentagon, nullptr, nullptr);

    renderer.SetMaterial(&material);
    const CPoint3 quad[4] = {{-7, -1, 3}, {7, -1, 3}, {7, -1, 8}, {-7, -1, 8}};
    renderer.BeginQuads();
    renderer.DrawQuadColored(quad, nullptr);
    renderer.EndQuads();

    renderer.SetColor(1.0f, 1.0f, 0.0f, 1.0f);
    const CPoint3 segments[4] = {{-9, -2, -9}, {9, -2, -9}, {-9, -2, 9.5}, {9, -2, 9.5}};
    renderer.BeginSegments();
    // Each call reads two points, so the four points make two separate lines.
    renderer.DrawSegment(segments, true);
    renderer.DrawSegment(segments + 2, true);
    renderer.EndSegments();
}

} // namespace

TEST_F(OpenGLRendererCacheTest, ManagerCompilesCallsAndDeletesDisplayLists)
{
    // The list calls and glIsList run outside DrawFrame here and need the context to be current.
    renderer.MakeCurrent();
    // Passing -1 asks for a new id. OpenGL gives out no list named 0, hence the check for more
    // than 0.
    const int id = renderer.BeginCacheObject(-1);
    EXPECT_GT(id, 0);
    renderer.SetOrtho(0.0f, 64.0f, 0.0f, 64.0f);
    renderer.SetMaterial(nullptr);
    // The colour is compiled into the list as well: the callback below sets none, so the expected
    // red has to come from the call.
    renderer.SetColor(1, 0, 0, 1);
    const CPoint3 square[4] = {{8, 8, 0}, {56, 8, 0}, {56, 56, 0}, {8, 56, 0}};
    renderer.BeginQuads();
    renderer.DrawQuad(square, nullptr, nullptr);
    renderer.EndQuads();
    renderer.EndCacheObject();
    EXPECT_TRUE(glIsList(static_cast<GLuint>(id)));

    // Compiled, not drawn: the frame shows only what the call draws.
    gltest::FramePicture picture = gltest::DrawFrame(target,
                                                     [&]
                                                     {
                                                         renderer.SetOrtho(0, 64, 0, 64);
                                                         renderer.CallCacheObject(id);
                                                     });
    EXPECT_EQ(picture.At(32, 32), kRed);

    // The same id again compiles over the old list.
    EXPECT_EQ(renderer.BeginCacheObject(id), id);
    // Nothing is drawn between begin and end, so the list is now empty, and the centre pixel,
    // inside the old square from 8 to 56, has to be black.
    renderer.EndCacheObject();
    picture = gltest::DrawFrame(target,
                                [&]
                                {
                                    renderer.SetOrtho(0, 64, 0, 64);
                                    renderer.CallCacheObject(id);
                                });
    EXPECT_EQ(picture.At(32, 32), kBlack);

    renderer.DeleteCacheObject(id);
    EXPECT_FALSE(glIsList(static_cast<GLuint>(id)));
}

TEST_F(OpenGLRendererCacheTest, RecordedSceneReplaysAsItDrawsDirectly)
{
    XRenderCamera camera(CPoint3(6.0, -30.0, 8.0), CPoint3(0, 0, 0), 45.0f, 1.0f);
    auto light = std::make_shared<CLight>();
    light->position = CPoint3(-1.0, -3.0, 2.0);
    light->ambient[0] = light->ambient[1] = light->ambient[2] = 0.2;
    light->specular[0] = light->specular[1] = light->specular[2] = 0.0;
    CRenderMaterial material(0.2f, 0.4f, 0.9f, 1.0f);

    // Sets the same state before each picture, so that only draw differs. The material is reset
    // because DrawScene leaves its own one selected.
    const auto frame = [&](const std::function<void()>& draw)
    {
        return gltest::DrawFrame(target,
                                 [&]
                                 {
                                     renderer.SetCamera(&camera);
                                     renderer.SetLight(0, light);
                                     renderer.SetAmbientLight(0.1f, 0.1f, 0.1f, 1.0f);
                                     renderer.SetRenderFlags(RenderFlag::Smooth |
                                                             RenderFlag::Lighting);
                                     renderer.ApplyViewAndLights();
                                     renderer.SetCullFace(CullMode::None);
                                     renderer.SetMaterial(nullptr);
                                     draw();
                                 });
    };
    const gltest::FramePicture direct = frame([&] { DrawScene(renderer, material); });

    XCacheObjectRecorder recorder;
    renderer.BeginCacheObject(recorder);
    DrawScene(recorder, material);
    RCXCacheObject object = recorder.GetCacheObject();
    // Fatal, because the object is dereferenced from here on.
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetOwner(), &renderer);
    const gltest::FramePicture replayed = frame([&] { object->Render(&renderer); });
    // The first replay merged the recording; later ones draw the runs.
    EXPECT_TRUE(object->IsOptimized());
    const gltest::FramePicture again = frame([&] { object->Render(&renderer); });

    // The scene fills a good part of the window, in more than two colours.
    EXPECT_GT(64 * 64 - direct.Count(kBlack), 800);
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // Replay may differ from direct drawing by rounding, up to 3 in a channel, while the
            // two replays have to match exactly.
            if (!gltest::IsNearRGB(replayed.At(x, y), direct.At(x, y), 3))
            {
                ++differing;
                ADD_FAILURE() << x << ", " << y << ": " << gltest::RGBText(replayed.At(x, y))
                              << " replayed, " << gltest::RGBText(direct.At(x, y)) << " direct";
            }
            ASSERT_EQ(again.At(x, y), replayed.At(x, y)) << x << ", " << y;
            // Ends the test at the eleventh differing pixel, so that a wholly wrong picture does
            // not flood the log.
            if (differing > 10)
                return;
        }
}
