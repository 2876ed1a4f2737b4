// Text in the OpenGL 2D renderer. The glyph engine draws at the model-view
// origin, so a stand-in engine records where that origin lies, how it is
// turned and what GL state it draws in for every text; the renderer's job
// is to put it there.

#include "render/GLTextEngine.h"
#include "render2d/OpenGL2DRenderer.h"
#include "tests/render2d/GL2DTestSupport.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{

using gl2dtest::Box;
using gl2dtest::Pixels;
using gl2dtest::RendererFixture;
using gl2dtest::Rgb;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

struct DrawnText
{
    std::wstring text;
    bool hasBox = false;
    double boxWidth = 0;
    double boxHeight = 0;
    UINT format = 0;
    COLORREF background = 0;
    int backgroundMode = 0;
    // The model-view origin in world units and the model-view's turn.
    CPoint2 origin;
    double angle = 0;
    COLORREF color = 0;
    GLint polygonMode = 0;
    bool stippled = false;
    int pointSize = 0;
};

// Measures every character 3 wide and every text 5 high, in world units.
class FakeTextEngine : public IGLTextEngine
{
public:
    static constexpr double kCharWidth = 3;
    static constexpr double kHeight = 5;

    std::vector<DrawnText> drawn;
    std::vector<UINT> measuredFormats;

    void MeasureText(OpenGLRendererBase&, std::string_view text, double* size, XGLGlyphSet&,
                     UINT flags) override
    {
        Measure(text.size(), size, flags);
    }
    void MeasureText(OpenGLRendererBase&, std::wstring_view text, double* size, XGLGlyphSet&,
                     UINT flags) override
    {
        Measure(text.size(), size, flags);
    }
    void DrawText(OpenGLRendererBase& renderer, std::string_view text, const double* rectangle,
                  UINT flags, const COLORREF* background, int backgroundMode, XGLGlyphSet&) override
    {
        Record(renderer, std::wstring(text.begin(), text.end()), rectangle, flags, background,
               backgroundMode);
    }
    void DrawText(OpenGLRendererBase& renderer, std::wstring_view text, const double* rectangle,
                  UINT flags, const COLORREF* background, int backgroundMode, XGLGlyphSet&) override
    {
        Record(renderer, std::wstring(text), rectangle, flags, background, backgroundMode);
    }

private:
    void Measure(std::size_t length, double* size, UINT flags)
    {
        measuredFormats.push_back(flags);
        size[0] = kCharWidth * static_cast<double>(length);
        size[1] = kHeight;
    }

    void Record(OpenGLRendererBase& renderer, std::wstring text, const double* rectangle,
                UINT flags, const COLORREF* background, int backgroundMode)
    {
        DrawnText d;
        d.text = std::move(text);
        d.hasBox = rectangle != nullptr;
        if (rectangle)
        {
            d.boxWidth = rectangle[0];
            d.boxHeight = rectangle[1];
        }
        d.format = flags;
        d.background = background ? *background : 0xFFFFFFFFu;
        d.backgroundMode = backgroundMode;
        GLdouble m[16] = {};
        glGetDoublev(GL_MODELVIEW_MATRIX, m);
        d.origin = CPoint2(m[12], m[13]);
        d.angle = std::atan2(m[1], m[0]) * 180.0 / std::numbers::pi;
        GLfloat color[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, color);
        d.color = RGB(std::lround(color[0] * 255), std::lround(color[1] * 255),
                      std::lround(color[2] * 255));
        GLint modes[2] = {};
        glGetIntegerv(GL_POLYGON_MODE, modes);
        d.polygonMode = modes[0];
        d.stippled = glIsEnabled(GL_POLYGON_STIPPLE) == GL_TRUE;
        d.pointSize = renderer.GetFontRequest().pointSize;
        drawn.push_back(d);
    }
};

// GL keeps the model-view in single precision.
void ExpectPoint(const CPoint2& expected, const CPoint2& actual)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5);
    EXPECT_NEAR(actual.y, expected.y, 1e-5);
}

class OpenGL2DTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gl2dtest::RequireDisplay();
        ASSERT_TRUE(fixture.IsReady());
        renderer().SetTextEngine(engine);
        renderer().BeginFrame({});
    }
    void TearDown() override
    {
        if (fixture.IsReady())
            renderer().EndFrame({});
    }

    OpenGL2DRenderer& renderer() { return fixture.Renderer(); }

    // 64 x 64 pixels over world 0..64 both ways.
    RendererFixture fixture{64, 64, Box(0, 64, 0, 64)};
    std::shared_ptr<FakeTextEngine> engine = std::make_shared<FakeTextEngine>();
};

TEST_F(OpenGL2DTextTest, MeasuredTextSpansRightAndDownFromTheOrigin)
{
    CRegion2 extent;
    renderer().MeasureText("Plan", extent, DT_CENTER);
    EXPECT_EQ(extent, Box(0, 12, -5, 0));
    EXPECT_EQ(renderer().MeasureText(L"Wall", DT_LEFT), Box(0, 12, -5, 0));
    EXPECT_EQ(renderer().MeasureText(CString("Ab"), 0), Box(0, 6, -5, 0));
    EXPECT_EQ(renderer().MeasureText(CStringW(L"Abc"), 0), Box(0, 9, -5, 0));
    EXPECT_EQ(engine->measuredFormats.front(), static_cast<UINT>(DT_CENTER));
}

TEST_F(OpenGL2DTextTest, EmptyTextsMeasureNothingAndDrawNothing)
{
    const CRegion2 before = Box(1, 2, 3, 4);
    CRegion2 extent = before;
    EXPECT_EQ(&renderer().MeasureText("", extent, 0), &extent);
    EXPECT_EQ(extent, before);
    renderer().MeasureText(static_cast<const char*>(nullptr), extent, 0);
    EXPECT_EQ(extent, before);
    EXPECT_EQ(renderer().MeasureText(CStringW(), 0), Box(0, 0, 0, 0));

    CPoint2 anchor(10, 10);
    const CRect box = renderer().DrawLabelBox(L"", anchor, false);
    EXPECT_EQ(box, CRect(0, 0, 0, 0));
    EXPECT_EQ(anchor, CPoint2(10, 10));
    renderer().DrawRotatedText("", CPoint2(1, 1), 0.0, 0);
    renderer().DrawTextInRect(CString(), Box(0, 10, 0, 10), 0, OPAQUE);
    renderer().DrawScaledText(L"", Box(0, 10, 0, 10), 2.0, 0.0);
    renderer().DrawCenteredText("", CPoint2(5, 5), 0, kRed);
    renderer().DrawOutlinedText("", CPoint2(5, 5), 2);
    EXPECT_TRUE(engine->drawn.empty());
    EXPECT_TRUE(engine->measuredFormats.empty());
}

TEST_F(OpenGL2DTextTest, RotatedTextIsDrawnAtItsPositionTurnedByItsAngle)
{
    renderer().SetTextColor(kRed);
    renderer().SetPenColor(kBlue);
    renderer().SetFillStyle(FillStyle::HatchCross);
    struct Case
    {
        UINT alignment;
        double angle;
    };
    for (const Case& c : {Case{TA_LEFT | TA_TOP, 0.0}, Case{TA_CENTER | TA_BOTTOM, 30.0},
                          Case{TA_BASELINE, 0.0}, Case{TA_BASELINE | TA_RIGHT, 90.0}})
    {
        SCOPED_TRACE(testing::Message() << c.alignment << " at " << c.angle);
        engine->drawn.clear();
        renderer().DrawRotatedText("Door", CPoint2(20, 30), c.angle, c.alignment);
        ASSERT_EQ(engine->drawn.size(), 1u);
        const DrawnText& d = engine->drawn.front();
        double offset = 0;
        const UINT format = renderer().TextAlignToDrawTextFlags(c.alignment, offset);
        EXPECT_EQ(d.format, format);
        EXPECT_FALSE(d.hasBox);
        const double turn = c.angle * std::numbers::pi / 180.0;
        // The baseline offset moves the text along its own up direction.
        ExpectPoint(CPoint2(20 - offset * std::sin(turn), 30 + offset * std::cos(turn)), d.origin);
        EXPECT_NEAR(d.angle, c.angle, 1e-5);
        EXPECT_EQ(d.color, kRed);
        EXPECT_EQ(d.polygonMode, GL_FILL);
        EXPECT_FALSE(d.stippled);
    }
    EXPECT_EQ(renderer().SetFillStyle(FillStyle::Current), FillStyle::HatchCross);
    EXPECT_EQ(renderer().GetTransformDepth(), 1);
}

TEST_F(OpenGL2DTextTest, TextInARectangleStartsAtItsTopLeftCorner)
{
    renderer().SetBkColor(kGreen);
    renderer().DrawTextInRect(CStringW(L"Kitchen"), Box(10, 50, 20, 28), DT_CENTER | DT_VCENTER,
                              TRANSPARENT);
    ASSERT_EQ(engine->drawn.size(), 1u);
    const DrawnText& d = engine->drawn.front();
    EXPECT_EQ(d.text, L"Kitchen");
    ExpectPoint(CPoint2(10, 28), d.origin);
    EXPECT_TRUE(d.hasBox);
    EXPECT_DOUBLE_EQ(d.boxWidth, 40);
    EXPECT_DOUBLE_EQ(d.boxHeight, 8);
    EXPECT_EQ(d.format, static_cast<UINT>(DT_CENTER | DT_VCENTER));
    EXPECT_EQ(d.backgroundMode, TRANSPARENT);
    EXPECT_EQ(d.background, kGreen);
}

TEST_F(OpenGL2DTextTest, OutlinedTextDrawsAHaloInTheBackgroundColourThenTheText)
{
    renderer().SetTextColor(kRed);
    renderer().SetBkColor(kGreen);
    renderer().SetTextAngle(30.7);
    renderer().DrawOutlinedText(L"Hall", CPoint2(32, 32), 1);
    const double pixel = renderer().DeviceToWorldLength(1);
    ASSERT_EQ(engine->drawn.size(), 4u);
    double offset = 0;
    const UINT format = renderer().TextAlignToDrawTextFlags(TA_BOTTOM | TA_CENTER, offset);
    const CPoint2 halo[] = {{-1, -1}, {-1, 0}, {0, -1}};
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        const DrawnText& d = engine->drawn[k];
        const CPoint2 shift = k < 3 ? halo[k] : CPoint2(0, 0);
        const double turn = 30.0 * std::numbers::pi / 180.0;
        ExpectPoint(CPoint2(32 + shift.x * pixel - offset * std::sin(turn),
                            32 + shift.y * pixel + offset * std::cos(turn)),
                    d.origin);
        // Whole degrees, as the font holds the angle.
        EXPECT_NEAR(d.angle, 30.0, 1e-5);
        EXPECT_EQ(d.format, format);
        EXPECT_EQ(d.backgroundMode, TRANSPARENT);
        EXPECT_EQ(d.color, k < 3 ? kGreen : kRed);
    }
    EXPECT_EQ(renderer().GetBkMode(), OPAQUE);
    EXPECT_EQ(renderer().SetTextColor(0), kRed);
    EXPECT_EQ(renderer().GetTransformDepth(), 1);
}

TEST_F(OpenGL2DTextTest, OutlinedTextWithoutAHaloIsDrawnOnce)
{
    renderer().DrawOutlinedText("Hall", CPoint2(32, 32), 0);
    EXPECT_EQ(engine->drawn.size(), 1u);
}

TEST_F(OpenGL2DTextTest, ScaledTextTakesItsWorldHeightAtTheCurrentZoom)
{
    const int perInch = ::GetDeviceCaps(renderer().GetDC(), LOGPIXELSY);
    ASSERT_EQ(perInch, 96) << "the expected sizes assume 96 pixels per inch";
    LOGFONTA before{};
    renderer().SetFontByName(before, "Arial", 10, FW_NORMAL);
    // 6 world units at one pixel per unit: 6 pixels, a font of 6 points at
    // this resolution; the rectangle's top-left corner is the origin.
    renderer().DrawScaledText("Bath", Box(8, 40, 10, 18), 6.0, 0.0);
    renderer().SetWorldWindow(Box(0, 32, 0, 32));
    renderer().DrawScaledText("Bath", Box(8, 40, 10, 18), 6.0, 0.0);
    ASSERT_EQ(engine->drawn.size(), 2u);
    EXPECT_EQ(engine->drawn[0].pointSize, 6);
    EXPECT_EQ(engine->drawn[1].pointSize, 12);
    double offset = 0;
    const UINT format = renderer().TextAlignToDrawTextFlags(0, offset);
    ExpectPoint(CPoint2(8, 18 + offset), engine->drawn[0].origin);
    EXPECT_EQ(engine->drawn[0].format, format);
    EXPECT_DOUBLE_EQ(engine->drawn[0].boxWidth, 32);
    EXPECT_DOUBLE_EQ(engine->drawn[0].boxHeight, 8);
    // The font is the caller's again afterwards.
    EXPECT_EQ(renderer().GetFontRequest().pointSize, 10);
    LOGFONTA after{};
    renderer().GetFont(after);
    EXPECT_EQ(after.lfHeight, -::MulDiv(10, perInch, 72));
}

TEST_F(OpenGL2DTextTest, ScaledTextTurnsAboutTheRectanglesCentre)
{
    renderer().DrawScaledText("Bath", Box(8, 40, 10, 18), 6.0, 90.0);
    ASSERT_EQ(engine->drawn.size(), 1u);
    double offset = 0;
    static_cast<void>(renderer().TextAlignToDrawTextFlags(0, offset));
    // From the centre (24, 14), (-16, 4 + offset) turned a quarter.
    ExpectPoint(CPoint2(24 - 4 - offset, 14 - 16), engine->drawn[0].origin);
    EXPECT_NEAR(engine->drawn[0].angle, 90.0, 1e-5);
}

TEST_F(OpenGL2DTextTest, EveryStringTypeReachesTheEngineAlike)
{
    renderer().DrawRotatedText("Room", CPoint2(1, 1), 0.0, 0);
    renderer().DrawRotatedText(CString("Room"), CPoint2(1, 1), 0.0, 0);
    renderer().DrawRotatedText(L"Room", CPoint2(1, 1), 0.0, 0);
    renderer().DrawRotatedText(CStringW(L"Room"), CPoint2(1, 1), 0.0, 0);
    ASSERT_EQ(engine->drawn.size(), 4u);
    for (const DrawnText& d : engine->drawn)
        EXPECT_EQ(d.text, L"Room");
}

TEST(OpenGL2DTextPixels, CentredTextSitsOnATranslucentBox)
{
    gl2dtest::RequireDisplay();
    RendererFixture fixture(64, 64, Box(0, 64, 0, 64));
    ASSERT_TRUE(fixture.IsReady());
    auto engine = std::make_shared<FakeTextEngine>();
    fixture.Renderer().SetTextEngine(engine);
    const Pixels pixels =
        fixture.Draw([](OpenGL2DRenderer& r)
                     { r.DrawCenteredText("Stair", CPoint2(32, 32), DT_CENTER, RGB(0, 0, 255)); });
    // 15 x 5 around (32, 32); blue at 0.6 over white.
    const unsigned mixed = pixels.At(32, 32);
    EXPECT_NEAR(static_cast<int>(mixed >> 16), 102, 2);
    EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), 102, 2);
    EXPECT_EQ(mixed & 0xFF, 0xFFu);
    EXPECT_EQ(pixels.At(23, 32), 0xFFFFFFu);
    EXPECT_EQ(pixels.At(40, 32), 0xFFFFFFu);
    EXPECT_EQ(pixels.At(32, 28), 0xFFFFFFu);
    EXPECT_EQ(pixels.At(32, 35), 0xFFFFFFu);
    ASSERT_EQ(engine->drawn.size(), 1u);
    ExpectPoint(CPoint2(24.5, 34.5), engine->drawn[0].origin);
    EXPECT_EQ(engine->drawn[0].backgroundMode, TRANSPARENT);
    EXPECT_DOUBLE_EQ(engine->drawn[0].boxWidth, 15);
}

TEST(OpenGL2DTextPixels, ALabelBoxStaysInsideTheViewUnlessKeptInPlace)
{
    gl2dtest::RequireDisplay();
    RendererFixture fixture(64, 64, Box(0, 64, 0, 64));
    ASSERT_TRUE(fixture.IsReady());
    // Only a window on screen has a clip box to keep labels inside.
    fixture.Show();
    auto engine = std::make_shared<FakeTextEngine>();
    fixture.Renderer().SetTextEngine(engine);
    struct Case
    {
        bool keep;
        int mode;
        CPoint2 anchorAfter;
        CRect box;
        bool framed;
    };
    // "Entrance" measures 24 x 5; anchored at (4, 32) its box would stick
    // out 8 units on the left.
    const Case cases[] = {
        {false, OPAQUE, CPoint2(12, 32), CRect(0, 29, 24, 34), true},
        {true, OPAQUE, CPoint2(4, 32), CRect(-8, 29, 16, 34), true},
        {false, TRANSPARENT, CPoint2(12, 32), CRect(0, 29, 24, 34), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "keep " << c.keep << " mode " << c.mode);
        engine->drawn.clear();
        CPoint2 anchor(4, 32);
        CRect box;
        const Pixels pixels = fixture.Draw(
            [&](OpenGL2DRenderer& r)
            {
                ASSERT_EQ(r.GetVisibleWorld(), Box(0, 64, 0, 64));
                r.SetPenColor(kRed);
                r.SetBkMode(c.mode);
                box = r.DrawLabelBox("Entrance", anchor, c.keep);
            });
        ExpectPoint(c.anchorAfter, anchor);
        EXPECT_EQ(box, c.box);
        EXPECT_EQ(pixels.Count(Rgb(kRed)) > 0, c.framed);
        ASSERT_EQ(engine->drawn.size(), 1u);
        const DrawnText& d = engine->drawn[0];
        EXPECT_EQ(d.format, 0x945u);
        EXPECT_EQ(d.backgroundMode, c.mode);
        ExpectPoint(CPoint2(c.anchorAfter.x - 12, 34.5), d.origin);
        EXPECT_DOUBLE_EQ(d.boxWidth, 24);
        EXPECT_DOUBLE_EQ(d.boxHeight, 5);
        EXPECT_EQ(engine->measuredFormats.back(), 0x845u);
    }
}

// With the renderer's own glyph engine: a text lands inside its rectangle
// in the text colour.
TEST(OpenGL2DTextPixels, RealGlyphsLandInsideTheirRectangle)
{
    gl2dtest::RequireDisplay();
    RendererFixture fixture(128, 64, Box(0, 128, 0, 64));
    ASSERT_TRUE(fixture.IsReady());
    const Pixels pixels = fixture.Draw(
        [](OpenGL2DRenderer& r)
        {
            LOGFONTA previous{};
            r.SetFontByName(previous, "Arial", 14, FW_BOLD);
            r.SetTextColor(kRed);
            r.DrawTextInRect("Plan", Box(16, 112, 16, 48), DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                             TRANSPARENT);
        });
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 128; ++x)
        {
            const unsigned rgb = pixels.At(x, y);
            // Red, or red smoothed into the white around it.
            const bool reddish = rgb != gl2dtest::kWhite && (rgb >> 16) == 0xFF;
            const bool inBox = x >= 16 && x < 112 && y >= 16 && y < 48;
            (inBox ? inside : outside) += reddish;
        }
    }
    EXPECT_GT(inside, 30);
    EXPECT_EQ(outside, 0);
}

} // namespace
