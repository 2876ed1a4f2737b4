// The Direct3D renderer's state operations as the device sees them, and the
// shapes whose geometry differs from the OpenGL renderer's.

#include "render/D3D9Renderer.h"

#include "foundation/Matrix.h"
#include "foundation/Region.h"
#include "render/Light.h"
#include "render/MemoryDC.h"
#include "render/RenderCamera.h"
#include "tests/render/D3DTestSupport.h"
#include "tests/render/GLTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

constexpr unsigned kRed = 0xFF0000u;
constexpr unsigned kBlack = 0x000000u;

class D3D9RendererStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::RequireDisplay();
        ASSERT_TRUE(target.Ready()) << gltest::ReadErrorLog();
    }

    DWORD State(D3DRENDERSTATETYPE which)
    {
        DWORD value = 0;
        renderer.GetDevice()->GetRenderState(which, &value);
        return value;
    }

    d3dtest::D3DRendererOnWindow target{64, 64};
    CD3D9Renderer& renderer = target.renderer;
};

} // namespace

TEST_F(D3D9RendererStateTest, CullFaceReturnsThePreviousModeAndIgnoresBoth)
{
    (void)renderer.SetCullFace(CullMode::Back);
    EXPECT_EQ(renderer.SetCullFace(CullMode::None), CullMode::Back);
    EXPECT_EQ(State(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
    EXPECT_EQ(renderer.SetCullFace(CullMode::Front), CullMode::None);
    EXPECT_EQ(renderer.SetCullFace(CullMode::Both), CullMode::Front);
    EXPECT_EQ(State(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
}

TEST_F(D3D9RendererStateTest, BlendFunctionTakesOnlyKnownFactors)
{
    renderer.SetBlendFunc(BlendFactor::SourceAlpha, BlendFactor::OneMinusSourceAlpha);
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(State(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    renderer.SetBlendFunc(BlendFactor::SourceAlpha, 7);
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
    // Translucent colour while blending leaves the depth buffer as it is.
    renderer.SetColor(1, 0, 0, 0.5f);
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), static_cast<DWORD>(FALSE));
    renderer.SetColor(1, 0, 0, 1);
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), static_cast<DWORD>(TRUE));
    renderer.SetBlendFunc(BlendFactor::SourceAlpha, BlendFactor::Off);
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), static_cast<DWORD>(TRUE));
    // In pick mode alpha stays off.
    renderer.SetRenderFlags(RenderFlag::PickMode);
    renderer.EnableAlpha(true);
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
    renderer.SetRenderFlags(39);
}

TEST_F(D3D9RendererStateTest, AmbientLightReadsBackInWholeBytes)
{
    renderer.SetAmbientLight(0.5f, 0.5f, 0.5f, 1.0f);
    float r = 0, g = 0, b = 0, a = 0;
    renderer.GetAmbientLight(&r, &g, &b, &a);
    EXPECT_FLOAT_EQ(r, 127 / 255.0f);
    EXPECT_FLOAT_EQ(b, 127 / 255.0f);
    EXPECT_FLOAT_EQ(a, 1.0f);
}

TEST_F(D3D9RendererStateTest, OutlineWithoutMaterialIsDarkGrey)
{
    renderer.SetRenderFlags(RenderFlag::Outline);
    renderer.SetMaterial(nullptr);
    EXPECT_FLOAT_EQ(renderer.GetDeviceMaterial().Diffuse.r, 0.375f);
    EXPECT_FLOAT_EQ(renderer.GetDeviceMaterial().Diffuse.a, 1.0f);
    renderer.SetRenderFlags(39);
    // Leaving outline mode fills the back faces again.
    EXPECT_EQ(State(D3DRS_FILLMODE), static_cast<DWORD>(D3DFILL_SOLID));
}

TEST_F(D3D9RendererStateTest, LightSetInPickModeSwitchesItsSlotOff)
{
    auto light = std::make_shared<CLight>();
    renderer.SetLight(0, light);
    BOOL enabled = FALSE;
    renderer.GetDevice()->GetLightEnable(0, &enabled);
    EXPECT_TRUE(enabled);
    renderer.SetRenderFlags(RenderFlag::PickMode);
    renderer.SetLight(0, light);
    renderer.GetDevice()->GetLightEnable(0, &enabled);
    EXPECT_FALSE(enabled);
    renderer.SetRenderFlags(39);
    // An index past the slots changes nothing.
    renderer.SetLight(renderer.GetLightCount(), light);
}

TEST_F(D3D9RendererStateTest, RotationTurnsTheWorldCounterClockwise)
{
    renderer.SetOrtho(0, 64, 0, 64);
    renderer.PushMatrix();
    renderer.Rotate(90, 0, 0, 1);
    CMatrix m;
    renderer.GetCurrentMatrix(m);
    // (1, 0, 0) as a row vector times the matrix.
    EXPECT_NEAR(m[0], 0.0, 1e-6);
    EXPECT_NEAR(m[1], 1.0, 1e-6);
    renderer.PopMatrix();
    renderer.GetCurrentMatrix(m);
    EXPECT_NEAR(m[0], 1.0, 1e-6);
}

TEST_F(D3D9RendererStateTest, VisibilityUsesTheFrustumOfTheLastView)
{
    XRenderCamera camera(CPoint3(0, -20, 0), CPoint3(0, 0, 0), 45.0f, 1.0f);
    renderer.SetCamera(&camera);
    renderer.ApplyViewAndLights();
    EXPECT_TRUE(renderer.IsPointVisible(CPoint3(0, 0, 0)));
    EXPECT_FALSE(renderer.IsPointVisible(CPoint3(0, -30, 0)));
    const CPoint3 points[2] = {{0, 0, 0}, {100, 0, 0}};
    EXPECT_FALSE(renderer.ArePointsVisible(0, points));
    EXPECT_TRUE(renderer.ArePointsVisible(2, points));
    CRegion3 behind;
    behind.Include(CPoint3(-1, -40, -1));
    behind.Include(CPoint3(1, -30, 1));
    EXPECT_FALSE(renderer.IsBoxVisible(behind));
    renderer.SetRenderFlags(39 | RenderFlag::NoCulling);
    EXPECT_TRUE(renderer.IsBoxVisible(behind));
    renderer.SetRenderFlags(39);
}

TEST_F(D3D9RendererStateTest, ReadPixelsIntoRowsNarrowerThanTheWidthWritesNothing)
{
    std::vector<BYTE> rows(4 * 5, 0xAB);
    renderer.ReadPixels(rows.data(), 4, 4, 5, 0, 0);
    for (BYTE b : rows)
        ASSERT_EQ(b, 0xAB);
}

TEST_F(D3D9RendererStateTest, ConeIsCentredOnItsPoint)
{
    XRenderCamera camera(CPoint3(0, -20, 0), CPoint3(0, 0, 0), 45.0f, 1.0f);
    const d3dtest::Picture picture =
        d3dtest::DrawFrame(target,
                           [&]
                           {
                               renderer.SetRenderFlags(0);
                               renderer.SetCamera(&camera);
                               renderer.ApplyViewAndLights();
                               renderer.SetCullFace(CullMode::None);
                               renderer.SetColor(1, 0, 0, 1);
                               renderer.DrawCone(CPoint3(0, 0, 0), CPoint3(0, 0, 1), 4, 1, 16, 1);
                           });
    const auto at = [&](double z)
    {
        int x = 0;
        int y = 0;
        renderer.ProjectPoint(CPoint3(0, 0, z), &x, &y);
        // Window y from the top; the picture's from the bottom.
        return picture.At(x, 63 - y);
    };
    EXPECT_EQ(at(1.5), kRed) << "near the base, half the height above the point";
    EXPECT_EQ(at(-0.5), kRed) << "below the point: the tip is half the height before it";
    EXPECT_EQ(at(2.6), kBlack) << "past the base";
    EXPECT_EQ(at(-2.6), kBlack) << "past the tip";
}

TEST_F(D3D9RendererStateTest, CircleOutlineIsAOnePixelRim)
{
    const d3dtest::Picture picture = d3dtest::DrawFrame(
        target,
        [&]
        {
            renderer.SetRenderFlags(0);
            renderer.SetOrtho(0, 64, 0, 64);
            renderer.SetCullFace(CullMode::None);
            renderer.SetColor(1, 0, 0, 1);
            renderer.DrawCircle(CPoint3(32, 32, 0), CPoint3(32, 32, 1), 20, 64, false);
        });
    EXPECT_EQ(picture.At(32, 32), kBlack);
    int rim = 0;
    for (int x = 40; x < 64; ++x)
        rim += picture.At(x, 32) == kRed ? 1 : 0;
    EXPECT_GE(rim, 1);
    EXPECT_LE(rim, 2);
    const d3dtest::Picture filled = d3dtest::DrawFrame(
        target,
        [&]
        {
            renderer.SetRenderFlags(0);
            renderer.SetOrtho(0, 64, 0, 64);
            renderer.SetCullFace(CullMode::None);
            renderer.SetColor(1, 0, 0, 1);
            renderer.DrawCircle(CPoint3(32, 32, 0), CPoint3(32, 32, 1), 20, 64, true);
        });
    EXPECT_EQ(filled.At(32, 32), kRed);
    EXPECT_EQ(filled.At(45, 32), kRed);
    EXPECT_EQ(filled.At(60, 32), kBlack);
}

TEST_F(D3D9RendererStateTest, WireframeQuadDrawsItsFourEdgesOnly)
{
    const d3dtest::Picture picture =
        d3dtest::DrawFrame(target,
                           [&]
                           {
                               renderer.SetRenderFlags(0);
                               renderer.SetOrtho(0, 64, 0, 64);
                               renderer.SetPolygonMode(PolygonFace::Both, PolygonMode::Line);
                               renderer.SetColor(1, 0, 0, 1);
                               const CPoint3 corners[4] = {
                                   {8.5, 8.5, 0}, {56.5, 8.5, 0}, {56.5, 56.5, 0}, {8.5, 56.5, 0}};
                               renderer.DrawQuad(corners, nullptr, nullptr);
                               renderer.SetPolygonMode(PolygonFace::Both, PolygonMode::Fill);
                           });
    EXPECT_EQ(picture.At(32, 32), kBlack);
    EXPECT_EQ(picture.At(32, 8), kRed);
    EXPECT_EQ(picture.At(8, 32), kRed);
}

TEST_F(D3D9RendererStateTest, RendererOnAMemoryDCCopiesEachFrameIntoItsBitmap)
{
    gltest::BitmapTarget bitmap(32, 16);
    ASSERT_NE(bitmap.DC(), nullptr);
    XD3D9TextureCache textures(nullptr);
    CD3D9Renderer offscreen(&textures, false);
    XCMemDC through(nullptr);
    through.SetOutputDC(bitmap.DC());
    through.SetAttribDC(bitmap.DC());
    ASSERT_TRUE(offscreen.SetupGraphics(nullptr, &through, true, false));
    ASSERT_NE(offscreen.GetDevice(), nullptr);
    EXPECT_TRUE(offscreen.IsOffscreen());
    offscreen.SetViewport(0, 0, 32, 16);
    offscreen.SetClearColor(0, 0, 1, 1);
    offscreen.BeginFrame({});
    offscreen.SetRenderFlags(0);
    offscreen.SetOrtho(0, 32, 0, 16);
    offscreen.SetColor(1, 0, 0, 1);
    const CPoint3 left[4] = {{0, 0, 0}, {16, 0, 0}, {16, 16, 0}, {0, 16, 0}};
    offscreen.DrawPolygon(4, left, nullptr, nullptr);
    offscreen.EndFrame({});
    EXPECT_EQ(bitmap.At(4, 8), kRed);
    EXPECT_EQ(bitmap.At(28, 8), 0x0000FFu);
}

TEST_F(D3D9RendererStateTest, PolylineDrawsOnlyItsVisiblePointsAndClosesOnTheFirstOfThem)
{
    // Four corners of a square; the second is hidden, so the strip runs
    // p0, p2, p3 and back to p0: a triangle's outline.
    const CPoint3 points[4] = {{8.5, 8.5, 0}, {56.5, 8.5, 0}, {56.5, 56.5, 0}, {8.5, 56.5, 0}};
    const BYTE visible[4] = {1, 0, 1, 1};
    const d3dtest::Picture picture =
        d3dtest::DrawFrame(target,
                           [&]
                           {
                               renderer.SetRenderFlags(0);
                               renderer.SetOrtho(0, 64, 0, 64);
                               renderer.SetColor(1, 0, 0, 1);
                               renderer.DrawPolyline(4, points, nullptr, true, visible);
                           });
    EXPECT_EQ(picture.At(32, 8), kBlack) << "the edge p0 p1 is not drawn";
    EXPECT_EQ(picture.At(56, 32), kBlack) << "nor p1 p2";
    EXPECT_EQ(picture.At(32, 56), kRed) << "p2 p3";
    EXPECT_EQ(picture.At(8, 32), kRed) << "p3 p0";
    // The diagonal p0 p2 lights one of the pixels next to its middle.
    int diagonal = 0;
    for (int d = -1; d <= 1; ++d)
        diagonal += picture.At(32 + d, 32) == kRed ? 1 : 0;
    EXPECT_GE(diagonal, 1) << "p0 p2, the diagonal";
}

TEST_F(D3D9RendererStateTest, SegmentBatchIsSharedAndDrawsAgainUntilEmptied)
{
    const CPoint3 segment[2] = {{4, 32.5, 0}, {60, 32.5, 0}};
    renderer.BeginSegments();
    renderer.DrawSegment(segment, true);
    const CPoint3 hidden[2] = {{32.5, 4, 0}, {32.5, 60, 0}};
    renderer.DrawSegment(hidden, false);
    const auto frame = [&](CD3D9Renderer& into)
    {
        return d3dtest::DrawFrame(target,
                                  [&]
                                  {
                                      into.SetRenderFlags(0);
                                      into.SetOrtho(0, 64, 0, 64);
                                      into.SetColor(1, 0, 0, 1);
                                      into.EndSegments();
                                  });
    };
    const d3dtest::Picture first = frame(renderer);
    EXPECT_EQ(first.At(10, 32), kRed);
    EXPECT_EQ(first.At(32, 10), kBlack);
    // Drawn again without a new batch.
    EXPECT_EQ(frame(renderer).At(50, 32), kRed);
    renderer.BeginSegments();
    EXPECT_EQ(frame(renderer).At(50, 32), kBlack);
}
