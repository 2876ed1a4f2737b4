// Lines and solid rectangles that the OpenGL 2D renderer gathers and draws
// later from vertex arrays: the pixels must be those of drawing each one at
// once with GL's immediate calls (glBegin lines, glRectd), whatever colours,
// widths, styles, clips and transforms come between them, and GL's current
// colour afterwards the one the immediate calls would have left.

#include "render2d/OpenGL2DRenderer.h"
#include "tests/render2d/GL2DTestSupport.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <functional>

namespace
{

using gl2dtest::Box;
using gl2dtest::kWhite;
using gl2dtest::Pixels;
using gl2dtest::RendererFixture;
using gl2dtest::Rgb;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kPlan = RGB(0x90, 0x60, 0x30);

using OpenGL2DBatchTest = gl2dtest::UnitPixelTest;

// How the scene's lines and solid rectangles are drawn: through the
// renderer, or at once with GL's immediate calls in the colour the renderer
// makes current (the other steps go through the renderer either way).
class Painter
{
public:
    Painter(OpenGL2DRenderer& renderer, bool immediate) : m_r(renderer), m_immediate(immediate) {}

    void Line(COLORREF pen, const CPoint2& a, const CPoint2& b)
    {
        m_r.SetPenColor(pen);
        if (!m_immediate)
        {
            m_r.DrawLine(a, b);
            return;
        }
        glBegin(GL_LINES);
        glVertex2d(a.x, a.y);
        glVertex2d(b.x, b.y);
        glEnd();
    }

    // corner is the top-left world corner, as FillRect takes it.
    void SolidRect(COLORREF fill, const CPoint2& corner, const CPoint2& opposite)
    {
        m_r.SetFillColor(fill);
        if (!m_immediate)
        {
            m_r.FillRect(corner, opposite, FillStyle::Solid);
            return;
        }
        // Solid whatever fill style is current.
        const int previous = m_r.SetFillStyle(FillStyle::Solid);
        glRectd(corner.x, opposite.y, opposite.x, corner.y);
        m_r.SetFillStyle(previous);
    }

private:
    OpenGL2DRenderer& m_r;
    bool m_immediate;
};

void DrawScene(OpenGL2DRenderer& r, bool immediate)
{
    Painter paint(r, immediate);
    // A run of one colour, lines and rectangles mixed, as a plan's bucket.
    for (int i = 0; i < 6; ++i)
    {
        paint.Line(kPlan, CPoint2(2, 2.5 + i), CPoint2(40, 2.5 + i));
        paint.SolidRect(kPlan, CPoint2(44 + 3 * i, 8), CPoint2(46 + 3 * i, 2));
    }
    // Colours change in the middle: each must cover what came before it.
    paint.SolidRect(kRed, CPoint2(2, 30), CPoint2(20, 12));
    paint.SolidRect(kBlue, CPoint2(10, 26), CPoint2(30, 14));
    paint.Line(kGreen, CPoint2(0, 20.5), CPoint2(64, 20.5));
    paint.SolidRect(kRed, CPoint2(25, 22), CPoint2(28, 18));
    // Pen and fill of different colours in turns.
    r.SetPenColor(kGreen);
    r.SetFillColor(kBlue);
    paint.Line(kGreen, CPoint2(34, 16.5), CPoint2(62, 16.5));
    paint.SolidRect(kBlue, CPoint2(36, 18), CPoint2(40, 12));
    paint.Line(kGreen, CPoint2(34, 14.5), CPoint2(62, 14.5));
    // A wider line, then a dashed one.
    r.SetLineWidth(3);
    paint.Line(kRed, CPoint2(2, 35), CPoint2(62, 35));
    r.SetLineWidth(1);
    r.SetLineStyle(2);
    paint.Line(kBlue, CPoint2(2, 38.5), CPoint2(62, 38.5));
    r.SetLineStyle(0);
    paint.Line(kBlue, CPoint2(2, 39.5), CPoint2(62, 39.5));
    // A hatch is the current fill style: solid rectangles stay solid, a
    // rectangle in the current style is hatched and outlined.
    r.SetFillStyle(3);
    paint.SolidRect(kGreen, CPoint2(2, 50), CPoint2(12, 42));
    r.SetPenColor(kRed);
    r.SetFillColor(kBlue);
    r.FillRect(CPoint2(14, 50), CPoint2(26, 42), FillStyle::Current);
    paint.SolidRect(kGreen, CPoint2(20, 48), CPoint2(30, 44));
    r.SetFillStyle(FillStyle::Solid);
    // A line drawn before a clip is set is not clipped; one after it is.
    paint.Line(kRed, CPoint2(0, 54.5), CPoint2(64, 54.5));
    (void)r.SetClipRect(Box(0, 32, 0, 64));
    paint.Line(kRed, CPoint2(0, 56.5), CPoint2(64, 56.5));
    r.ResetClip();
    // Likewise a transform.
    paint.Line(kBlue, CPoint2(34, 44.5), CPoint2(62, 44.5));
    r.PushMatrix();
    r.MultiplyTransform(CMatrix::Translation(0, 3), false);
    paint.Line(kBlue, CPoint2(34, 44.5), CPoint2(62, 44.5));
    r.PopMatrix();
    // A polygon between runs.
    paint.Line(kGreen, CPoint2(40, 60.5), CPoint2(62, 60.5));
    const CPoint2 square[] = {{44, 58}, {50, 58}, {50, 63}, {44, 63}};
    r.SetPenColor(kBlue);
    r.SetFillColor(kRed);
    r.DrawPolygon(square, 4, true, FillStyle::Solid);
    paint.Line(kGreen, CPoint2(40, 61.5), CPoint2(62, 61.5));
}

TEST_F(OpenGL2DBatchTest, MixedRunsLeaveThePixelsOfImmediateDrawing)
{
    const Pixels batched = fixture.Draw([](OpenGL2DRenderer& r) { DrawScene(r, false); });
    const Pixels immediate = fixture.Draw([](OpenGL2DRenderer& r) { DrawScene(r, true); });
    int differing = 0;
    for (int y = 0; y < batched.Height(); ++y)
        for (int x = 0; x < batched.Width(); ++x)
        {
            if (batched.At(x, y) != immediate.At(x, y))
            {
                if (++differing <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << std::hex
                                  << batched.At(x, y) << " against " << immediate.At(x, y);
            }
        }
    EXPECT_EQ(differing, 0);

    // The scene itself, so that two empty pictures cannot agree.
    EXPECT_EQ(At(batched, 30, 4.5), Rgb(kPlan));
    EXPECT_EQ(At(batched, 45, 5), Rgb(kPlan));
    EXPECT_EQ(At(batched, 5, 15), Rgb(kRed));
    EXPECT_EQ(At(batched, 15, 15), Rgb(kBlue));
    EXPECT_EQ(At(batched, 15, 20.5), Rgb(kGreen));
    EXPECT_EQ(At(batched, 26.5, 21.5), Rgb(kRed));
    EXPECT_EQ(At(batched, 38, 16.5), Rgb(kBlue));
    EXPECT_EQ(At(batched, 38, 14.5), Rgb(kGreen));
    EXPECT_EQ(At(batched, 30, 34.5), Rgb(kRed));
    EXPECT_EQ(At(batched, 30, 35.5), Rgb(kRed));
    EXPECT_EQ(At(batched, 7, 46), Rgb(kGreen));
    EXPECT_EQ(At(batched, 50, 54.5), Rgb(kRed));
    EXPECT_EQ(At(batched, 50, 56.5), kWhite);
    EXPECT_EQ(At(batched, 10, 56.5), Rgb(kRed));
    EXPECT_EQ(At(batched, 50, 47.5), Rgb(kBlue));
    EXPECT_EQ(At(batched, 47, 61.5), Rgb(kGreen));
    EXPECT_EQ(At(batched, 47, 59.5), Rgb(kRed));
}

TEST_F(OpenGL2DBatchTest, TrianglesAfterALineTakeThePenUnlessAColourWasSetSince)
{
    const CPoint2 triangle[] = {{8, 8}, {56, 8}, {32, 56}};
    const Pixels afterLine = fixture.Draw(
        [&](OpenGL2DRenderer& r)
        {
            r.SetFillColor(kGreen);
            r.SetPenColor(kBlue);
            r.SetFillColor(kGreen);
            r.DrawLine(CPoint2(0, 60.5), CPoint2(64, 60.5));
            r.DrawTriangles(triangle, 1, FillStyle::Solid);
        });
    EXPECT_EQ(At(afterLine, 32, 24), Rgb(kBlue));
    EXPECT_EQ(At(afterLine, 10, 60.5), Rgb(kBlue));

    const Pixels colourSince = fixture.Draw(
        [&](OpenGL2DRenderer& r)
        {
            r.SetPenColor(kBlue);
            r.DrawLine(CPoint2(0, 60.5), CPoint2(64, 60.5));
            r.SetFillColor(kGreen);
            r.DrawTriangles(triangle, 1, FillStyle::Solid);
        });
    EXPECT_EQ(At(colourSince, 32, 24), Rgb(kGreen));
    EXPECT_EQ(At(colourSince, 10, 60.5), Rgb(kBlue));

    const Pixels afterRect = fixture.Draw(
        [&](OpenGL2DRenderer& r)
        {
            r.SetFillColor(kRed);
            r.FillRect(CPoint2(0, 64), CPoint2(4, 60), FillStyle::Solid);
            r.SetPenColor(kBlue);
            r.DrawTriangles(triangle, 1, FillStyle::Hollow);
            r.SetFillColor(kGreen);
            r.FillRect(CPoint2(60, 64), CPoint2(64, 60), FillStyle::Solid);
            r.DrawTriangles(triangle, 1, FillStyle::Solid);
        });
    EXPECT_EQ(At(afterRect, 2, 62), Rgb(kRed));
    EXPECT_EQ(At(afterRect, 62, 62), Rgb(kGreen));
    EXPECT_EQ(At(afterRect, 32, 24), Rgb(kGreen));
}

TEST_F(OpenGL2DBatchTest, TheColourMadeCurrentBeforeTheRunIsBackAfterIt)
{
    GLfloat current[4] = {};
    (void)fixture.Draw(
        [&](OpenGL2DRenderer& r)
        {
            r.SetFillColor(kRed);
            r.SetPenColor(kBlue);
            r.DrawLine(CPoint2(0, 10.5), CPoint2(64, 10.5));
            r.SetTextColor(kGreen);
            // Any state change that draws the run first.
            r.PushMatrix();
            r.PopMatrix();
            glGetFloatv(GL_CURRENT_COLOR, current);
        });
    EXPECT_FLOAT_EQ(current[0], 0.0f);
    EXPECT_FLOAT_EQ(current[1], 1.0f);
    EXPECT_FLOAT_EQ(current[2], 0.0f);
    EXPECT_FLOAT_EQ(current[3], 1.0f);
}

TEST(OpenGL2DBatch, ARunLongerThanOneBatchIsDrawnWhole)
{
    gl2dtest::RequireDisplay();
    constexpr int kSide = 256;
    RendererFixture fixture(kSide, kSide, Box(0, kSide, 0, kSide));
    ASSERT_TRUE(fixture.IsReady());
    const Pixels pixels = fixture.Draw(
        [&](OpenGL2DRenderer& r)
        {
            r.SetFillColor(kRed);
            r.SetPenColor(kRed);
            // One rectangle a pixel: four times the vertices one batch holds.
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    r.FillRect(CPoint2(x, y + 1), CPoint2(x + 1, y), FillStyle::Solid);
            // Lines over every other row, the last ones after the last
            // rectangle.
            r.SetPenColor(kBlue);
            for (int y = 0; y < kSide; y += 2)
                r.DrawLine(CPoint2(-1, y + 0.5), CPoint2(kSide + 1, y + 0.5));
        });
    EXPECT_EQ(pixels.Count(Rgb(kBlue)), kSide * kSide / 2);
    EXPECT_EQ(pixels.Count(Rgb(kRed)), kSide * kSide / 2);
    EXPECT_EQ(pixels.At(kSide - 1, 0), Rgb(kRed));
    EXPECT_EQ(pixels.At(kSide - 1, kSide - 1), Rgb(kBlue));
}

} // namespace
