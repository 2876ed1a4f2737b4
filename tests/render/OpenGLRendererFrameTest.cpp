// The OpenGL renderer's object, frame, view and state operations, seen in
// the pictures it draws on a real context.

#include "render/OpenGLRenderer.h"

#include "foundation/Matrix.h"
#include "foundation/Region.h"
#include "render/Light.h"
#include "render/RenderCamera.h"
#include "render/RenderMaterial.h"
#include "tests/render/GLTestSupport.h"
#include "tests/support/DibCanvas.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace
{

// Colours are packed as 0xRRGGBB, with red in the high byte, and compared directly with what the
// picture helpers return. A COLORREF holds red in its low byte, so these values have to go through
// RGB() before they reach a call such as SetColorRef.
constexpr unsigned kRed = 0xFF0000u;
constexpr unsigned kGreen = 0x00FF00u;
constexpr unsigned kBlue = 0x0000FFu;
constexpr unsigned kBlack = 0x000000u;

// An untextured, unlit rectangle at depth z, counter-clockwise (front
// facing) unless clockwise is set.
void Fill(IRenderer& renderer, double x0, double y0, double x1, double y1, double z, unsigned rgb,
          float alpha = 1.0f, bool clockwise = false)
{
    // With no material in force, the colour set next is what reaches the pixels. A material left
    // over from an earlier draw would otherwise decide the result.
    renderer.SetMaterial(nullptr);
    // Each byte is scaled from 0..255 to 0..1, so 0xFF becomes exactly 1.0 and the pure colours
    // can be compared without a tolerance.
    renderer.SetColor(((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f,
                      (rgb & 0xFF) / 255.0f, alpha);
    CPoint3 corners[4] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    // Exchanging the second and fourth corners walks the same rectangle the other way round:
    // (x0,y0), (x0,y1), (x1,y1), (x1,y0). The area covered stays the same and only the facing
    // changes.
    if (clockwise)
        std::swap(corners[1], corners[3]);
    renderer.BeginQuads();
    renderer.DrawQuadColored(corners, nullptr);
    renderer.EndQuads();
}

// A rectangle facing +z, shaded by the renderer's lights and material.
void LitSquare(IRenderer& renderer, double x0, double y0, double x1, double y1)
{
    // Neither a colour nor a material is set here, so the caller must have chosen the material,
    // the lights and the view before calling.
    const CPoint3 corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    const CPoint3 normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    renderer.BeginQuads();
    renderer.DrawQuad(corners, normals, nullptr);
    renderer.EndQuads();
}

// Pixel units over the 64 x 64 window, depth -1 (far) .. 1 (near).
void PixelOrtho(IRenderer& renderer)
{
    // One unit is one pixel only while the viewport is 64 x 64. A rectangle from 0 to 32 then
    // covers pixels 0 to 31, which lets tests count pixels exactly.
    renderer.SetOrtho(0.0f, 64.0f, 0.0f, 64.0f);
}

// GoogleTest builds a new fixture for each test, so each one starts with its own window, context
// and renderer, and state set in one test cannot reach the next.
class OpenGLRendererFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window is a member and is therefore already built when this runs; SetUp only checks
        // it. A fatal failure here keeps the test body from running, so the bodies can use the
        // renderer without checking it again.
        gltest::RequireDisplay();
        ASSERT_TRUE(target.Ready()) << gltest::ReadErrorLog();
    }

    gltest::RendererOnWindow target{64, 64};
    // A shorthand bound to the renderer inside target. It must stay declared after target, because
    // members are initialised in the order of their declaration.
    COpenGLRenderer& renderer = target.renderer;
};

} // namespace

// Uses no fixture on purpose: the renderer is built without a window or context, so these are the
// values it holds before any set-up.
TEST(OpenGLRendererObjectTest, StartsWithTheDefaultViewAndNoContext)
{
    // Declared before the renderer, which keeps a pointer to it, so that the cache is destroyed
    // after the renderer.
    XGLTextureCache textures(nullptr);
    COpenGLRenderer renderer(&textures, true);
    EXPECT_FLOAT_EQ(renderer.GetAspectRatio(), 1.0f);
    EXPECT_TRUE(renderer.IsPerspective());
    EXPECT_FALSE(renderer.IsOrthographic());
    EXPECT_DOUBLE_EQ(renderer.GetViewDistance(), 150.0);
    EXPECT_EQ(renderer.GetRenderFlags(), RenderFlag::Smooth | RenderFlag::Lighting |
                                             RenderFlag::Texturing | RenderFlag::FullQuality);
    EXPECT_EQ(renderer.GetLightCount(), 0);
    EXPECT_TRUE(renderer.SupportsBitmapRendering());
    EXPECT_FALSE(renderer.IsReservedCapability());
    EXPECT_FALSE(renderer.IsInFrame());

    // Without a context the viewport is not taken, not even its aspect.
    renderer.SetViewport(0, 0, 640, 320);
    // Had the 640 x 320 viewport been taken, the ratio would be 2.0.
    EXPECT_FLOAT_EQ(renderer.GetAspectRatio(), 1.0f);

    // The caller owns the returned renderer, hence the unique_ptr. It comes back as an IRenderer,
    // and the cast is needed to ask for its texture cache.
    const std::unique_ptr<IRenderer> compatible(renderer.CreateCompatibleRenderer());
    ASSERT_NE(compatible, nullptr);
    auto* other = dynamic_cast<COpenGLRenderer*>(compatible.get());
    ASSERT_NE(other, nullptr);
    // The new renderer uses the very same cache object as the first, not a copy. Like the first it
    // has no context yet, so it reports no lights.
    EXPECT_EQ(other->GetSharedTextureCache(), &textures);
    EXPECT_EQ(other->GetLightCount(), 0);
}

TEST_F(OpenGLRendererFrameTest, SetUpGivesEveryLightSlot)
{
    GLint maxLights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    // OpenGL's fixed pipeline guarantees at least eight lights. The renderer's own count was 0
    // without a context and takes the driver's limit once set up.
    EXPECT_GE(maxLights, 8);
    EXPECT_EQ(renderer.GetLightCount(), maxLights);
    EXPECT_FALSE(renderer.IsOffscreen());
}

TEST_F(OpenGLRendererFrameTest, AspectRatioFollowsTheViewport)
{
    struct Case
    {
        int width, height;
        float aspect;
    };
    // A height of 0 is treated as 1, so the last case gives 640 / 1 = 640 instead of a division by
    // zero.
    for (const Case& c : {Case{64, 32, 2.0f}, Case{32, 64, 0.5f}, Case{640, 0, 640.0f}})
    {
        renderer.SetViewport(0, 0, c.width, c.height);
        EXPECT_FLOAT_EQ(renderer.GetAspectRatio(), c.aspect) << c.width << " x " << c.height;
    }
}

TEST_F(OpenGLRendererFrameTest, BeginFrameRunsTheCallableThenClearsToTheClearColour)
{
    bool called = false;
    bool inFrameDuringCall = false;
    renderer.SetClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    gltest::FramePicture picture;
    // The callable runs when the frame is already open but before the buffers are cleared.
    // Preparation belongs there; drawing meant to be seen has to come after BeginFrame returns.
    renderer.BeginFrame(
        [&]
        {
            called = true;
            inFrameDuringCall = renderer.IsInFrame();
            // Drawn before the clear, so it never shows.
            PixelOrtho(renderer);
            Fill(renderer, 0, 0, 64, 64, 0, kRed);
        });
    EXPECT_TRUE(renderer.IsInFrame());
    bool endCalled = false;
    // The picture is read inside EndFrame's callable, where the finished frame can still be read
    // back. The frame counts as open until EndFrame returns.
    renderer.EndFrame(
        [&]
        {
            endCalled = true;
            picture = gltest::FramePicture(64, 64);
        });
    EXPECT_TRUE(called);
    EXPECT_TRUE(inFrameDuringCall);
    EXPECT_TRUE(endCalled);
    EXPECT_FALSE(renderer.IsInFrame());
    // All 4096 pixels are blue, so not one pixel of the red square survived the clear.
    EXPECT_EQ(picture.Count(kBlue), 64 * 64);

    // The clear colour takes effect at the next frame only.
    renderer.SetClearColorRef(RGB(0, 255, 0));
    // An empty callable draws nothing, which leaves the clear colour as the whole picture.
    picture = gltest::DrawFrame(target, {});
    EXPECT_EQ(picture.At(10, 10), kGreen);
}

TEST_F(OpenGLRendererFrameTest, ViewportLimitsTheDrawing)
{
    const gltest::FramePicture picture = gltest::DrawFrame(target,
                                                           [&]
                                                           {
                                                               renderer.SetViewport(0, 0, 32, 32);
                                                               // The unit square fills the projection exactly, so
                                                               // it covers whatever the viewport covers: pixels 0
                                                               // to 31 in both directions.
                                                               renderer.SetOrtho(0, 1, 0, 1);
                                                               Fill(renderer, 0, 0, 1, 1, 0, kRed);
                                                           });
    EXPECT_EQ(picture.At(5, 5), kRed);
    EXPECT_EQ(picture.At(31, 31), kRed);
    EXPECT_EQ(picture.At(32, 5), kBlack);
    EXPECT_EQ(picture.At(5, 40), kBlack);
    // The exact count of 1024 complements the probes: together they rule out red anywhere outside
    // the lower left quarter, not just at the two black points.
    EXPECT_EQ(picture.Count(kRed), 32 * 32);
}

TEST_F(OpenGLRendererFrameTest, CameraPlacesTheWorldWhereItsPerspectiveSays)
{
    const CPoint3 eye(40.0, -60.0, 30.0);
    const CPoint3 lookAt(2.0, 3.0, 1.0);
    XRenderCamera camera(eye, lookAt, 50.0f, 1.0f);
    // A small square in the plane facing the eye, off the view's centre.
    const CPoint3 centre(6.0, 1.0, 4.0);
    // Builds axes for a plane that faces the eye. normal points from the square to the eye, side
    // is horizontal, and up is the part of world z perpendicular to normal. Side and normal are
    // perpendicular unit vectors, so up needs no normalising.
    CPoint3 normal = eye - centre;
    normal.Normalize();
    CPoint3 side = normal.Cross(CPoint3(0.0, 0.0, 1.0));
    side.Normalize();
    const CPoint3 up = side.Cross(normal);
    // Half the edge length: the square measures 6 by 6 world units.
    const double h = 3.0;
    const CPoint3 square[4] = {centre - side * h - up * h, centre - side * h + up * h,
                               centre + side * h + up * h, centre + side * h - up * h};

    const gltest::FramePicture picture =
        gltest::DrawFrame(target,
                          [&]
                          {
                              renderer.SetCamera(&camera);
                              // With culling off, the square shows whichever way its corners turn
                              // out to wind from this eye.
                              renderer.SetCullFace(CullMode::None);
                              renderer.SetMaterial(nullptr);
                              renderer.SetColor(1, 0, 0, 1);
                              renderer.BeginQuads();
                              renderer.DrawQuad(square, nullptr, nullptr);
                              renderer.EndQuads();
                          });
    EXPECT_TRUE(renderer.IsPerspective());
    // The view distance now follows the camera: the offset (-38, 63, -29) is about 79.1 long, in
    // place of the default 150.
    EXPECT_DOUBLE_EQ(renderer.GetViewDistance(), (lookAt - eye).Length());
    // The expected position comes from the test helper's own projection and not from the
    // renderer's ProjectPoint, so an error in the renderer cannot cancel itself out. Its y counts
    // from the bottom, as the picture's does.
    const gltest::WindowPosition at =
        gltest::ProjectThroughCamera(centre, eye, lookAt, camera.GetUp(), 50.0, 64, 64);
    EXPECT_EQ(picture.At(static_cast<int>(at.x), static_cast<int>(at.y)), kRed)
        << at.x << ", " << at.y;
    // The square covers a few pixels about there and nothing far from it.
    const gltest::WindowPosition corner =
        gltest::ProjectThroughCamera(square[2], eye, lookAt, camera.GetUp(), 50.0, 64, 64);
    // The distance in pixels from the projected centre to a projected corner, about 4 here. It
    // bounds how far red may reach.
    const double radius = std::hypot(corner.x - at.x, corner.y - at.y);
    // Guards the test itself: if the square shrank to almost a point, the search for stray pixels
    // below would mean little.
    EXPECT_GT(radius, 1.5);
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            // The half pixel moves from a pixel's corner to its centre. The two extra pixels allow
            // for edge rasterisation and for perspective, which puts the four corners at slightly
            // different distances.
            if (std::hypot(x + 0.5 - at.x, y + 0.5 - at.y) > radius + 2.0)
            {
                // Fatal, so that a misplaced square stops at the first wrong pixel instead of
                // reporting thousands.
                ASSERT_EQ(picture.At(x, y), kBlack) << x << ", " << y;
            }
        }
    }

    // ApplyViewAndLights rebuilds the same view from the stored values.
    const gltest::FramePicture again =
        gltest::DrawFrame(target,
                          [&]
                          {
                              // No camera is passed in this second frame; eye, target and angle
                              // must come from what SetCamera stored in the first.
                              renderer.ApplyViewAndLights();
                              renderer.SetCullFace(CullMode::None);
                              renderer.SetMaterial(nullptr);
                              renderer.SetColor(1, 0, 0, 1);
                              renderer.BeginQuads();
                              renderer.DrawQuad(square, nullptr, nullptr);
                              renderer.EndQuads();
                          });
    EXPECT_EQ(again.At(static_cast<int>(at.x), static_cast<int>(at.y)), kRed);
}

TEST_F(OpenGLRendererFrameTest, OrthographicViewScalesItsExtentsByTheAspect)
{
    // Set before the frame because the aspect of 2 it produces is what widens the orthographic
    // extents.
    renderer.SetViewport(0, 0, 64, 32);
    const gltest::FramePicture picture = gltest::DrawFrame(
        target,
        [&]
        {
            renderer.SetOrtho(-10, 10, -10, 10);
            // SetOrtho alone gives a flat view with exactly the extents passed, as PixelOrtho
            // uses. This call rebuilds the view from the camera position and the stored extents,
            // and here the x range is multiplied by the aspect.
            renderer.ApplyViewAndLights();
            // Seen from (0, -150, 0): x to the
            // right, z up.
            renderer.SetCullFace(CullMode::None);
            renderer.SetMaterial(nullptr);
            renderer.SetColor(1, 0, 0, 1);
            // At x 14 to 16 the quad lies outside the -10 .. 10 that was asked for, so it can show
            // only if the widening took place.
            const CPoint3 quad[4] = {{14, 0, -1}, {16, 0, -1}, {16, 0, 1}, {14, 0, 1}};
            renderer.BeginQuads();
            renderer.DrawQuad(quad, nullptr, nullptr);
            renderer.EndQuads();
        });
    EXPECT_TRUE(renderer.IsOrthographic());
    // x in -20 .. 20 over 64 pixels: 14 .. 16 is pixels 54.4 .. 57.6.
    EXPECT_EQ(picture.At(56, 16), kRed);
    // Both axes have 1.6 pixels per unit, so the quad's height, z -1 to 1, covers 14.4 to 17.6.
    // The probes at x 52 and 59 and at y 20 therefore lie just outside it.
    EXPECT_EQ(picture.At(52, 16), kBlack);
    EXPECT_EQ(picture.At(59, 16), kBlack);
    EXPECT_EQ(picture.At(56, 20), kBlack);
}

TEST_F(OpenGLRendererFrameTest, MatrixOperationsMoveWhatIsDrawnAfterThem)
{
    // Each moves the unit square at the origin (in pixel units) somewhere.
    struct Case
    {
        const char* name;
        std::function<void(IRenderer&)> transform;
        int x, y; // a pixel inside the moved square
        int outsideX, outsideY;
    };
    // Matrices are column-major as in OpenGL, so elements 12 and 13 are the x and y translation.
    CMatrix translation;
    translation.SetIdentity();
    translation[12] = 40.0;
    translation[13] = 20.0;
    const Case cases[] = {
        {"translate", [](IRenderer& r) { r.Translate(30, 10, 0); }, 30, 10, 0, 0},
        {"scale", [](IRenderer& r) { r.Scale(20, 20, 1); }, 18, 18, 21, 5},
        {"rotate",
         [](IRenderer& r)
         {
             // Each call multiplies from the right, so the last one acts on the square first. It
             // is scaled to 10 x 10, turned by 90 degrees, which sends (x, y) to (-y, x), then
             // moved by 32. It ends up over x 22 to 32 and y 32 to 42; without the turn it would
             // cover (36, 36).
             r.Translate(32, 32, 0);
             r.Rotate(90, 0, 0, 1);
             r.Scale(10, 10, 1);
         },
         26, 36, 36, 36},
        {"mult", [&](IRenderer& r) { r.MultMatrix(translation); }, 40, 20, 0, 0},
        {"load",
         [&](IRenderer& r)
         {
             // This translation must be discarded by the load. If LoadMatrix multiplied instead of
             // replacing, the square would land at (45, 25) and miss the probed pixel.
             r.Translate(5, 5, 0);
             r.LoadMatrix(translation);
         },
         40, 20, 5, 5},
    };
    for (const Case& c : cases)
    {
        const gltest::FramePicture picture =
            gltest::DrawFrame(target,
                              [&]
                              {
                                  PixelOrtho(renderer);
                                  // The transform is enclosed by a push and a pop, so the green
                                  // square drawn afterwards shows whether the previous matrix
                                  // really came back.
                                  renderer.PushMatrix();
                                  c.transform(renderer);
                                  Fill(renderer, 0, 0, 1, 1, 0, kRed);
                                  renderer.PopMatrix();
                                  // Popped: the origin again.
                                  Fill(renderer, 62, 62, 63, 63, 0, kGreen);
                              });
        EXPECT_EQ(picture.At(c.x, c.y), kRed) << c.name;
        EXPECT_EQ(picture.At(c.outsideX, c.outsideY), kBlack) << c.name;
        EXPECT_EQ(picture.At(62, 62), kGreen) << c.name;
    }
}

TEST_F(OpenGLRendererFrameTest, CurrentMatrixIsThatOfTheMatrixModeInForce)
{
    // No frame is open here, so RunWithContext supplies the current context that the matrix calls
    // need.
    renderer.RunWithContext(
        [&]
        {
            // Extents of 4 by 8 make the projection's scale factors 2/4 = 0.5 and 2/8 = 0.25,
            // which are checked below. Unequal extents keep the two axes from being confused.
            renderer.SetOrtho(-2.0f, 2.0f, -4.0f, 4.0f);
            renderer.PushMatrix();
            renderer.Translate(1.0f, 2.0f, 3.0f);
            CMatrix modelView;
            renderer.GetCurrentMatrix(modelView);
            EXPECT_DOUBLE_EQ(modelView[12], 1.0);
            EXPECT_DOUBLE_EQ(modelView[13], 2.0);
            EXPECT_DOUBLE_EQ(modelView[14], 3.0);
            renderer.PopMatrix();
            renderer.GetCurrentMatrix(modelView);
            // Zero again after the pop, which also shows that SetOrtho leaves no translation in
            // the model-view matrix.
            EXPECT_DOUBLE_EQ(modelView[12], 0.0);

            // The mode is switched directly through OpenGL, so GetCurrentMatrix has to ask the
            // context which matrix is in force and cannot assume the model-view one.
            glMatrixMode(GL_PROJECTION);
            CMatrix projection;
            renderer.GetCurrentMatrix(projection);
            EXPECT_DOUBLE_EQ(projection[0], 0.5);
            EXPECT_DOUBLE_EQ(projection[5], 0.25);
            glMatrixMode(GL_TEXTURE);
            CMatrix texture;
            renderer.GetCurrentMatrix(texture);
            EXPECT_DOUBLE_EQ(texture[0], 1.0);
            EXPECT_DOUBLE_EQ(texture[12], 0.0);
            // Put back because the matrix calls act on whichever mode is in force; left on the
            // texture matrix, later moves would go to the wrong stack.
            glMatrixMode(GL_MODELVIEW);
            return 0;
        });
}

TEST_F(OpenGLRendererFrameTest, ProjectsAndUnprojectsThroughTheView)
{
    XRenderCamera camera(CPoint3(0.0, -10.0, 0.0), CPoint3(0.0, 0.0, 0.0), 60.0f, 1.0f);
    // Nothing is drawn and no frame is opened in this test, so the context has to be made current
    // by hand.
    renderer.MakeCurrent();
    renderer.SetCamera(&camera);

    // Starting at -1, outside the window, makes a call that wrote nothing fail the checks.
    int x = -1, y = -1;
    renderer.ProjectPoint(CPoint3(0.0, 0.0, 0.0), &x, &y);
    EXPECT_NEAR(x, 32, 1);
    EXPECT_NEAR(y, 32, 1);
    // Up in the world is up in the window, where y counts from the top.
    renderer.ProjectPoint(CPoint3(0.0, 0.0, 2.0), &x, &y);
    EXPECT_LT(y, 32);
    const gltest::WindowPosition expected =
        gltest::ProjectThroughCamera(CPoint3(2.0, 0.0, 2.0), CPoint3(0.0, -10.0, 0.0), CPoint3(),
                                     CPoint3(0, 0, 1), 60.0, 64, 64);
    renderer.ProjectPoint(CPoint3(2.0, 0.0, 2.0), &x, &y);
    EXPECT_NEAR(x, expected.x, 1.0);
    // The helper counts y from the bottom and ProjectPoint from the top, hence the subtraction. At
    // distance 10 with a 60 degree angle one unit is about 5.5 pixels, so the point lies near (43,
    // 21) in window terms.
    EXPECT_NEAR(y, 64 - expected.y, 1.0);

    // The pixel below the window's centre looks along the view: near and
    // far points lie on the near and far planes (1 and 100 from the eye).
    const int window[2] = {32, 31};
    // The outputs start at 99, a value none of the checks below accepts, so both must really be
    // written.
    CPoint3 nearPoint(99, 99, 99), farPoint(99, 99, 99);
    renderer.UnprojectPoint(window, &nearPoint, &farPoint);
    // With the eye at y = -10 looking along +y, the near plane lies at -10 + 1 = -9 and the far
    // plane at -10 + 100 = 90.
    EXPECT_NEAR(nearPoint.y, -9.0, 1e-3);
    EXPECT_NEAR(farPoint.y, 90.0, 0.05);
    // A pixel is about 0.018 units wide on the near plane, so being off by one still fits the
    // tolerance. On the far plane it is about 1.8 units, which is why x and z are not checked
    // there.
    EXPECT_NEAR(nearPoint.x, 0.0, 0.05);
    EXPECT_NEAR(nearPoint.z, 0.0, 0.05);

    // A projection without any extent fails and leaves the outputs alone.
    renderer.SetViewport(0, 0, 0, 64);
    // The viewport call alone does not replace the projection; rebuilding the view applies the
    // zero width and leaves a projection that cannot be inverted.
    renderer.ApplyViewAndLights();
    x = y = 7;
    renderer.ProjectPoint(CPoint3(0.0, 0.0, 0.0), &x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 7);
}

TEST_F(OpenGLRendererFrameTest, ReadsPixelsBottomRowFirstInBlueGreenRedOrder)
{
    // Shared by all strides. It assumes an open frame, and leaves an asymmetric pattern in which
    // swapped rows, columns or channels would each show up.
    const auto draw = [&]
    {
        PixelOrtho(renderer);
        // Row 0 red, row 1 green, row 2 blue; column 0 of every row white.
        Fill(renderer, 0, 0, 5, 1, 0, kRed);
        Fill(renderer, 0, 1, 5, 2, 0, kGreen);
        Fill(renderer, 0, 2, 5, 3, 0, kBlue);
        // Drawn at depth 0.5, in front of the coloured rows at 0, so the white column wins the
        // depth test.
        Fill(renderer, 0, 0, 1, 3, 0.5, 0xFFFFFFu);
    };
    struct Case
    {
        // Five pixels of three bytes need 15 bytes. A row of 12 has room for only four pixels, so
        // the call must refuse it entirely.
        unsigned bytesPerRow;
        bool read;
    };
    // Tight rows, rows padded to 4 bytes, and rows too narrow to hold the
    // width, which read nothing.
    for (const Case& c : {Case{15, true}, Case{16, true}, Case{24, true}, Case{12, false}})
    {
        // 80 bytes hold three rows at the widest stride, 72 bytes, with 8 to spare. The drawn
        // channels are all 0 or 255, so 0xAB marks a byte that was never written.
        std::vector<BYTE> buffer(3 * 24 + 8, 0xAB);
        renderer.BeginFrame({});
        draw();
        // Read inside EndFrame's callable, while the frame's pixels are still available.
        renderer.EndFrame([&] { renderer.ReadPixels(buffer.data(), 5, 3, c.bytesPerRow, 0, 0); });
        if (!c.read)
        {
            for (BYTE b : buffer)
                ASSERT_EQ(b, 0xAB) << c.bytesPerRow;
            continue;
        }
        // Bytes run blue, green, red, so the red bottom row is {0, 0, 255} and comes first in the
        // buffer.
        const BYTE rows[3][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}};
        for (unsigned row = 0; row < 3; ++row)
        {
            // Row r starts r * stride bytes in. At stride 16, row 2 starts at byte 32.
            const BYTE* line = buffer.data() + row * c.bytesPerRow;
            EXPECT_EQ(line[0], 255);
            EXPECT_EQ(line[1], 255);
            EXPECT_EQ(line[2], 255);
            for (int col = 1; col < 5; ++col)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(line[3 * col + k], rows[row][k])
                        << "stride " << c.bytesPerRow << " row " << row << " col " << col;
            // Padding is left alone.
            for (unsigned pad = 15; pad < c.bytesPerRow && row < 2; ++pad)
                EXPECT_EQ(line[pad], 0xAB) << c.bytesPerRow;
        }
    }
}

TEST_F(OpenGLRendererFrameTest, ClipBoxCutsAwayEverythingOutsideIt)
{
    // The region starts empty and grows with each point, so two opposite corners define it: x 16
    // to 32, y 16 to 48, in the pixel view's units.
    CRegion3 box;
    box.Include(CPoint3(16, 16, -1));
    box.Include(CPoint3(32, 48, 1));
    gltest::FramePicture picture = gltest::DrawFrame(target,
                                                     [&]
                                                     {
                                                         PixelOrtho(renderer);
                                                         renderer.SetClipBox(&box);
                                                         Fill(renderer, 0, 0, 64, 64, 0, kRed);
                                                     });
    EXPECT_EQ(picture.At(20, 40), kRed);
    // The four black probes lie one on each side of the box: left, right, above and below. A
    // single missing clipping plane would turn one of them red.
    EXPECT_EQ(picture.At(10, 40), kBlack);
    EXPECT_EQ(picture.At(40, 40), kBlack);
    EXPECT_EQ(picture.At(20, 50), kBlack);
    EXPECT_EQ(picture.At(20, 10), kBlack);

    picture = gltest::DrawFrame(target,
                                [&]
                                {
                                    PixelOrtho(renderer);
                                    // A null box switches clipping off, so the whole window is red
                                    // again.
                                    renderer.SetClipBox(nullptr);
                                    Fill(renderer, 0, 0, 64, 64, 0, kRed);
                                });
    EXPECT_EQ(picture.Count(kRed), 64 * 64);
}

TEST_F(OpenGLRendererFrameTest, VisibilityTestsUseTheFrustumOfTheLastView)
{
    XRenderCamera camera(CPoint3(0.0, -10.0, 0.0), CPoint3(0.0, 0.0, 0.0), 60.0f, 1.0f);
    renderer.MakeCurrent();
    renderer.SetCamera(&camera);
    // Needed after SetCamera: the planes used by the visibility tests are taken here, not when the
    // camera is set.
    renderer.ApplyViewAndLights();

    struct PointCase
    {
        CPoint3 point;
        bool visible;
    };
    // The eye is at y = -10 and looks along +y with a range of 1 to 100. (0, -20, 0) lies behind
    // it and (0, 95, 0) is 105 away, past the far plane. At distance 10 the view reaches only
    // about 5.8 units to each side, so 30 is outside.
    for (const PointCase& c :
         {PointCase{{0, 0, 0}, true}, PointCase{{0, -20, 0}, false}, PointCase{{0, 95, 0}, false},
          PointCase{{30, 0, 0}, false}, PointCase{{0, 0, -30}, false}, PointCase{{3, 5, 3}, true}})
        EXPECT_EQ(renderer.IsPointVisible(c.point), c.visible)
            << c.point.x << ", " << c.point.y << ", " << c.point.z;

    // With no points nothing can be visible, and a null array is accepted along with the zero
    // count.
    EXPECT_FALSE(renderer.ArePointsVisible(0, nullptr));
    // Each plane has one of the two inside although neither point is.
    const CPoint3 across[2] = {{-30, 0, 0}, {30, 0, 0}};
    // The test rejects a set only when one plane has all its points outside. It can therefore
    // answer true for points that are all hidden, but a shape that spans the view is not dropped
    // by mistake.
    EXPECT_TRUE(renderer.ArePointsVisible(2, across));
    const CPoint3 leftOnly[2] = {{-30, 0, 0}, {-40, 0, 5}};
    // Both points are beyond the left plane, so that one plane is enough to reject them.
    EXPECT_FALSE(renderer.ArePointsVisible(2, leftOnly));

    CRegion3 around;
    around.Include(CPoint3(-1, -1, -1));
    around.Include(CPoint3(1, 1, 1));
    CRegion3 behind;
    behind.Include(CPoint3(-1, -30, -1));
    behind.Include(CPoint3(1, -20, 1));
    EXPECT_TRUE(renderer.IsBoxVisible(around));
    EXPECT_FALSE(renderer.IsBoxVisible(behind));
    const int flags = renderer.GetRenderFlags();
    // With this flag IsBoxVisible answers true without regard to the planes, even for an empty
    // region.
    renderer.SetRenderFlags(flags | RenderFlag::NoCulling);
    EXPECT_TRUE(renderer.IsBoxVisible(behind));
    EXPECT_TRUE(renderer.IsBoxVisible(CRegion3{}));
    renderer.SetRenderFlags(flags);

    // A pick pass does not replace the planes: the view turned away from
    // the origin still answers for the old one.
    XRenderCamera away(CPoint3(0.0, -10.0, 0.0), CPoint3(0.0, -20.0, 0.0), 60.0f, 1.0f);
    // The planes still belong to the first camera after this call. The flag is changed before the
    // view is applied, so the pick pass is the first to see the new direction.
    renderer.SetCamera(&away);
    renderer.SetRenderFlags(RenderFlag::PickMode);
    renderer.ApplyViewAndLights();
    EXPECT_TRUE(renderer.IsPointVisible(CPoint3(0, 0, 0)));
    renderer.SetRenderFlags(flags);
    // With the normal flags back, the same call does replace the planes: the origin is now behind
    // the eye, and the point 5 units ahead along -y is in view.
    renderer.ApplyViewAndLights();
    EXPECT_FALSE(renderer.IsPointVisible(CPoint3(0, 0, 0)));
    EXPECT_TRUE(renderer.IsPointVisible(CPoint3(0, -15, 0)));
}

TEST_F(OpenGLRendererFrameTest, BlendFunctionMixesOnlyWithKnownFactors)
{
    // A half-transparent blue over red, drawn after the blend call.
    const auto frame = [&](int source, int destination)
    {
        return gltest::DrawFrame(target,
                                 [&]
                                 {
                                     PixelOrtho(renderer);
                                     Fill(renderer, 0, 0, 64, 64, 0, kRed);
                                     // Blending is switched on before the factors are chosen, so
                                     // an unknown factor has something to leave in place and a
                                     // factor of Off has something to switch off.
                                     renderer.EnableAlpha(true);
                                     renderer.SetBlendFunc(source, destination);
                                     Fill(renderer, 0, 0, 64, 64, 0.5, kBlue, 0.5f);
                                     // Switched off again so that the next case's opaque red is
                                     // not drawn with blending.
                                     renderer.EnableAlpha(false);
                                 })
            .At(10, 10);
    };
    // Half of the blue plus half of the red behind it gives (0.5, 0, 0.5).
    const unsigned mixed = gltest::PackRGB(0.5, 0.0, 0.5);
    struct Case
    {
        int source, destination;
        unsigned expected;
    };
    const Case cases[] = {
        {BlendFactor::SourceAlpha, BlendFactor::OneMinusSourceAlpha, mixed},
        // An unknown factor leaves the blending that was on.
        {BlendFactor::SourceAlpha, 7, mixed},
        {BlendFactor::One, BlendFactor::One, gltest::PackRGB(1.0, 0.0, 1.0)},
        {BlendFactor::Zero, BlendFactor::One, kRed},
        // Either factor 0 switches blending off.
        {BlendFactor::SourceAlpha, BlendFactor::Off, kBlue},
        {BlendFactor::Off, BlendFactor::One, kBlue},
    };
    for (const Case& c : cases)
    {
        const unsigned pixel = frame(c.source, c.destination);
        // 0.5 of 255 is 127.5, which may round either way, so the channels may differ by up to 2.
        EXPECT_TRUE(gltest::IsNearRGB(pixel, c.expected, 2))
            << c.source << ", " << c.destination << ": " << gltest::RGBText(pixel);
    }
}

TEST_F(OpenGLRendererFrameTest, TranslucentColourWhileBlendingKeepsTheDepthBufferOpen)
{
    // A translucent near square, then an opaque far one behind it.
    const auto frame = [&](bool blending)
    {
        return gltest::DrawFrame(target,
                                 [&]
                                 {
                                     PixelOrtho(renderer);
                                     renderer.EnableAlpha(blending);
                                     Fill(renderer, 0, 0, 64, 64, 0.5, kBlue, 0.5f);
                                     renderer.EnableAlpha(false);
                                     Fill(renderer, 0, 0, 64, 64, -0.5, kRed);
                                 })
            .At(10, 10);
    };
    // A colour with alpha below 1 stops depth writes while blending is on. The far red still
    // passes the test and, being opaque, covers the blue completely.
    EXPECT_EQ(frame(true), kRed);
    // Without blending the translucent colour writes depth like any other.
    EXPECT_EQ(frame(false), kBlue);
}

TEST_F(OpenGLRendererFrameTest, DepthFunctionDecidesWhichOfTwoSquaresShows)
{
    struct Case
    {
        const char* name;
        int function;
        bool writes;
        unsigned expected; // near blue drawn first, far red second
    };
    // Depth starts out cleared to the farthest value. Nothing is greater than that, so with
    // Greater neither square passes and the picture stays black.
    const Case cases[] = {
        {"less", DepthFunc::Less, true, kBlue},
        {"less or equal", DepthFunc::LessEqual, true, kBlue},
        {"greater", DepthFunc::Greater, true, kBlack},
        {"always", DepthFunc::Always, true, kRed},
        // Always never writes depth, whatever the flag says; nor does a
        // function without writes, so the far square passes the test.
        {"less without writes", DepthFunc::Less, false, kRed},
        // An unknown code keeps the function (less from the one before) and
        // only sets the writes.
        {"unknown without writes", 9, false, kRed},
        {"unknown with writes", 9, true, kBlue},
    };
    // Colours switch depth writes back on, so each square gets its colour
    // before the depth function.
    const auto square = [&](double z, unsigned rgb, int function, bool writes)
    {
        renderer.SetMaterial(nullptr);
        // The value is repacked by RGB() because SetColorRef expects red in the low byte.
        renderer.SetColorRef(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF), 1.0f);
        renderer.SetDepthFunc(function, writes);
        const CPoint3 corners[4] = {{0, 0, z}, {64, 0, z}, {64, 64, z}, {0, 64, z}};
        renderer.BeginQuads();
        renderer.DrawQuadColored(corners, nullptr);
        renderer.EndQuads();
    };
    for (const Case& c : cases)
    {
        const gltest::FramePicture picture =
            gltest::DrawFrame(target,
                              [&]
                              {
                                  PixelOrtho(renderer);
                                  // Gives each case the same starting function, which is what the
                                  // unknown codes are expected to keep.
                                  renderer.SetDepthFunc(DepthFunc::Less, true);
                                  square(0.5, kBlue, c.function, c.writes);
                                  square(-0.5, kRed, c.function, c.writes);
                                  // OpenGL clears depth only where depth writes are on, so leaving
                                  // them off could carry this case's depths into the next frame.
                                  renderer.SetDepthFunc(DepthFunc::Less, true);
                              });
        EXPECT_EQ(picture.At(10, 10), c.expected) << c.name;
    }
}

TEST_F(OpenGLRendererFrameTest, CullFaceRemovesTheFacesItNamesAndReturnsThePreviousMode)
{
    struct Case
    {
        int mode;
        bool frontShown, backShown;
    };
    for (const Case& c : {Case{CullMode::None, true, true}, Case{CullMode::Front, false, true},
                          Case{CullMode::Back, true, false}, Case{CullMode::Both, false, false}})
    {
        const gltest::FramePicture picture =
            gltest::DrawFrame(target,
                              [&]
                              {
                                  PixelOrtho(renderer);
                                  renderer.SetCullFace(c.mode);
                                  // The left half is wound counter-clockwise and faces the viewer;
                                  // the right half is wound clockwise and shows its back. One
                                  // picture thus tests both facings.
                                  Fill(renderer, 0, 0, 32, 64, 0, kRed);
                                  Fill(renderer, 32, 0, 64, 64, 0, kBlue, 1.0f, true);
                              });
        EXPECT_EQ(picture.At(10, 10), c.frontShown ? kRed : kBlack) << c.mode;
        EXPECT_EQ(picture.At(50, 10), c.backShown ? kBlue : kBlack) << c.mode;
    }

    // The steps below run outside a frame, so the context must be made current first.
    renderer.MakeCurrent();
    struct Step
    {
        int mode;
        int previous;
    };
    // Sets a known mode to start from. Each later step expects the mode of the step before it,
    // except after the invalid 5, where Front is still in force.
    renderer.SetCullFace(CullMode::Back);
    // 5 is no mode: it changes nothing and still reports the mode in force.
    for (const Step& s :
         {Step{CullMode::None, CullMode::Back}, Step{CullMode::Front, CullMode::None},
          Step{5, CullMode::Front}, Step{CullMode::Both, CullMode::Front},
          Step{CullMode::Back, CullMode::Both}})
        EXPECT_EQ(renderer.SetCullFace(s.mode), s.previous) << s.mode;
}

TEST_F(OpenGLRendererFrameTest, PolygonModeDrawsOutlinesOfTheFacesItNames)
{
    struct Case
    {
        int face, mode;
        bool interiorFilled;
    };
    // An unknown face code still outlines this front-facing square, as if the front had been
    // named, whereas an unknown mode changes nothing and leaves the fill.
    for (const Case& c : {Case{PolygonFace::Front, PolygonMode::Line, false},
                          Case{PolygonFace::Both, PolygonMode::Line, false},
                          Case{PolygonFace::Back, PolygonMode::Line, true},
                          Case{7, PolygonMode::Line, false}, Case{PolygonFace::Both, 3, true}})
    {
        const gltest::FramePicture picture =
            gltest::DrawFrame(target,
                              [&]
                              {
                                  PixelOrtho(renderer);
                                  // Resets both faces first, so the outcome depends only on the
                                  // one call under test.
                                  renderer.SetPolygonMode(PolygonFace::Both, PolygonMode::Fill);
                                  renderer.SetPolygonMode(c.face, c.mode);
                                  // Edges at .5 run through pixel centres, so pixel (10, 30) lies
                                  // on the left outline and is red in either mode, while (30, 30)
                                  // is deep inside and red only when filled.
                                  Fill(renderer, 10.5, 10.5, 50.5, 50.5, 0, kRed);
                                  renderer.SetPolygonMode(PolygonFace::Both, PolygonMode::Fill);
                              });
        EXPECT_EQ(picture.At(30, 30), c.interiorFilled ? kRed : kBlack) << c.face << "/" << c.mode;
        EXPECT_EQ(picture.At(10, 30), kRed) << c.face << "/" << c.mode;
    }
}

TEST_F(OpenGLRendererFrameTest, LineWidthIsTheOneInForce)
{
    // The width is read from the current context, and no frame has made one current here.
    renderer.MakeCurrent();
    // Set-up draws lines two pixels wide.
    EXPECT_FLOAT_EQ(renderer.GetLineWidth(), 2.0f);
    renderer.SetLineWidth(3.0f);
    EXPECT_FLOAT_EQ(renderer.GetLineWidth(), 3.0f);
}

TEST(OpenGLRendererTargetTest, BitmapFrameKeepsItsTexturesToItself)
{
    gltest::RequireDisplay();
    // Declared before the renderer, so the device context drawn to is still there when the
    // renderer is destroyed.
    const gltest::BitmapTarget bitmap(16, 16);
    ASSERT_NE(bitmap.DC(), nullptr);
    XGLTextureCache textures(nullptr);
    COpenGLRenderer renderer(&textures, false);
    ASSERT_TRUE(renderer.SetupGraphicsOnDC(nullptr, bitmap.DC(), true, true))
        << gltest::ReadErrorLog();
    renderer.SetViewport(0, 0, 16, 16);
    EXPECT_TRUE(renderer.IsOffscreen());
    // A frame's own cache exists only between BeginFrame and EndFrame.
    EXPECT_EQ(renderer.GetFrameTextureCache(), nullptr);

    // A one-pixel picture for the material's colour map.
    const kst::testdoc::DibSection picture(
        1, 1, kst::testdoc::DibFormat{24, kst::testdoc::DibRows::BottomUp});
    ASSERT_NE(picture.Bitmap(), nullptr);
    CRenderMaterial material(1.0f, 1.0f, 1.0f, 1.0f);
    material.SetTextureSlotImage(CRenderMaterial::kColorChannel, picture.Bitmap());

    renderer.SetClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    renderer.BeginFrame({});
    XGLTextureCache* frameTextures = renderer.GetFrameTextureCache();
    ASSERT_NE(frameTextures, nullptr);
    // Setting the material is enough to create its texture; nothing needs to be drawn.
    renderer.SetMaterial(&material);
    // The bitmap's context shares nothing with the others: the texture is
    // the frame's, not the shared cache's nor the material's.
    EXPECT_EQ(frameTextures->GetMap().size(), 1u);
    EXPECT_TRUE(textures.GetMap().empty());
    EXPECT_EQ(material.GetChannel(CRenderMaterial::kColorChannel).GetTexture(), nullptr);
    // The frame's cache goes away here, so frameTextures must not be used beyond this line.
    renderer.EndFrame({});
    EXPECT_EQ(renderer.GetFrameTextureCache(), nullptr);
    EXPECT_FALSE(renderer.IsInFrame());
    ::GdiFlush();
    // GDI may hold drawing back in a batch, so it is flushed before the bitmap's memory is read
    // directly. The three columns cover the left edge, the middle and the right edge.
    for (const int x : {0, 7, 15})
        EXPECT_EQ(bitmap.At(x, 8), kBlue) << x;
}

// The bitmap holds the frame's picture in its own channel order, whatever
// its depth and however its rows are padded.
TEST(OpenGLRendererTargetTest, BitmapFrameHoldsTheColoursDrawn)
{
    gltest::RequireDisplay();
    // The light falls at 60 degrees onto the square facing +z, fixed to the
    // eye so that it stays in the pixel view's space.
    auto light = std::make_shared<CLight>();
    light->space = 1;
    // The vector has length 2 and a z part of 1, so its cosine with the +z normal is 0.5.
    light->position = CPoint3(std::sqrt(3.0), 0.0, 1.0);
    // The light adds no ambient or specular part, which leaves the diffuse term and the renderer's
    // own ambient light as the only contributions.
    light->ambient[0] = light->ambient[1] = light->ambient[2] = 0.0;
    light->diffuse[0] = light->diffuse[1] = light->diffuse[2] = 0.8;
    light->specular[0] = light->specular[1] = light->specular[2] = 0.0;
    const double ambient = 0.1;
    const double grey = 0.5;
    CRenderMaterial material(static_cast<float>(grey), static_cast<float>(grey),
                             static_cast<float>(grey), 1.0f);
    // Ambient and diffuse material colours are both the diffuse colour.
    const double lit = grey * (ambient + 0.5 * 0.8);
    const unsigned expectedLit = gltest::PackRGB(lit, lit, lit);

    struct Case
    {
        int bitCount;
        int width;
    };
    // 18 pixels of 24 bits leave rows padded by two bytes.
    for (const Case& c : {Case{24, 16}, Case{24, 18}, Case{32, 16}, Case{32, 18}})
    {
        const int height = 12;
        // Bitmap, cache and renderer are new for each case; only the light and the material are
        // shared.
        const gltest::BitmapTarget bitmap(c.width, height, c.bitCount);
        ASSERT_NE(bitmap.DC(), nullptr);
        XGLTextureCache textures(nullptr);
        COpenGLRenderer renderer(&textures, false);
        ASSERT_TRUE(renderer.SetupGraphicsOnDC(nullptr, bitmap.DC(), true, true))
            << gltest::ReadErrorLog();
        renderer.SetViewport(0, 0, c.width, height);
        renderer.SetLight(0, light);
        renderer.SetClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        renderer.BeginFrame({});
        const float w = static_cast<float>(c.width);
        renderer.SetAmbientLight(static_cast<float>(ambient), static_cast<float>(ambient),
                                 static_cast<float>(ambient), 1.0f);
        // With all flags off, lighting included, the red square keeps its exact colour.
        renderer.SetRenderFlags(0);
        renderer.SetOrtho(0.0f, w, 0.0f, static_cast<float>(height));
        Fill(renderer, 0, 0, 6, 8, 0, kRed);
        renderer.SetRenderFlags(RenderFlag::Lighting);
        // Needed for the light to take effect once the flag is on, but it also replaces the pixel
        // view with the camera's.
        renderer.ApplyViewAndLights();
        // Repeated because the call before it replaced the pixel view; without it the lit square
        // would be placed in camera units.
        renderer.SetOrtho(0.0f, w, 0.0f, static_cast<float>(height));
        renderer.SetMaterial(&material);
        LitSquare(renderer, w - 6, 0, w, 8);
        renderer.EndFrame({});
        ::GdiFlush();

        // The lowest and highest rows of both squares. With 18 pixels of 24 bits, ignoring the two
        // padding bytes would shift row 7 by 14 bytes, nearly five pixels, so a wrong stride shows
        // there even if row 0 is right.
        for (int y : {0, 7})
        {
            EXPECT_EQ(bitmap.At(1, y), kRed)
                << c.bitCount << " bits, " << c.width << " wide, row " << y;
            const unsigned pixel = bitmap.At(c.width - 2, y);
            EXPECT_TRUE(gltest::IsNearRGB(pixel, expectedLit, 2))
                << c.bitCount << " bits, " << c.width << " wide, row " << y << ": "
                << gltest::RGBText(pixel) << " instead of " << gltest::RGBText(expectedLit);
        }
        // (7, 2) lies in the gap between the squares and the other point is the top right corner,
        // above both, so each must still hold the clear colour.
        for (const auto& [x, y] : {std::pair{7, 2}, std::pair{c.width - 1, height - 1}})
            EXPECT_EQ(bitmap.At(x, y), kBlue)
                << c.bitCount << " bits, " << c.width << " wide, " << x << ", " << y;
    }
}

TEST(OpenGLRendererTargetTest, OffscreenBufferGetsTheRenderersStateAndDraws)
{
    gltest::RequireDisplay();
    gltest::RendererOnWindow target(32, 32);
    ASSERT_TRUE(target.Ready());
    COpenGLRenderer& renderer = target.renderer;
    // The buffer is larger than the 32 x 32 window, so drawing that still went by the window's
    // size could not fill it.
    ASSERT_TRUE(renderer.SetupOffscreen(target.window.Window(), 40, 30)) << gltest::ReadErrorLog();
    EXPECT_TRUE(renderer.IsOffscreen());
    // The viewport does not follow the change of target by itself here; it is set to the buffer's
    // size before drawing.
    renderer.SetViewport(0, 0, 40, 30);

    renderer.BeginFrame({});
    EXPECT_NE(renderer.GetFrameTextureCache(), nullptr);
    renderer.SetOrtho(0, 40, 0, 30);
    // The depth test is the renderer's: the near square stays in front.
    Fill(renderer, 0, 0, 40, 30, 0.5, kGreen);
    // Drawn second but farther away, so it would cover the green if the depth test had not been
    // set up for the new buffer.
    Fill(renderer, 0, 0, 40, 30, -0.5, kRed);
    unsigned pixel = 0;
    // The pixel in the middle is read while the buffer's frame is still open.
    renderer.EndFrame([&] { pixel = gltest::ReadPixelRGB(20, 15); });
    EXPECT_EQ(pixel, kGreen);

    renderer.ReleaseOffscreen();
    EXPECT_FALSE(renderer.IsOffscreen());
    // Releasing the buffer also makes the renderer's own context current again, so drawing to the
    // window can go on without a further call.
    EXPECT_EQ(::wglGetCurrentContext(), renderer.GetContext());
}
