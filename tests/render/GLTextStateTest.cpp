/*
 * Checks the text side of the renderer base: which glyph set and GDI font a request yields, how
 * the text entry points pass their arguments to the engine, and the arithmetic of text height,
 * alignment, projection and lengths. The fixture binds a test renderer to a window and gives it an
 * engine that records instead of drawing, so a test calls the renderer and then reads back what
 * arrived. The geometry tests set viewport and matrices themselves and compare with values worked
 * out by hand, so they depend on the context that SetUp leaves current.
 */
#include "render/OpenGLRendererBase.h"

#include "render/GLGlyphSet.h"
#include "render/GLProjection.h"
#include "render/GLTextAlign.h"
#include "render/GLTextEngine.h"
#include "render/GLTextState.h"
#include "tests/render/GLTestSupport.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Records every call of the text entry points, with the context that was
// current when it came, and reports a fixed size.
class RecordingTextEngine : public IGLTextEngine
{
public:
    // The pointers are kept as they came and are compared by address; they are valid no longer
    // than the caller's own objects.
    struct Call
    {
        bool drawing = false;
        std::wstring text;
        UINT flags = 0;
        XGLGlyphSet* glyphs = nullptr;
        HGLRC context = nullptr;
        const double* rectangle = nullptr;
        const COLORREF* background = nullptr;
        int backgroundMode = 0;
    };

    // Narrow text is widened before it is recorded, so that one wide literal can be compared with
    // what either form of the call delivered.
    void MeasureText(OpenGLRendererBase&, std::string_view text, double* size, XGLGlyphSet& glyphs,
                     UINT flags) override
    {
        Record(false, std::wstring(text.begin(), text.end()), flags, glyphs);
        // An arbitrary but recognisable size: finding 12.5 and 3.0 in the caller's array proves
        // that the engine's answer came through unchanged.
        size[0] = 12.5;
        size[1] = 3.0;
    }
    void MeasureText(OpenGLRendererBase&, std::wstring_view text, double* size, XGLGlyphSet& glyphs,
                     UINT flags) override
    {
        Record(false, std::wstring(text), flags, glyphs);
        size[0] = 12.5;
        size[1] = 3.0;
    }
    void DrawText(OpenGLRendererBase&, std::string_view text, const double* rectangle, UINT flags,
                  const COLORREF* background, int backgroundMode, XGLGlyphSet& glyphs) override
    {
        Record(true, std::wstring(text.begin(), text.end()), flags, glyphs);
        // The entry Record has just added is the last one, so the arguments that only drawing has
        // are filled in afterwards.
        calls.back().rectangle = rectangle;
        calls.back().background = background;
        calls.back().backgroundMode = backgroundMode;
    }
    void DrawText(OpenGLRendererBase&, std::wstring_view text, const double* rectangle, UINT flags,
                  const COLORREF* background, int backgroundMode, XGLGlyphSet& glyphs) override
    {
        Record(true, std::wstring(text), flags, glyphs);
        calls.back().rectangle = rectangle;
        calls.back().background = background;
        calls.back().backgroundMode = backgroundMode;
    }

    std::vector<Call> calls;

private:
    void Record(bool drawing, std::wstring text, UINT flags, XGLGlyphSet& glyphs)
    {
        Call call;
        call.drawing = drawing;
        call.text = std::move(text);
        call.flags = flags;
        call.glyphs = &glyphs;
        // Taken during the call, because the context may have changed by the time a test looks at
        // the record.
        call.context = ::wglGetCurrentContext();
        calls.push_back(call);
    }
};

// The GDI font selected into a device context.
LOGFONTA SelectedFont(HDC dc)
{
    LOGFONTA font{};
    ::GetObjectA(::GetCurrentObject(dc, OBJ_FONT), sizeof font, &font);
    return font;
}

// Binds a renderer to a window and shares the recording engine with it, so that the tests can read
// the calls after the renderer has taken the engine.
class GLTextStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::RequireDisplay();
        ASSERT_TRUE(renderer.SetupPixelFormat(window.Window(), window.DC(), false, false, 0));
        engine = std::make_shared<RecordingTextEngine>();
        renderer.SetTextEngine(engine);
    }

    // World units of half a pixel: a 64-pixel viewport showing 32 units.
    static void HalfPixelUnits()
    {
        // 64 pixels over 32 units make 2 pixels a unit, so a length in pixels is halved to get
        // world units. The matrix mode is left at GL_MODELVIEW.
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 32.0, 0.0, 32.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    kst::testdoc::GLTestWindow window;
    gltest::TestRenderer renderer;
    std::shared_ptr<RecordingTextEngine> engine;
};

// The glyph set depends on face, without regard to case, and weight; the point size affects just
// the GDI font selected into the window's DC. A glyph set must therefore survive a change of size
// and be found again after other fonts were used.
TEST_F(GLTextStateTest, GlyphSetsAreKeptPerFaceAndWeight)
{
    // The heights expected below hold at 96 dots per inch only, so another resolution stops the
    // test here.
    ASSERT_EQ(::GetDeviceCaps(window.DC(), LOGPIXELSY), 96);

    renderer.SetFont("Arial", 400, 10);
    XGLGlyphSet* arial = renderer.GetGlyphSet();
    ASSERT_NE(arial, nullptr);
    const HGDIOBJ tenPoint = ::GetCurrentObject(window.DC(), OBJ_FONT);
    const LOGFONTA font = SelectedFont(window.DC());
    // The height is -(points * 96 / 72): 10 points give 13.33, rounded to 13, and 11 points give
    // 14.67, rounded to 15. A negative lfHeight asks for the character height without the internal
    // leading.
    EXPECT_EQ(font.lfHeight, -13) << "10 points at 96 dots per inch, rounded";
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_STREQ(font.lfFaceName, "Arial");
    EXPECT_EQ(font.lfCharSet, ANSI_CHARSET);
    EXPECT_EQ(font.lfOutPrecision, OUT_TT_PRECIS);
    EXPECT_EQ(font.lfQuality, ANTIALIASED_QUALITY);
    EXPECT_FALSE(font.lfItalic || font.lfUnderline || font.lfStrikeOut);
    TEXTMETRICA metrics{};
    ASSERT_TRUE(::GetTextMetricsA(window.DC(), &metrics));
    EXPECT_EQ(arial->GetTextMetrics().tmHeight, metrics.tmHeight);
    EXPECT_EQ(arial->GetTextMetrics().tmDescent, metrics.tmDescent);

    // The same request in other letters changes nothing.
    renderer.SetFont("arial", 400, 10);
    EXPECT_EQ(renderer.GetGlyphSet(), arial);
    // The same handle shows that no new font was made and selected.
    EXPECT_EQ(::GetCurrentObject(window.DC(), OBJ_FONT), tenPoint);
    // The request keeps the spelling of the first call, since the second one counted as no change.
    EXPECT_EQ(renderer.GetFontRequest().face, "Arial");

    // Another size makes a new GDI font but finds the same glyphs.
    renderer.SetFont("Arial", 400, 11);
    EXPECT_EQ(renderer.GetGlyphSet(), arial);
    EXPECT_EQ(SelectedFont(window.DC()).lfHeight, -15);
    EXPECT_EQ(renderer.GetFontRequest().pointSize, 11);

    renderer.SetFont("Arial", 700, 11);
    XGLGlyphSet* bold = renderer.GetGlyphSet();
    EXPECT_NE(bold, arial);
    EXPECT_EQ(SelectedFont(window.DC()).lfWeight, 700);
    renderer.SetFont("Times New Roman", 400, 11);
    EXPECT_NE(renderer.GetGlyphSet(), arial);
    // Back to the first face in a third spelling and size, after bold and another face: the set
    // made first must still be there.
    renderer.SetFont("ARIAL", 400, 12);
    EXPECT_EQ(renderer.GetGlyphSet(), arial);
}

// Zero height and weight go to GDI as they are, and its font mapper picks the defaults. The
// LOGFONT therefore still holds zeros while the metrics describe the real font, with normal weight
// and a height above zero.
TEST_F(GLTextStateTest, ZeroWeightAndSizeAreTheGdiDefaults)
{
    renderer.SetFont("Arial", 0, 0);
    ASSERT_NE(renderer.GetGlyphSet(), nullptr);
    const LOGFONTA font = SelectedFont(window.DC());
    EXPECT_EQ(font.lfHeight, 0);
    EXPECT_EQ(font.lfWeight, 0);
    EXPECT_EQ(renderer.GetGlyphSet()->GetTextMetrics().tmWeight, FW_NORMAL);
    EXPECT_GT(renderer.GetGlyphSet()->GetTextMetrics().tmHeight, 0);
}

// SetFont is not called here, so there is no glyph set. Measuring must then give zero height,
// drawing must do nothing, and neither may reach the engine.
TEST_F(GLTextStateTest, WithoutAFaceThereIsNoText)
{
    HalfPixelUnits();
    EXPECT_EQ(renderer.GetGlyphSet(), nullptr);
    EXPECT_EQ(renderer.GetTextHeight(), 0.0);
    // Both start values differ from zero, so that it shows which of them the call overwrites.
    double size[2] = {50.0, 7.0};
    renderer.DrawTextInRectA("text", size, 0);
    EXPECT_EQ(size[0], 50.0) << "the width asked for stays";
    EXPECT_EQ(size[1], 0.0);
    const double box[2] = {10.0, 10.0};
    renderer.DrawTextAtA("text", box, 0, nullptr, 1);
    renderer.DrawTextAtStrW(CStringW(L"text"), box, 0, nullptr, 1);
    EXPECT_TRUE(engine->calls.empty());
}

// Runs the eight entry points, four that measure and four that draw, in narrow, wide and string
// class forms. They have to deliver the same text, flags and glyph set to the engine, whichever
// form was called.
TEST_F(GLTextStateTest, EntryPointsMakeTheContextCurrentAndCallTheEngine)
{
    renderer.SetFont("Arial", 400, 10);
    XGLGlyphSet* glyphs = renderer.GetGlyphSet();
    ASSERT_NE(glyphs, nullptr);
    const double box[2] = {20.0, 5.0};
    const COLORREF background = RGB(1, 2, 3);

    struct Case
    {
        const char* what;
        bool drawing;
        // One signature serves both kinds of call: measuring ignores the box and background,
        // drawing ignores the size. The lambdas capture nothing, so they convert to plain function
        // pointers.
        void (*call)(OpenGLRendererBase&, double*, const double*, const COLORREF*);
    };
    const Case cases[] = {
        {"DrawTextInRectA", false,
         [](OpenGLRendererBase& r, double* s, const double*, const COLORREF*)
         { r.DrawTextInRectA("Ab c", s, 0x10); }},
        {"DrawTextInRectW", false,
         [](OpenGLRendererBase& r, double* s, const double*, const COLORREF*)
         { r.DrawTextInRectW(L"Ab c", s, 0x10); }},
        {"DrawTextInRectStr", false,
         [](OpenGLRendererBase& r, double* s, const double*, const COLORREF*)
         { r.DrawTextInRectStr(CString("Ab c"), s, 0x10); }},
        {"DrawTextInRectStrW", false,
         [](OpenGLRendererBase& r, double* s, const double*, const COLORREF*)
         { r.DrawTextInRectStrW(CStringW(L"Ab c"), s, 0x10); }},
        {"DrawTextAtA", true,
         [](OpenGLRendererBase& r, double*, const double* b, const COLORREF* c)
         { r.DrawTextAtA("Ab c", b, 0x10, c, 2); }},
        {"DrawTextAtW", true,
         [](OpenGLRendererBase& r, double*, const double* b, const COLORREF* c)
         { r.DrawTextAtW(L"Ab c", b, 0x10, c, 2); }},
        {"DrawTextAtStr", true,
         [](OpenGLRendererBase& r, double*, const double* b, const COLORREF* c)
         { r.DrawTextAtStr(CString("Ab c"), b, 0x10, c, 2); }},
        {"DrawTextAtStrW", true,
         [](OpenGLRendererBase& r, double*, const double* b, const COLORREF* c)
         { r.DrawTextAtStrW(CStringW(L"Ab c"), b, 0x10, c, 2); }},
    };
    for (const Case& c : cases)
    {
        // Emptied for each case, so that the count below belongs to this call alone.
        engine->calls.clear();
        ::wglMakeCurrent(nullptr, nullptr);
        double size[2] = {100.0, 0.0};
        c.call(renderer, size, box, &background);

        // Must be fatal, as front() on an empty list is undefined.
        ASSERT_EQ(engine->calls.size(), 1u) << c.what;
        const RecordingTextEngine::Call& call = engine->calls.front();
        EXPECT_EQ(call.drawing, c.drawing) << c.what;
        EXPECT_EQ(call.text, L"Ab c") << c.what;
        EXPECT_EQ(call.flags, 0x10u) << c.what;
        EXPECT_EQ(call.glyphs, glyphs) << c.what;
        // No context was current before the call, so the renderer must have made its own current
        // before it reached the engine.
        EXPECT_EQ(call.context, renderer.GetContext()) << c.what;
        if (c.drawing)
        {
            // Compares addresses: the caller's box and background are passed on, not copies of
            // them.
            EXPECT_EQ(call.rectangle, box) << c.what;
            EXPECT_EQ(call.background, &background) << c.what;
            EXPECT_EQ(call.backgroundMode, 2) << c.what;
        }
        else
        {
            EXPECT_EQ(size[0], 12.5) << c.what;
            EXPECT_EQ(size[1], 3.0) << c.what;
        }
    }
}

TEST_F(GLTextStateTest, TextHeightIsTheFontHeightInWorldUnits)
{
    renderer.SetFont("Arial", 400, 10);
    const LONG pixels = renderer.GetGlyphSet()->GetTextMetrics().tmHeight;
    ASSERT_GT(pixels, 0);
    HalfPixelUnits();
    // The font's pixel height halved, because HalfPixelUnits shows 2 pixels a unit; a height of 16
    // pixels would give 8.0.
    EXPECT_DOUBLE_EQ(renderer.GetTextHeight(), pixels / 2.0);
}

// Translates SetTextAlign values into DrawText flags, adding DT_RIGHT (2), DT_CENTER (1) or
// DT_BOTTOM (8) to a base: bottom with right is 0x2850 + 8 + 2 = 0x285A. With TA_RTLREADING the
// right alignment is dropped, and TA_UPDATECP changes nothing.
TEST_F(GLTextStateTest, TextAlignmentBecomesDrawTextFlags)
{
    renderer.SetFont("Arial", 400, 10);
    const LONG descent = renderer.GetGlyphSet()->GetTextMetrics().tmDescent;
    ASSERT_GT(descent, 0);
    HalfPixelUnits();

    struct Case
    {
        // TA_CENTER (6) contains the bit of TA_RIGHT (2), and TA_BASELINE (24) that of TA_BOTTOM
        // (8), so these values have to be compared as fields and not bit by bit.
        UINT align;
        UINT flags;
        bool baseline;
    };
    // E = 0x2850 (edit control, no prefix, expand tabs, word break); B =
    // 0x868 (no prefix, expand tabs, single line, bottom).
    const Case cases[] = {
        {TA_LEFT, 0x2850, false},
        {TA_RIGHT, 0x2852, false},
        {TA_CENTER, 0x2851, false},
        {TA_BOTTOM, 0x2858, false},
        {TA_BOTTOM | TA_RIGHT, 0x285A, false},
        {TA_BOTTOM | TA_CENTER, 0x2859, false},
        {TA_BASELINE, 0x868, true},
        {TA_BASELINE | TA_RIGHT, 0x86A, true},
        {TA_BASELINE | TA_CENTER, 0x869, true},
        {TA_UPDATECP, 0x2850, false},
        {TA_RTLREADING | TA_RIGHT, 0x2850, false},
    };
    for (const Case& c : cases)
    {
        // A start value no case expects, so an offset left unwritten would be noticed.
        double offset = 99.0;
        EXPECT_EQ(renderer.TextAlignToDrawTextFlags(c.align, offset), c.flags) << c.align;
        // Baseline text is set at the bottom and moved down by the descent, in world units: a
        // descent of 3 pixels gives -1.5. The other alignments need no shift and get 0.
        EXPECT_DOUBLE_EQ(offset, c.baseline ? -descent / 2.0 : 0.0) << c.align;
    }
}

// Projections through known matrices, worked out by hand.
TEST_F(GLTextStateTest, ProjectionRoundTrips)
{
    // A frustum 2 wide at the near plane 1, far plane 3, in a 100 x 100
    // viewport: (0.5, 0.25, -2) lies at a quarter and an eighth of the half
    // width from the centre, and half way in depth: window (62.5, 56.25,
    // 0.75).
    glViewport(0, 0, 100, 100);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With near 1 and far 3, eye depth -2 gives clip z 1 over w 2, which is 0.5 and becomes 0.75
    // in the window's range of 0 to 1.
    glFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 3.0);
    glMatrixMode(GL_MODELVIEW);
    struct Case
    {
        // Moves the world along z. In the second case world z -1 moves to eye z -2, so both cases
        // share one window position and differ only if the modelview matrix is ignored.
        double translateZ;
        double world[3];
    };
    const Case cases[] = {{0.0, {0.5, 0.25, -2.0}}, {-1.0, {0.5, 0.25, -1.0}}};
    for (const Case& c : cases)
    {
        glLoadIdentity();
        glTranslated(0.0, 0.0, c.translateZ);
        double x = c.world[0], y = c.world[1], z = c.world[2];
        GLProjectPoint(x, y, z);
        EXPECT_NEAR(x, 62.5, 1e-9);
        EXPECT_NEAR(y, 56.25, 1e-9);
        EXPECT_NEAR(z, 0.75, 1e-9);
        // Starts from the projected values, as both functions work in place, and must lead back to
        // the world point.
        GLUnprojectPoint(x, y, z);
        EXPECT_NEAR(x, c.world[0], 1e-9);
        EXPECT_NEAR(y, c.world[1], 1e-9);
        EXPECT_NEAR(z, c.world[2], 1e-9);
    }
}

TEST_F(GLTextStateTest, LengthsConvertBetweenWorldAndPixels)
{
    // 20 x 10 units over 200 x 100 pixels: 10 pixels a unit.
    glViewport(0, 0, 200, 100);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10.0, 10.0, -5.0, 5.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Scales x by 3 and y by 2: only y counts. (The driver keeps its
    // matrices in single precision.)
    const double scaled[16] = {3, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    double length = 1.0;
    WorldToPixels(length);
    EXPECT_NEAR(length, 10.0, 1e-5);
    length = 1.0;
    // 1 unit times the y scale 2 times 10 pixels is 20; had the x scale been used, the result
    // would be 30.
    WorldToPixels(length, scaled);
    EXPECT_NEAR(length, 20.0, 1e-5);
    length = 10.0;
    PixelsToWorld(length);
    EXPECT_NEAR(length, 1.0, 1e-5);
    length = 10.0;
    // The way back divides: 10 pixels / (10 * 2) is 0.5 units.
    PixelsToWorld(length, scaled);
    EXPECT_NEAR(length, 0.5, 1e-5);
}

// The alignment functions translate the modelview matrix, and the test reads the shift from it.
// Horizontally the box leaves 10 - 4 = 6 units free: none of it is used at the left, half at the
// centre, all at the right. Without a box the origin itself is the reference, so centred text
// moves by -2 and right-aligned text by -4.
TEST_F(GLTextStateTest, AlignmentMovesTheOrigin)
{
    glMatrixMode(GL_MODELVIEW);
    const double box[2] = {10.0, 4.0};
    struct Case
    {
        const char* what;
        // Width and height of the box, or null for text placed at a point.
        const double* rectangle;
        UINT flags;
        double x;
        double y;
    };
    // Text 4 wide and 1.5 high.
    const Case cases[] = {
        {"left, top", box, DT_LEFT | DT_TOP, 0.0, -1.0},
        {"centre", box, DT_CENTER, 3.0, -1.0},
        {"right", box, DT_RIGHT, 6.0, -1.0},
        {"centre before right", box, DT_CENTER | DT_RIGHT, 3.0, -1.0},
        {"bottom", box, DT_BOTTOM, 0.0, -1.0 + 1.5 - 4.0},
        {"vertical centre", box, DT_VCENTER, 0.0, -1.0 + 0.75 - 2.0},
        {"bottom before vertical centre", box, DT_BOTTOM | DT_VCENTER, 0.0, -3.5},
        {"no box, centre and bottom", nullptr, DT_CENTER | DT_BOTTOM, -2.0, -1.0 + 1.5},
        {"no box, right and vertical centre", nullptr, DT_RIGHT | DT_VCENTER, -4.0, -0.25},
    };
    for (const Case& c : cases)
    {
        XGLTextState state;
        state.rectangle = c.rectangle;
        state.size[0] = 4.0;
        state.size[1] = 1.5;
        state.flags = c.flags;

        // Form 0 takes the width from state.size, form 1 gets it as an argument; with the same 4.0
        // they must agree.
        for (int form = 0; form < 2; ++form)
        {
            // The functions add to the current matrix, so the shift of the previous round has to
            // be cleared first.
            glLoadIdentity();
            if (form == 0)
                AlignTextHorizontally(state);
            else
                AlignTextHorizontally(4.0, state);
            AlignTextVertically(state);
            double matrix[16] = {};
            glGetDoublev(GL_MODELVIEW_MATRIX, matrix);
            // GL stores matrices by column, which puts the x and y translation at elements 12 and
            // 13. The expected shifts are exact in single precision, so no wider tolerance is
            // needed.
            EXPECT_DOUBLE_EQ(matrix[12], c.x) << c.what << ", form " << form;
            EXPECT_DOUBLE_EQ(matrix[13], c.y) << c.what << ", form " << form;
        }
    }
}

} // namespace
