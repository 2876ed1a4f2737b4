// Primitives of the OpenGL 2D renderer, drawn for real into a window's back
// buffer. Every expected pixel comes from the fixture's own world-to-device
// mapping (the world window stretched over the viewport, max y at the top),
// not from the renderer.

#include "render2d/OpenGL2DRenderer.h"
#include "tests/render2d/GL2DTestSupport.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace
{

using gl2dtest::Box;
using gl2dtest::kWhite;
using gl2dtest::Pixels;
using gl2dtest::RendererFixture;
using gl2dtest::Rgb;

// Draws with the renderer through callbacks passed to the fixture, which hands back the resulting
// pixels to be counted or sampled. Filled shapes use whole world coordinates so that their edges
// fall between pixels, while lines often sit on .5 so that they run through pixel centres; this is
// what makes exact counts possible. Tables of cases repeat one drawing under several styles or
// inputs, and the trace names the case that failed. Round shapes are also captured as feedback
// vertices, because pixels cannot tell how many segments a curve was built from.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

using Drawing = std::function<void(OpenGL2DRenderer&)>;

using OpenGL2DPrimitivesTest = gl2dtest::UnitPixelTest;

// Pen red, fill blue: the two passes of a shape tell apart.
void RedPenBlueFill(OpenGL2DRenderer& r)
{
    // The fill is set last, so blue is GL's current colour when a shape starts. Red pixels
    // therefore show that the shape switched to the pen by itself.
    r.SetPenColor(kRed);
    r.SetFillColor(kBlue);
}

// Each case fixes a different scale or origin, so a mapping that only works at one unit per pixel
// from zero fails. In the third case 128 units share 64 columns and 32 units share 64 rows: 40
// units across give 20 pixels and 8 units up give 16. The opposite corners also come in different
// orders, and the rectangle must not depend on that.
TEST(OpenGL2DMapping, RectanglesLandOnThePixelsTheWorldWindowMapsThemTo)
{
    gl2dtest::RequireDisplay();
    struct Case
    {
        const char* name;
        CRegion2 world;
        CPoint2 corner;
        CPoint2 opposite;
        int expectedPixels;
    };
    const Case cases[] = {
        {"one unit per pixel", Box(0, 64, 0, 64), {10, 30}, {20, 10}, 10 * 20},
        {"centred on the origin", Box(-32, 32, -32, 32), {-8, -8}, {8, 8}, 16 * 16},
        {"two units per pixel across, half a unit down",
         Box(100, 228, 0, 32),
         {120, 4},
         {160, 12},
         20 * 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RendererFixture fixture(64, 64, c.world);
        ASSERT_TRUE(fixture.IsReady());
        const Pixels pixels = fixture.Draw(
            [&](OpenGL2DRenderer& r)
            {
                r.SetFillColor(kBlue);
                r.FillRect(c.corner, c.opposite, FillStyle::Solid);
            });
        EXPECT_EQ(pixels.Count(Rgb(kBlue)), c.expectedPixels);
        // Device y runs down, so the top left pixel comes from the smallest x and the largest y.
        // For the first case a is (10, 34) and b is (20, 54), where b is one past the last pixel
        // in both directions.
        const POINT a =
            fixture.PixelOf(std::min(c.corner.x, c.opposite.x), std::max(c.corner.y, c.opposite.y));
        const POINT b =
            fixture.PixelOf(std::max(c.corner.x, c.opposite.x), std::min(c.corner.y, c.opposite.y));
        // The first and last pixel inside, the ones beyond outside.
        EXPECT_EQ(pixels.At(a.x, a.y), Rgb(kBlue));
        EXPECT_EQ(pixels.At(b.x - 1, b.y - 1), Rgb(kBlue));
        // Together with the exact count, these neighbours pin the position: a rectangle of the
        // right size shifted by one pixel would colour one of them or miss a corner.
        EXPECT_EQ(pixels.At(a.x - 1, a.y), kWhite);
        EXPECT_EQ(pixels.At(b.x, b.y - 1), kWhite);
        EXPECT_EQ(pixels.At(a.x, a.y - 1), kWhite);
    }
}

// World y 40.5 is the centre of device row 23 (64 - 40.5 = 23.5), so rounding cannot push the line
// into a neighbouring row. The second check demands that no red pixel lies outside that row.
TEST_F(OpenGL2DPrimitivesTest, ALineRunsAlongItsRowInThePen)
{
    const Pixels pixels = fixture.Draw(
        [](OpenGL2DRenderer& r)
        {
            RedPenBlueFill(r);
            r.DrawLine(CPoint2(4, 40.5), CPoint2(60, 40.5));
        });
    const int row = fixture.PixelOf(0, 40.5).y;
    // GL's line rule may leave out an end pixel, hence one pixel of slack around 60 - 4 = 56.
    EXPECT_NEAR(pixels.CountInRow(row, Rgb(kRed)), 56, 1);
    EXPECT_EQ(pixels.Count(Rgb(kRed)), pixels.CountInRow(row, Rgb(kRed)));
}

// Each outline lists probe points that must be filled and others that must stay white. The concave
// and crossing outlines are the telling ones, since filling them as a plain triangle fan would
// also colour the notch of the U or the open parts of the bow tie.
TEST_F(OpenGL2DPrimitivesTest, PolygonsFillByTheEvenOddRuleAndLeaveTheStencilClear)
{
    struct Case
    {
        const char* name;
        std::vector<CPoint2> outline;
        std::vector<CPoint2> filled;
        std::vector<CPoint2> empty;
    };
    std::vector<CPoint2> star;
    for (int k = 0; k < 5; ++k)
    {
        // Steps of 144 degrees visit every second corner of a regular pentagon, starting at the
        // top corner (32, 60). Five such steps make 720 degrees, two full turns, which is why the
        // middle is wound twice.
        const double angle = (90.0 + 144.0 * k) * std::numbers::pi / 180.0;
        star.emplace_back(32.0 + 28.0 * std::cos(angle), 32.0 + 28.0 * std::sin(angle));
    }
    const Case cases[] = {
        {"convex triangle", {{8, 8}, {56, 8}, {32, 56}}, {{32, 24}}, {{8.5, 50}, {56, 50}}},
        {"concave U",
         {{8, 8}, {56, 8}, {56, 56}, {40, 56}, {40, 24}, {24, 24}, {24, 56}, {8, 56}},
         {{16, 40}, {48, 40}, {32, 16}},
         {{32, 40}, {32, 52}}},
        {"self-intersecting bow tie",
         {{8, 8}, {56, 56}, {56, 8}, {8, 56}},
         {{14, 32}, {50, 32}},
         {{32, 14}, {32, 50}}},
        // The inner pentagon is covered twice: even, so left open.
        {"pentagram", star, {{32, 54}, {10, 40}}, {{32, 32}, {30, 34}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Pixels pixels = fixture.Draw(
            [&](OpenGL2DRenderer& r)
            {
                RedPenBlueFill(r);
                r.DrawPolygon(c.outline.data(), static_cast<int>(c.outline.size()), true,
                              FillStyle::Solid);
            });
        for (const CPoint2& p : c.filled)
            EXPECT_EQ(At(pixels, p.x, p.y), Rgb(kBlue)) << p.x << ", " << p.y;
        for (const CPoint2& p : c.empty)
            EXPECT_EQ(At(pixels, p.x, p.y), kWhite) << p.x << ", " << p.y;
        EXPECT_GT(pixels.Count(Rgb(kRed)), 0) << "outline";
        // The stencil has to be zero everywhere after each polygon. Left-over bits would take part
        // in the even-odd count of the next polygon that covers the same pixels.
        const std::vector<unsigned char>& stencil = fixture.LastStencil();
        EXPECT_EQ(std::count(stencil.begin(), stencil.end(), 0), static_cast<long>(stencil.size()));
    }
}

TEST_F(OpenGL2DPrimitivesTest, TheOutlineIsDrawnInThePenOverTheFill)
{
    // The corners lie on pixel centres, so the left edge covers just column 10. Its neighbours on
    // both sides tell the rest: column 11 must show the fill and column 9 the background.
    const CPoint2 square[] = {{10.5, 10.5}, {50.5, 10.5}, {50.5, 50.5}, {10.5, 50.5}};
    const Pixels pixels = fixture.Draw(
        [&](OpenGL2DRenderer& r)
        {
            RedPenBlueFill(r);
            r.DrawPolygon(square, 4, true, FillStyle::Solid);
        });
    // This pixel lies on the boundary of the fill. It is red only if the outline is drawn after
    // the fill, or the fill keeps off it.
    EXPECT_EQ(At(pixels, 10.5, 30.5), Rgb(kRed));
    EXPECT_EQ(At(pixels, 11.5, 30.5), Rgb(kBlue));
    EXPECT_EQ(At(pixels, 9.5, 30.5), kWhite);
    EXPECT_EQ(At(pixels, 30.5, 50.5), Rgb(kRed));
}

TEST_F(OpenGL2DPrimitivesTest, AHollowPolygonIsClosedOnlyWhenAskedFor)
{
    // Three points make two given edges, along the bottom and up the right side. The closing edge
    // would run from (50.5, 50.5) back to (10.5, 10.5), straight through the probe at (30.5,
    // 30.5).
    const CPoint2 corner[] = {{10.5, 10.5}, {50.5, 10.5}, {50.5, 50.5}};
    for (const bool closed : {false, true})
    {
        SCOPED_TRACE(closed);
        const Pixels pixels = fixture.Draw(
            [&](OpenGL2DRenderer& r)
            {
                RedPenBlueFill(r);
                r.DrawPolygon(corner, 3, closed, FillStyle::Hollow);
            });
        EXPECT_EQ(At(pixels, 30.5, 10.5), Rgb(kRed));
        EXPECT_EQ(At(pixels, 50.5, 30.5), Rgb(kRed));
        EXPECT_EQ(At(pixels, 30.5, 30.5), closed ? Rgb(kRed) : kWhite) << "closing edge";
        // The fill colour is set but a hollow polygon must not use it, whether closed or not.
        EXPECT_EQ(pixels.Count(Rgb(kBlue)), 0);
    }
}

// Within an 8 x 8 aligned block each hatch covers its share of the pixels,
// in the fill colour; the gaps show the background colour unless the
// background mode is transparent.
TEST_F(OpenGL2DPrimitivesTest, HatchesLeaveGapsInTheirPattern)
{
    struct Case
    {
        int style;
        // Fill pixels in a 40 x 40 block.
        int covered;
    };
    // A 40 x 40 block holds 25 tiles of 8 x 8. One line or diagonal per tile gives 8 pixels, so 25
    // x 8 = 200. The upright cross shares one pixel where its lines meet, 8 + 8 - 1 = 15, giving
    // 375; two diagonals in an even-sized tile share none, 16 per tile, giving 400.
    const Case cases[] = {
        {FillStyle::HatchHorizontal, 5 * 40},   {FillStyle::HatchVertical, 5 * 40},
        {FillStyle::HatchForwardDiagonal, 200}, {FillStyle::HatchBackwardDiagonal, 200},
        {FillStyle::HatchCross, 375},           {FillStyle::HatchDiagonalCross, 400},
    };
    for (const Case& c : cases)
    {
        for (const int mode : {TRANSPARENT, OPAQUE})
        {
            SCOPED_TRACE(testing::Message() << "style " << c.style << " mode " << mode);
            const Pixels pixels = fixture.Draw(
                [&](OpenGL2DRenderer& r)
                {
                    r.SetPenColor(kBlue);
                    r.SetFillColor(kBlue);
                    r.SetBkColor(kGreen);
                    r.SetBkMode(mode);
                    // The rectangle covers device pixels 4 to 60 both ways, so the block from 16
                    // to 56 measured below lies well inside it and no edge disturbs the counts.
                    r.FillRect(CPoint2(4, 60), CPoint2(60, 4), c.style);
                });
            int fill = 0;
            int gap = 0;
            // In transparent mode the gaps keep the white the frame was cleared to; in opaque mode
            // they take the background colour set above.
            const unsigned gapColour = mode == TRANSPARENT ? kWhite : Rgb(kGreen);
            for (int y = 16; y < 56; ++y)
            {
                for (int x = 16; x < 56; ++x)
                {
                    fill += pixels.At(x, y) == Rgb(kBlue);
                    gap += pixels.At(x, y) == gapColour;
                }
            }
            EXPECT_EQ(fill, c.covered);
            // Fill and gap together must account for all 1600 pixels, so a pixel of some third
            // colour, such as a blended one, makes the test fail.
            EXPECT_EQ(gap, 40 * 40 - c.covered);
        }
    }
}

// The coverage counts of the previous test are the same for horizontal and vertical lines, and for
// both diagonals. This one tells them apart by stepping from each hatch pixel in the direction of
// its line and expecting another hatch pixel there.
TEST_F(OpenGL2DPrimitivesTest, HatchLinesRunTheirOwnWay)
{
    struct Case
    {
        int style;
        int dx;
        int dy;
    };
    // Device steps (y down) along which a hatch pixel is followed by another.
    const Case cases[] = {{FillStyle::HatchHorizontal, 1, 0},
                          {FillStyle::HatchVertical, 0, 1},
                          {FillStyle::HatchForwardDiagonal, 1, 1},
                          {FillStyle::HatchBackwardDiagonal, 1, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        const Pixels pixels = fixture.Draw(
            [&](OpenGL2DRenderer& r)
            {
                r.SetFillColor(kBlue);
                r.SetBkMode(TRANSPARENT);
                r.FillRect(CPoint2(4, 60), CPoint2(60, 4), c.style);
            });
        int hatch = 0;
        int followed = 0;
        // The scan stops at 48 and starts at 16, so the neighbour one step away, at most column or
        // row 48 and at least row 15, is still inside the filled rectangle.
        for (int y = 16; y < 48; ++y)
        {
            for (int x = 16; x < 48; ++x)
            {
                if (pixels.At(x, y) != Rgb(kBlue))
                    continue;
                ++hatch;
                followed += pixels.At(x + c.dx, y + c.dy) == Rgb(kBlue);
            }
        }
        // Without a hatch pixel the equality below would hold as 0 == 0, so an empty drawing has
        // to be ruled out first.
        EXPECT_GT(hatch, 0);
        EXPECT_EQ(followed, hatch);
    }
}

TEST_F(OpenGL2DPrimitivesTest, LineStylesBreakTheLine)
{
    struct Case
    {
        int style;
        int minimum;
        int maximum;
    };
    // A 48-pixel line: solid covers it all, dashes and dots about half,
    // "none" nothing.
    const Case cases[] = {{LineStyle::Solid, 48, 48},
                          {LineStyle::Dash, 18, 30},
                          {LineStyle::Dot, 18, 30},
                          {LineStyle::DashDot, 24, 42},
                          {LineStyle::None, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        const Pixels pixels = fixture.Draw(
            [&](OpenGL2DRenderer& r)
            {
                r.SetPenColor(kRed);
                r.SetLineStyle(c.style);
                r.DrawLine(CPoint2(8, 32.5), CPoint2(56, 32.5));
            });
        const int drawn = pixels.CountInRow(fixture.PixelOf(0, 32.5).y, Rgb(kRed));
        EXPECT_GE(drawn, c.minimum);
        EXPECT_LE(drawn, c.maximum);
    }
}

// One square is drawn twice with the same coordinates, first under a shift of (20, 10) and then
// after the pop. The blue one lands on 20..24 by 10..14 and the green one back on 0..4 by 0..4, 4
// x 4 = 16 pixels each.
TEST_F(OpenGL2DPrimitivesTest, TheTransformStackMovesDrawingAndComesBack)
{
    CMatrix shift;
    shift.SetIdentity();
    // Row 3 of the matrix holds the translation: points are treated as row vectors multiplied from
    // the left.
    shift.At(3, 0) = 20;
    shift.At(3, 1) = 10;
    const Pixels pixels = fixture.Draw(
        [&](OpenGL2DRenderer& r)
        {
            r.SetFillColor(kBlue);
            r.PushMatrix();
            r.MultiplyTransform(shift, false);
            r.FillRect(CPoint2(0, 0), CPoint2(4, 4), FillStyle::Solid);
            r.PopMatrix();
            r.SetFillColor(kGreen);
            r.FillRect(CPoint2(0, 0), CPoint2(4, 4), FillStyle::Solid);
            // Depth counts the base level, so a balanced push and pop ends at 1, not 0.
            EXPECT_EQ(r.GetTransformDepth(), 1);
        });
    EXPECT_EQ(At(pixels, 22, 12), Rgb(kBlue));
    EXPECT_EQ(At(pixels, 2, 2), Rgb(kGreen));
    EXPECT_EQ(pixels.Count(Rgb(kBlue)), 16);
    EXPECT_EQ(pixels.Count(Rgb(kGreen)), 16);
}

// With false as the second argument, the matrix multiplied in last is the first to act on a point,
// so the calls read from the outermost placement inwards. Applied the other way round, the origin
// would go to (32, 32), turn to (-32, 32) and shift to (-12, 32), outside the window.
TEST_F(OpenGL2DPrimitivesTest, AMultipliedMatrixActsBeforeTheCurrentOne)
{
    CMatrix turn;
    turn.SetRotationZ(90);
    CMatrix shift;
    shift.SetIdentity();
    shift.At(3, 0) = 20;
    const Pixels pixels = fixture.Draw(
        [&](OpenGL2DRenderer& r)
        {
            r.SetFillColor(kBlue);
            CMatrix centre;
            centre.SetIdentity();
            centre.At(3, 0) = 32;
            centre.At(3, 1) = 32;
            r.SetTransform(centre);
            r.MultiplyTransform(turn, false);
            r.MultiplyTransform(shift, false);
            // (20, 0) turned a quarter about (32, 32): (32, 52).
            r.FillRect(CPoint2(-1, -1), CPoint2(1, 1), FillStyle::Solid);
        });
    EXPECT_EQ(At(pixels, 32, 52), Rgb(kBlue));
    // A quarter turn maps the 2 x 2 square onto whole pixels again, so its area stays exactly 4.
    EXPECT_EQ(pixels.Count(Rgb(kBlue)), 4);
}

// Surplus pops have to be ignored by the renderer before they reach GL, since popping GL's last
// matrix raises a stack underflow error. The 8 x 8 fill shows that the base transform is still in
// use.
TEST_F(OpenGL2DPrimitivesTest, PoppingTheBaseLevelKeepsIt)
{
    const Pixels pixels = fixture.Draw(
        [](OpenGL2DRenderer& r)
        {
            r.PopMatrix();
            r.PopMatrix();
            EXPECT_EQ(r.GetTransformDepth(), 1);
            r.SetFillColor(kBlue);
            r.FillRect(CPoint2(0, 0), CPoint2(8, 8), FillStyle::Solid);
        });
    EXPECT_EQ(pixels.Count(Rgb(kBlue)), 64);
    GLint depth = 0;
    // GL is asked directly, so the renderer's own depth and GL's stack are shown to agree.
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenGL2DPrimitivesTest, APlacedPolygonTurnsAboutItsOriginThenMoves)
{
    const CPoint2 local[] = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    // The single-precision variant takes its points as a flat run of x and y, yet the count passed
    // is still 4 points, not 8 numbers.
    const float localF[] = {1, 1, 3, 1, 3, 3, 1, 3};
    for (const bool single : {false, true})
    {
        SCOPED_TRACE(single);
        const Pixels pixels = fixture.Draw(
            [&](OpenGL2DRenderer& r)
            {
                // This sets the pen as well as the fill, so outline and interior are both blue and
                // the probes need not care which of them they hit.
                r.SetColor(kBlue);
                if (single)
                    r.DrawPlacedPolygonF(localF, 4, CPoint2(32, 32), 90.0f, true, FillStyle::Solid);
                else
                    r.DrawPlacedPolygon(local, 4, CPoint2(32, 32), 90.0f, true, FillStyle::Solid);
                EXPECT_EQ(r.GetTransformDepth(), 1);
            });
        // The square's centre (2, 2) turned a quarter lands on (-2, 2).
        EXPECT_EQ(At(pixels, 30, 34), Rgb(kBlue));
        // This is where the square would lie if it were moved but not turned.
        EXPECT_EQ(At(pixels, 34, 34), kWhite);
    }
}

TEST_F(OpenGL2DPrimitivesTest, ARotatedRectangleIsOutlinedUnlessSolid)
{
    struct Case
    {
        int style;
        bool outline;
        bool fill;
    };
    // A solid rectangle has no outline at all, a hollow one nothing but the outline, and a hatched
    // one has both. The background mode is transparent so that the gaps of the hatch add no
    // further colour.
    const Case cases[] = {{FillStyle::Solid, false, true},
                          {FillStyle::Hollow, true, false},
                          {FillStyle::HatchCross, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        const Pixels pixels = fixture.Draw(
            [&](OpenGL2DRenderer& r)
            {
                RedPenBlueFill(r);
                r.SetBkMode(TRANSPARENT);
                r.DrawRotatedRect(CPoint2(32, 32), 30, 16, 30, c.style);
                EXPECT_EQ(r.GetTransformDepth(), 1);
            });
        EXPECT_EQ(pixels.Count(Rgb(kRed)) > 0, c.outline);
        EXPECT_EQ(pixels.Count(Rgb(kBlue)) > 0, c.fill);
    }
}

TEST_F(OpenGL2DPrimitivesTest, ABlendedRectangleMixesItsColourWithThePixels)
{
    const Pixels pixels = fixture.Draw(
        [](OpenGL2DRenderer& r)
        {
            r.SetColor(kBlue);
            r.FillRectBlended(Box(8, 24, 8, 24), kRed, 0.25f);
        });
    // Red at a quarter over white: red stays full, green and blue keep three
    // quarters.
    const unsigned mixed = At(pixels, 16, 16);
    // Red is in the top byte of the value read back, unlike in a COLORREF, where it is the lowest.
    // Green and blue come out as 255 x 0.75 = 191.25, with a little slack for the rounding of the
    // buffer.
    EXPECT_EQ(mixed >> 16, 0xFFu);
    EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), 191, 2);
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 191, 2);
    EXPECT_EQ(At(pixels, 30, 30), kWhite);
    // The colour current before stays current.
    GLfloat current[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_FLOAT_EQ(current[2], 1.0f);
    EXPECT_FLOAT_EQ(current[0], 0.0f);
}

// Triangles do not choose between pen and fill; they take whatever colour GL has current, so the
// order of the two setters decides. Code that draws triangles has to set the wanted colour last.
TEST_F(OpenGL2DPrimitivesTest, TrianglesTakeTheColourMadeCurrentLast)
{
    const CPoint2 triangle[] = {{8, 8}, {56, 8}, {32, 56}};
    struct Case
    {
        const char* name;
        Drawing setColours;
        COLORREF expected;
    };
    const Case cases[] = {
        {"fill set last",
         [](OpenGL2DRenderer& r)
         {
             r.SetPenColor(kRed);
             r.SetFillColor(kGreen);
         },
         kGreen},
        {"pen set last",
         [](OpenGL2DRenderer& r)
         {
             r.SetFillColor(kGreen);
             r.SetPenColor(kRed);
         },
         kRed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Pixels pixels = fixture.Draw(
            [&](OpenGL2DRenderer& r)
            {
                c.setColours(r);
                r.DrawTriangles(triangle, 1, FillStyle::Solid);
            });
        EXPECT_EQ(At(pixels, 32, 24), Rgb(c.expected));
        // This probe lies in the lowest row of the triangle, where an outline in the other colour
        // would show up.
        EXPECT_EQ(At(pixels, 32, 8.5), Rgb(c.expected));
    }
}

TEST_F(OpenGL2DPrimitivesTest, SegmentsJoinTheirPairs)
{
    const CPoint2 points[] = {{4, 10.5}, {60, 10.5}, {4, 20.5}, {60, 20.5}, {4, 30.5}};
    // The array is read two indices at a time: (0, 1), (4, 4) and (2, 3). The counts passed below
    // are pairs, 2 and 3, not points. The degenerate pair sits in the middle, so a renderer that
    // stopped there would lose the line at 20.5.
    const int pairs[] = {0, 1, 4, 4, 2, 3};
    const Pixels segments = fixture.Draw(
        [&](OpenGL2DRenderer& r)
        {
            r.SetPenColor(kRed);
            r.DrawSegments(points, 2);
        });
    const Pixels indexed = fixture.Draw(
        [&](OpenGL2DRenderer& r)
        {
            r.SetPenColor(kRed);
            r.DrawIndexedSegments(points, pairs, 3);
        });
    for (const Pixels* pixels : {&segments, &indexed})
    {
        const int first = pixels->CountInRow(fixture.PixelOf(0, 10.5).y, Rgb(kRed));
        const int second = pixels->CountInRow(fixture.PixelOf(0, 20.5).y, Rgb(kRed));
        EXPECT_NEAR(first, 56, 1);
        EXPECT_NEAR(second, 56, 1);
        // The pair (4, 4) draws nothing.
        EXPECT_EQ(pixels->Count(Rgb(kRed)), first + second);
    }
}

TEST_F(OpenGL2DPrimitivesTest, AClipRectangleKeepsDrawingInsideUntilReset)
{
    const Pixels pixels = fixture.Draw(
        [](OpenGL2DRenderer& r)
        {
            r.SetFillColor(kBlue);
            // Setting a clip hands back the one in force before, in world coordinates; empty means
            // there was none.
            const CRegion2 before = r.SetClipRect(Box(10, 20, 30, 40));
            EXPECT_TRUE(before.IsEmpty());
            r.FillRect(CPoint2(0, 0), CPoint2(64, 64), FillStyle::Solid);
            // An empty range stands for no clip.
            const CRegion2 previous = r.SetClipRect(CRegion2{});
            EXPECT_EQ(previous, Box(10, 20, 30, 40));
            r.SetFillColor(kGreen);
            r.FillRect(CPoint2(40, 0), CPoint2(64, 64), FillStyle::Solid);
        });
    // The full-window fill is cut to 10 x 10 pixels. The green fill begins at x = 40, right of the
    // old clip, so it cannot overwrite the blue and reaches its full 24 x 64 only if the clip is
    // really gone.
    EXPECT_EQ(pixels.Count(Rgb(kBlue)), 100);
    EXPECT_EQ(At(pixels, 15, 35), Rgb(kBlue));
    EXPECT_EQ(pixels.Count(Rgb(kGreen)), 24 * 64);
}

// With radius 20 the rim passes through 12 and 52 on both middle axes. Exactly two red pixels
// there mean a rim one pixel thick, and the probes at 54 and 10 just outside it show that neither
// fill nor rim spills over.
TEST_F(OpenGL2DPrimitivesTest, AFilledCircleHasItsRimInThePen)
{
    const Pixels pixels = fixture.Draw(
        [](OpenGL2DRenderer& r)
        {
            RedPenBlueFill(r);
            r.DrawCircle(CPoint2(32, 32), 20.0f, FillStyle::Solid);
        });
    EXPECT_EQ(At(pixels, 32, 32), Rgb(kBlue));
    // The rim crosses the middle column and row twice each.
    EXPECT_EQ(pixels.CountInColumn(32, Rgb(kRed)), 2);
    EXPECT_EQ(pixels.CountInRow(32, Rgb(kRed)), 2);
    EXPECT_EQ(At(pixels, 32, 54), kWhite);
    EXPECT_EQ(At(pixels, 32, 10), kWhite);
}

TEST_F(OpenGL2DPrimitivesTest, AnEllipseTouchesEverySideOfItsBox)
{
    // Four pixels per unit instead of one, so a radius mistaken for pixels, or a width mistaken
    // for a half-width, gives a clearly wrong extent.
    RendererFixture quarter(64, 64, Box(0, 16, 0, 16));
    ASSERT_TRUE(quarter.IsReady());
    const Pixels pixels = quarter.Draw(
        [](OpenGL2DRenderer& r)
        {
            RedPenBlueFill(r);
            r.DrawEllipse(Box(6, 10, 7, 9), FillStyle::Hollow);
            EXPECT_EQ(r.GetTransformDepth(), 1);
        });
    // The extents start outside the window, so if no red pixel is found they stay there and the
    // checks fail.
    int left = 64, right = -1, top = 64, bottom = -1;
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            if (pixels.At(x, y) != Rgb(kRed))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // The box spans device columns 24 to 40 and rows 28 to 36.
    EXPECT_NEAR(left, 24, 1);
    EXPECT_NEAR(right, 39, 1);
    EXPECT_NEAR(top, 28, 1);
    EXPECT_NEAR(bottom, 35, 1);
}

// Round shapes take more segments the larger they show in the world window
// (1000 units high here), from 8 up to 600.
TEST(OpenGL2DRoundShapes, SegmentCountsFollowTheSizeInTheWorldWindow)
{
    gl2dtest::RequireDisplay();
    RendererFixture fixture(64, 64, Box(0, 1000, 0, 1000));
    ASSERT_TRUE(fixture.IsReady());
    struct Case
    {
        float radius;
        std::size_t segments;
    };
    // The expected count is 600 x radius / 1000, kept within 8 and 600: radius 1 gives 0.6 and is
    // raised to 8, radius 100 gives 60, and radius 2000 gives 1200 and is cut to 600.
    for (const Case& c : {Case{1.0f, 8}, Case{100.0f, 60}, Case{2000.0f, 600}})
    {
        SCOPED_TRACE(c.radius);
        // Drawn shrunk about the window's centre so that all of it shows: the
        // count goes by the world window, not by the model-view.
        const double shrink = std::min(1.0, 400.0 / c.radius);
        CMatrix placement;
        placement.SetIdentity();
        placement.At(0, 0) = placement.At(1, 1) = shrink;
        placement.At(3, 0) = placement.At(3, 1) = 500;
        const auto circle = fixture.Feedback(
            [&](OpenGL2DRenderer& r)
            {
                r.SetTransform(placement);
                r.DrawCircle(CPoint2(0, 0), c.radius, FillStyle::Hollow);
            });
        // An outline may come back as separate lines or as polygons. Each line is one edge, and a
        // closed polygon has as many edges as vertices.
        std::size_t edges = 0;
        for (const auto& primitive : circle)
            edges += primitive.isLine ? 1 : primitive.vertices.size();
        EXPECT_EQ(edges, c.segments);
    }
}

TEST(OpenGL2DRoundShapes, AQuarterArcHasItsSegmentsAndAFullTurnCollapses)
{
    gl2dtest::RequireDisplay();
    RendererFixture fixture(64, 64, Box(0, 1000, 0, 1000));
    ASSERT_TRUE(fixture.IsReady());
    // The segment count goes by the radius alone: a quarter arc gets as many as its whole circle
    // would, only shorter ones.
    const auto quarter = fixture.Feedback(
        [](OpenGL2DRenderer& r) { r.DrawArc(CPoint2(500, 500), 400.0f, 0.0f, 90.0f, 0.0f); });
    // 400 / 1000 x 600 segments; the first starts at angle 0, the last
    // ends at 90 degrees (window y up, 0.064 pixels per unit).
    ASSERT_EQ(quarter.size(), 240u);
    EXPECT_NEAR(quarter.front().vertices[0].x, 900 * 0.064, 1e-3);
    EXPECT_NEAR(quarter.front().vertices[0].y, 500 * 0.064, 1e-3);
    EXPECT_NEAR(quarter.back().vertices[1].x, 500 * 0.064, 1e-3);
    EXPECT_NEAR(quarter.back().vertices[1].y, 900 * 0.064, 1e-3);

    // An end angle of 360 counts as the same direction as 0, so the sweep is nothing and each
    // vertex falls on the start point (900, 500). A full circle does not come out of this call.
    const auto full = fixture.Feedback(
        [](OpenGL2DRenderer& r) { r.DrawArc(CPoint2(500, 500), 400.0f, 0.0f, 360.0f, 0.0f); });
    for (const auto& primitive : full)
    {
        for (const CPoint2& v : primitive.vertices)
        {
            EXPECT_NEAR(v.x, 900 * 0.064, 1e-3);
            EXPECT_NEAR(v.y, 500 * 0.064, 1e-3);
        }
    }
}

TEST_F(OpenGL2DPrimitivesTest, AnArcInABoxFollowsTheEllipse)
{
    // The upper half of the ellipse in the box 8..56 x 24..40: from the
    // ray to the right to the ray to the left, counter-clockwise.
    const Pixels pixels = fixture.Draw(
        [](OpenGL2DRenderer& r)
        {
            r.SetPenColor(kRed);
            // The last two points only give directions from the box's centre (32, 32); they need
            // not lie on the ellipse. Swapping them would select the lower half.
            r.DrawArcInBox(CPoint2(8, 24), CPoint2(56, 40), CPoint2(60, 32), CPoint2(0, 32));
        });
    int above = 0, below = 0;
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            // The conditional picks which counter is increased: rows above the centre line of the
            // box, or the rest.
            if (pixels.At(x, y) == Rgb(kRed))
                (y < fixture.PixelOf(0, 32).y ? above : below) += 1;
        }
    }
    EXPECT_GT(above, 40);
    // The arc ends exactly on the centre line, so a few end pixels may fall into the row below it.
    EXPECT_LE(below, 4);
    // The top of the ellipse is drawn, its bottom is not.
    EXPECT_EQ(pixels.CountInColumn(32, Rgb(kRed)), 1);
    EXPECT_EQ(At(pixels, 32, 24.5), kWhite);
}

} // namespace
