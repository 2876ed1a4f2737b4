// The state operations of the OpenGL 2D renderer: what they hand back, what
// they leave in GL, and what each frame starts from.

#include "framework/DC.h"
#include "framework/Handles.h"
#include "render/MemoryDC.h"
#include "render2d/OpenGL2DRenderer.h"
#include "tests/render2d/GL2DTestSupport.h"
#include "tests/support/DibCanvas.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <string>

namespace
{

using gl2dtest::Box;
using gl2dtest::RendererFixture;

// Calls the renderer's state setters inside an open frame and compares three things: the value
// each hands back, the state GL reports, and what a later frame begins with. Since the setters
// return the previous value, the tests also use them as getters, and every such read changes the
// state for the next one. The transform tests work on matrices alone and compare them with the
// world-to-viewport mapping worked out by hand. The setup tests cover the refusal without a target
// and drawing into a memory bitmap.
constexpr COLORREF kOrange = RGB(255, 128, 0);
constexpr COLORREF kTeal = RGB(0, 128, 128);

// Keeps one frame open around each test body, because the state under test is reset when a frame
// begins. A test that ends the frame itself has to begin another, so that TearDown still has one
// to end.
class OpenGL2DStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gl2dtest::RequireDisplay();
        ASSERT_TRUE(fixture.IsReady());
        renderer().BeginFrame({});
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so a fixture that never
        // became ready must not have a frame ended on it.
        if (fixture.IsReady())
            renderer().EndFrame({});
    }

    OpenGL2DRenderer& renderer() { return fixture.Renderer(); }

    // 64 x 32 pixels over world -100..100 x 0..50.
    RendererFixture fixture{64, 32, Box(-100, 100, 0, 50)};
};

// Reads the colour from GL rather than from the renderer, which needs the renderer's context to be
// current. Channels are compared as fractions of 255, so 128 becomes about 0.502.
void ExpectCurrentColour(COLORREF color)
{
    GLfloat current[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_NEAR(current[0], GetRValue(color) / 255.0, 1e-6);
    EXPECT_NEAR(current[1], GetGValue(color) / 255.0, 1e-6);
    EXPECT_NEAR(current[2], GetBValue(color) / 255.0, 1e-6);
}

// The four colours are stored separately but share GL's single current colour, and even the
// background setter changes it. Each case still finds its own initial value although the case
// before it left teal behind in GL.
TEST_F(OpenGL2DStateTest, EachColourSetterHandsBackThePreviousColourAndMakesItsOwnCurrent)
{
    struct Case
    {
        const char* name;
        COLORREF (OpenGL2DRenderer::*set)(COLORREF);
        COLORREF initial;
    };
    const Case cases[] = {
        {"pen", &OpenGL2DRenderer::SetPenColor, RGB(0, 0, 0)},
        {"fill", &OpenGL2DRenderer::SetFillColor, RGB(0, 0, 0)},
        {"text", &OpenGL2DRenderer::SetTextColor, RGB(0, 0, 0)},
        {"background", &OpenGL2DRenderer::SetBkColor, RGB(255, 255, 255)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((renderer().*c.set)(kOrange), c.initial);
        ExpectCurrentColour(kOrange);
        EXPECT_EQ((renderer().*c.set)(kTeal), kOrange);
        ExpectCurrentColour(kTeal);
    }
}

TEST_F(OpenGL2DStateTest, SetColorSetsPenFillAndTextAndHandsBackTheTextColour)
{
    // Text and pen get different colours first, so the value handed back shows which of them
    // SetColor answers with.
    renderer().SetTextColor(kTeal);
    renderer().SetPenColor(kOrange);
    EXPECT_EQ(renderer().SetColor(RGB(1, 2, 3)), kTeal);
    ExpectCurrentColour(RGB(1, 2, 3));
    // Each setter is used here to read back what SetColor stored; the zero it writes does not
    // matter to the others.
    EXPECT_EQ(renderer().SetPenColor(0), RGB(1, 2, 3));
    EXPECT_EQ(renderer().SetFillColor(0), RGB(1, 2, 3));
    EXPECT_EQ(renderer().SetTextColor(0), RGB(1, 2, 3));
    // The background is not part of it.
    EXPECT_EQ(renderer().SetBkColor(0), RGB(255, 255, 255));
}

TEST_F(OpenGL2DStateTest, TheBackgroundModeIsKeptWithoutTouchingGL)
{
    EXPECT_EQ(renderer().GetBkMode(), OPAQUE);
    // A known colour is made current first, so that a background mode that touched GL's colour
    // would be noticed.
    renderer().SetPenColor(kOrange);
    EXPECT_EQ(renderer().SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(renderer().GetBkMode(), TRANSPARENT);
    ExpectCurrentColour(kOrange);
}

TEST_F(OpenGL2DStateTest, FillStylesSwitchThePolygonStipple)
{
    struct Case
    {
        int style;
        bool stippled;
    };
    // Styles with and without stipple alternate, so every step has to switch GL's flag and none
    // can pass on the state left by the step before.
    const Case cases[] = {{FillStyle::HatchCross, true},
                          {FillStyle::Solid, false},
                          {FillStyle::HatchHorizontal, true},
                          {FillStyle::Hollow, false},
                          {9, true}};
    int previous = FillStyle::Solid;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(renderer().SetFillStyle(c.style), previous);
        EXPECT_EQ(glIsEnabled(GL_POLYGON_STIPPLE) == GL_TRUE, c.stippled);
        previous = c.style;
    }
}

TEST_F(OpenGL2DStateTest, TheCurrentFillStyleCodeAnswersAndChangesNothing)
{
    renderer().SetFillStyle(FillStyle::HatchVertical);
    // Passing Current works as a query. The next call still hands back HatchVertical, which shows
    // that the code itself was not stored as the style.
    EXPECT_EQ(renderer().SetFillStyle(FillStyle::Current), FillStyle::HatchVertical);
    EXPECT_EQ(glIsEnabled(GL_POLYGON_STIPPLE), GL_TRUE);
    EXPECT_EQ(renderer().SetFillStyle(FillStyle::Solid), FillStyle::HatchVertical);
    EXPECT_EQ(renderer().SetFillStyle(FillStyle::Current), FillStyle::Solid);
    EXPECT_EQ(glIsEnabled(GL_POLYGON_STIPPLE), GL_FALSE);
}

TEST_F(OpenGL2DStateTest, LineStylesSwitchTheLineStipple)
{
    struct Case
    {
        int style;
        bool stippled;
        GLint repeat;
    };
    // The None style keeps the stipple enabled, like a dash. The repeat factor is compared only
    // for stippled styles, so the 0 given for Solid is never used.
    const Case cases[] = {
        {LineStyle::Dash, true, 3}, {LineStyle::Solid, false, 0}, {LineStyle::None, true, 3}};
    int previous = LineStyle::Solid;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(renderer().SetLineStyle(c.style), previous);
        EXPECT_EQ(glIsEnabled(GL_LINE_STIPPLE) == GL_TRUE, c.stippled);
        if (c.stippled)
        {
            GLint repeat = 0;
            glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &repeat);
            EXPECT_EQ(repeat, c.repeat);
        }
        previous = c.style;
    }
}

TEST_F(OpenGL2DStateTest, LineWidthsAreNeverBelowOnePixel)
{
    struct Case
    {
        int asked;
        int previous;
        float set;
    };
    // The width stored is the clamped one: after asking for 0 or -4, the next call hands back 1
    // and not the number asked for.
    const Case cases[] = {{3, 1, 3.0f}, {0, 3, 1.0f}, {-4, 1, 1.0f}, {2, 1, 2.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(renderer().SetLineWidth(c.asked), c.previous);
        GLfloat width = 0;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(width, c.set);
    }
}

TEST_F(OpenGL2DStateTest, LineWidthsInInchesGoByTheDevicesVerticalResolution)
{
    const int perInch = ::GetDeviceCaps(renderer().GetDC(), LOGPIXELSY);
    ASSERT_GT(perInch, 0);
    renderer().SetLineWidthInInches(0.125);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    // At 96 pixels per inch, for instance, an eighth of an inch is 12 pixels. The resolution is
    // read from the device, so the test holds at other settings too.
    EXPECT_EQ(width, static_cast<float>(RoundToPixel(0.125 * perInch)));
}

TEST_F(OpenGL2DStateTest, FontsByNameTakeFaceSizeAndWeightAndKeepTheRest)
{
    const int perInch = ::GetDeviceCaps(renderer().GetDC(), LOGPIXELSY);
    // Italic is set because SetFontByName has no argument for it; finding it again afterwards
    // shows that the other fields of the font survive.
    LOGFONTA italic{};
    std::strcpy(italic.lfFaceName, "Arial");
    italic.lfItalic = TRUE;
    italic.lfHeight = -20;
    LOGFONTA previous{};
    renderer().SetFont(previous, italic);
    EXPECT_STREQ(previous.lfFaceName, "System");

    LOGFONTA before{};
    LOGFONTA& returned = renderer().SetFontByName(before, "Courier New", 12, FW_BOLD);
    // The caller's own structure is filled with the old font and returned by reference, so it has
    // to outlive any use of the result.
    EXPECT_EQ(&returned, &before);
    EXPECT_STREQ(before.lfFaceName, "Arial");
    LOGFONTA now{};
    renderer().GetFont(now);
    EXPECT_STREQ(now.lfFaceName, "Courier New");
    // A negative height asks GDI for the character height without internal leading. 12 points at
    // 96 pixels per inch give 12 x 96 / 72 = 16, stored as -16.
    EXPECT_EQ(now.lfHeight, -::MulDiv(12, perInch, 72));
    EXPECT_EQ(now.lfWeight, FW_BOLD);
    EXPECT_EQ(now.lfItalic, TRUE);
    // The glyphs are asked for in points.
    EXPECT_EQ(renderer().GetFontRequest().face, CString("Courier New"));
    EXPECT_EQ(renderer().GetFontRequest().weight, FW_BOLD);
    EXPECT_EQ(renderer().GetFontRequest().pointSize, 12);
}

TEST_F(OpenGL2DStateTest, AFaceTooLongForTheFontLeavesItAsItIs)
{
    LOGFONTA ignored{};
    renderer().SetFontByName(ignored, "Arial", 10, FW_NORMAL);
    // LF_FACESIZE counts the terminating zero, so a name of exactly that many characters is the
    // shortest that does not fit.
    const std::string longFace(LF_FACESIZE, 'x');
    LOGFONTA previous{};
    renderer().SetFontByName(previous, longFace.c_str(), 30, FW_BOLD);
    EXPECT_STREQ(previous.lfFaceName, "Arial");
    LOGFONTA now{};
    renderer().GetFont(now);
    // The whole call is dropped, not just the name: size 30 and bold must not appear either. The
    // previous font is handed back all the same.
    EXPECT_EQ(std::memcmp(&now, &previous, sizeof now), 0);
    EXPECT_EQ(renderer().GetFontRequest().face, CString("Arial"));
}

// Angles go in and come back in degrees, while the font holds tenths: 45.5 becomes 455 and -90
// becomes -900. Escapement and orientation are set alike, so the characters turn with their line.
TEST_F(OpenGL2DStateTest, TheTextAngleTurnsTheFontInTenthsOfADegree)
{
    EXPECT_EQ(renderer().SetTextAngle(45.5), 0.0);
    LOGFONTA font{};
    renderer().GetFont(font);
    EXPECT_EQ(font.lfEscapement, 455);
    EXPECT_EQ(font.lfOrientation, 455);
    EXPECT_EQ(renderer().SetTextAngle(-90.0), 45.5);
    renderer().GetFont(font);
    EXPECT_EQ(font.lfEscapement, -900);
}

TEST_F(OpenGL2DStateTest, TheTextAlignmentIsKept)
{
    EXPECT_EQ(renderer().SetTextAlign(TA_BASELINE | TA_CENTER), 0u);
    EXPECT_EQ(renderer().SetTextAlign(TA_LEFT), static_cast<UINT>(TA_BASELINE | TA_CENTER));
}

TEST_F(OpenGL2DStateTest, EveryFrameStartsFromTheSameState)
{
    OpenGL2DRenderer& r = renderer();
    // Every value set here differs from the frame's starting value, so a field that BeginFrame
    // forgot to reset would show.
    r.SetPenColor(kOrange);
    r.SetFillColor(kOrange);
    r.SetTextColor(kOrange);
    r.SetBkColor(kOrange);
    r.SetBkMode(TRANSPARENT);
    r.SetLineStyle(LineStyle::Dot);
    r.SetFillStyle(FillStyle::HatchCross);
    r.SetLineWidth(5);
    r.SetTextAlign(TA_RIGHT);
    r.SetTextAngle(30);
    CMatrix shift;
    shift.SetIdentity();
    shift.At(3, 0) = 7;
    r.SetTransform(shift);
    // Depth testing is switched on behind the renderer's back, so the next frame can only clear it
    // by setting GL's state outright, not by trusting its own record.
    glEnable(GL_DEPTH_TEST);
    r.EndFrame({});

    r.BeginFrame({});
    EXPECT_EQ(r.SetPenColor(0), RGB(0, 0, 0));
    EXPECT_EQ(r.SetFillColor(0), RGB(0, 0, 0));
    EXPECT_EQ(r.SetTextColor(0), RGB(0, 0, 0));
    EXPECT_EQ(r.SetBkColor(0), RGB(255, 255, 255));
    EXPECT_EQ(r.GetBkMode(), OPAQUE);
    EXPECT_EQ(r.SetLineStyle(LineStyle::Solid), LineStyle::Solid);
    EXPECT_EQ(r.SetFillStyle(FillStyle::Solid), FillStyle::Solid);
    EXPECT_EQ(r.SetLineWidth(1), 1);
    EXPECT_EQ(r.SetTextAlign(0), 0u);
    LOGFONTA font{};
    r.GetFont(font);
    // The starting font is all zeros apart from its face name, so comparing the whole structure
    // also proves that height, weight, italic and angle are back to nothing.
    LOGFONTA system{};
    std::strcpy(system.lfFaceName, "System");
    EXPECT_EQ(std::memcmp(&font, &system, sizeof font), 0);
    GLdouble modelView[16] = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    // GL stores matrices by column, which puts the x translation at index 12; the shift of 7 would
    // show up here.
    EXPECT_EQ(modelView[12], 0.0);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_LINE_STIPPLE), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_POLYGON_STIPPLE), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
    if (r.IsMultisample())
        EXPECT_EQ(glIsEnabled(GL_MULTISAMPLE), GL_FALSE);
}

// Visibility is not worked out at all: a rectangle far outside the window, an empty one and one
// with its limits swapped all count as visible. Callers cannot rely on it to skip drawing.
TEST_F(OpenGL2DStateTest, TheViewAnswersForAnyRectangleAndNeverPrints)
{
    EXPECT_FALSE(renderer().IsPrinting());
    for (const CRegion2& rect :
         {Box(-100, 100, 0, 50), Box(1e9, 2e9, 1e9, 2e9), CRegion2{}, Box(5, -5, 5, -5)})
        EXPECT_TRUE(renderer().IsRectVisible(rect));
}

// The device transform maps world points to device pixels (y down from the
// viewport's top), as the GDI renderer's does.
TEST(OpenGL2DTransform, TheDeviceTransformMapsTheWorldWindowOntoTheViewport)
{
    gl2dtest::RequireDisplay();
    struct Case
    {
        const char* name;
        CRegion2 world;
        int width;
        int height;
    };
    const Case cases[] = {
        {"square", Box(0, 64, 0, 64), 64, 64},
        {"wide world, tall view", Box(-100, 100, 0, 50), 40, 80},
        {"negative world", Box(-30, -10, -8, -2), 50, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RendererFixture fixture(c.width, c.height, c.world);
        ASSERT_TRUE(fixture.IsReady());
        OpenGL2DRenderer& r = fixture.Renderer();
        const CRange& x = c.world.x;
        const CRange& y = c.world.y;
        // Two opposite corners fix scale and offset, with the top left going to (0, 0). The third
        // point lies off centre: in the wide case (50, 25) goes to 150 / 200 x 40 = 30 across and
        // 25 / 50 x 80 = 40 down.
        for (const CPoint2 p :
             {CPoint2(x.smallest, y.largest), CPoint2(x.largest, y.smallest),
              CPoint2((x.smallest + 3 * x.largest) / 4, (y.smallest + y.largest) / 2)})
        {
            const CMatrix& m = r.GetTransform();
            const double deviceX = p.x * m.At(0, 0) + p.y * m.At(1, 0) + m.At(3, 0);
            const double deviceY = p.x * m.At(0, 1) + p.y * m.At(1, 1) + m.At(3, 1);
            // GL keeps the projection in single precision.
            EXPECT_NEAR(deviceX, (p.x - x.smallest) / (x.largest - x.smallest) * c.width, 1e-4);
            EXPECT_NEAR(deviceY, (y.largest - p.y) / (y.largest - y.smallest) * c.height, 1e-4);
        }
        // Lengths are converted by the horizontal scale alone, which matters when the two axes
        // differ. In the wide case 10 pixels are 10 x 200 / 40 = 50 units.
        EXPECT_NEAR(r.DeviceToWorldLength(10), 10.0 * (x.largest - x.smallest) / c.width, 1e-9);
        EXPECT_EQ(r.GetWorldWindow(), c.world);
        EXPECT_EQ(r.GetViewportRect().right, c.width);
        EXPECT_EQ(r.GetViewportRect().bottom, c.height);
    }
}

TEST(OpenGL2DTransform, TheDeviceTransformFollowsTheStack)
{
    gl2dtest::RequireDisplay();
    RendererFixture fixture(64, 64, Box(0, 64, 0, 64));
    ASSERT_TRUE(fixture.IsReady());
    OpenGL2DRenderer& r = fixture.Renderer();
    // The matrix is fetched anew on each call, so the result reflects the stack as it stands at
    // that moment.
    auto deviceOf = [&](double x, double y)
    {
        const CMatrix& m = r.GetTransform();
        return CPoint2(x * m.At(0, 0) + y * m.At(1, 0) + m.At(3, 0),
                       x * m.At(0, 1) + y * m.At(1, 1) + m.At(3, 1));
    };
    CMatrix shift;
    shift.SetIdentity();
    shift.At(3, 0) = 8;
    shift.At(3, 1) = 4;

    EXPECT_EQ(deviceOf(0, 0), CPoint2(0, 64));
    r.PushMatrix();
    r.MultiplyTransform(shift, false);
    // The shift acts in world units before the mapping: (0, 0) moves to (8, 4), which is 64 - 4 =
    // 60 rows down.
    EXPECT_EQ(deviceOf(0, 0), CPoint2(8, 60));
    r.PushMatrix();
    r.MultiplyTransform(shift, true);
    // Two translations give the same sum in either order, so this step shows that shifts add up,
    // not what the flag does.
    EXPECT_EQ(deviceOf(0, 0), CPoint2(16, 56));
    r.PopMatrix();
    EXPECT_EQ(deviceOf(0, 0), CPoint2(8, 60));
    r.PopMatrix();
    EXPECT_EQ(deviceOf(0, 0), CPoint2(0, 64));
    r.SetTransform(shift);
    EXPECT_EQ(deviceOf(1, 1), CPoint2(9, 59));
    // A new world window starts the mapping over.
    r.SetWorldWindow(Box(0, 32, 0, 32));
    // At two pixels per unit the centre lands on (32, 32). Had the earlier shift survived, the
    // point would be (24, 20) and land on (48, 24).
    EXPECT_EQ(deviceOf(16, 16), CPoint2(32, 32));
}

TEST(OpenGL2DSetup, WithoutAWindowOrADeviceContextThereIsNothingToSetUp)
{
    OpenGL2DRenderer renderer;
    EXPECT_FALSE(renderer.SetupGraphics(nullptr, nullptr, false, false));
    EXPECT_EQ(renderer.GetContext(), nullptr);
}

// A memory DC given in place of a window: the renderer binds to the bitmap
// selected there, and its frames clear that bitmap. (Wine's software path
// for bitmaps garbles primitives drawn into 24-bit buffers, so only the
// clear is looked at.)
TEST(OpenGL2DSetup, AMemoryDeviceContextGetsTheFramesInItsBitmap)
{
    gl2dtest::RequireDisplay();
    // A row of 16 pixels at 3 bytes is 48 bytes, already a multiple of four, so the bitmap has no
    // padding and can be counted as one run of 16 x 48 bytes.
    const kst::testdoc::DibCanvas memory(
        16, 16, kst::testdoc::DibFormat{24, kst::testdoc::DibRows::BottomUp});
    ASSERT_TRUE(memory.DC());
    ASSERT_TRUE(memory.Bitmap());
    void* bits = memory.Bits();
    {
        // The inner scope destroys the renderer first and the drawing DC after it, both before the
        // canvas whose bitmap they use.
        CDC target = CDC::FromHandle(memory.DC());
        XCMemDC drawing(&target);
        OpenGL2DRenderer renderer;
        ASSERT_TRUE(renderer.SetupGraphics(nullptr, &drawing, true, true));
        EXPECT_TRUE(renderer.IsOffscreenTarget());
        renderer.SetViewport(0, 0, 16, 16);
        renderer.SetWorldWindow(Box(0, 16, 0, 16));
        renderer.BeginFrame({});
        // GL may still have the clear pending, so it is finished through the frame's end callback,
        // and GDI is flushed as well before the bytes are read directly.
        renderer.EndFrame([] { glFinish(); });
        ::GdiFlush();
        const auto* pixels = static_cast<const unsigned char*>(bits);
        // The bytes belong to the canvas itself, so white in all of them shows that the clear
        // reached the caller's bitmap and not some private buffer.
        EXPECT_EQ(std::count(pixels, pixels + 16 * 48, 0xFF), 16 * 48);
    }
}

} // namespace
