/*
 * Checks the plan's 2D primitives one at a time, without a document: bounding boxes, hit tests,
 * renderer calls and the limits on counts and widths. The first three use tables whose rows hold a
 * factory instead of an object, so each row builds its own primitive inside the loop and the row's
 * name is attached to any failure. Drawing is judged by a recording renderer, whose list of call
 * texts must equal the expected list in content and order. The last test covers the values a
 * damaged plan record could pass to the constructors.
 */
#include "kstIO/PlanHitTest.h"
#include "kstIO/ShapePrim2d.h"
#include "kstIO/StatePrim2d.h"
#include "tests/kstIO/ThrownStatus.h"
#include "tests/support/RecordingRenderer2D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using MakePrim = std::function<std::unique_ptr<CPrim2d>()>;

// The corners run from the origin along the x axis first; the hit tests repeat the same square in
// the opposite direction.
std::unique_ptr<CPrim2d> Square()
{
    const CPoint2 points[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    return std::make_unique<CPoly2d>(points, 4);
}

std::unique_ptr<CPrim2d> Triangle()
{
    // A right triangle whose long side lies on x + y = 10, which makes points on and near that
    // side easy to pick.
    return std::make_unique<CTri2d>(CPoint2(0, 0), CPoint2(10, 0), CPoint2(0, 10));
}

// ---- extents ----

struct ExtentsCase
{
    const char* name;
    MakePrim make;
    // When false, the four numbers are left out of the row and become zero; the test does not look
    // at them.
    bool hasExtents;
    double minX, minY, maxX, maxY;
};

TEST(Prim2dExtents, BoundingBoxOfThePointsAndNoneWithoutPoints)
{
    // The corners are given unsorted where it matters: the rectangle from (5,5) to (1,2) must
    // still give minimum (1,2). A rectangle line counts only its two end points, so a width of 3
    // at y = 7 leaves a box of no height. The polygon takes each bound from a different point, for
    // example -5 from the fourth and 8 from the third.
    const std::vector<ExtentsCase> cases = {
        {"line", [] { return std::make_unique<CLine2d>(CPoint2(3, -1), CPoint2(-2, 4)); }, true, -2,
         -1, 3, 4},
        {"rect", [] { return std::make_unique<CRect2d>(CPoint2(5, 5), CPoint2(1, 2)); }, true, 1, 2,
         5, 5},
        {"rect line", [] { return std::make_unique<CRectLine>(CPoint2(0, 7), CPoint2(4, 7), 3); },
         true, 0, 7, 4, 7},
        {"arc takes all four points",
         [] {
             return std::make_unique<CArc2d>(CPoint2(0, 0), CPoint2(4, 2), CPoint2(9, 1),
                                             CPoint2(-3, -6));
         },
         true, -3, -6, 9, 2},
        {"triangle", Triangle, true, 0, 0, 10, 10},
        {"polygon",
         []
         {
             return std::make_unique<CPoly2d>(
                 std::vector<CPoint2>{{1, 1}, {-4, 2}, {3, 8}, {2, -5}, {0, 0}});
         },
         true, -4, -5, 3, 8},
        {"empty polygon", [] { return std::make_unique<CPoly2d>(std::vector<CPoint2>{}); }, false},
        {"text has its position outside the point list",
         [] { return std::make_unique<CText2d>("A", CPoint2(5, 5)); }, false},
        {"font", [] { return std::make_unique<CFont2d>("Arial", 10); }, false},
        {"bold", [] { return std::make_unique<CFontBold2d>(700); }, false},
        {"angle", [] { return std::make_unique<CTextAngle2d>(90); }, false},
        {"text colour", [] { return std::make_unique<CTextColor2d>(RGB(1, 2, 3)); }, false},
        {"line width", [] { return std::make_unique<CLineWidth2d>(2); }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto prim = c.make();
        // No expected bound is 99, so the value shows whether the call wrote to its outputs.
        double minX = 99, minY = 99, maxX = 99, maxY = 99;
        ASSERT_EQ(prim->GetExtents(minX, minY, maxX, maxY), c.hasExtents);
        if (!c.hasExtents)
        {
            // Without extents the caller's variables must stay as they were, so that a running box
            // is not spoiled by a primitive that has no points.
            EXPECT_EQ(minX, 99);
            EXPECT_EQ(maxY, 99);
            continue;
        }
        EXPECT_EQ(minX, c.minX);
        EXPECT_EQ(minY, c.minY);
        EXPECT_EQ(maxX, c.maxX);
        EXPECT_EQ(maxY, c.maxY);
    }
}

// ---- hit tests ----

struct HitCase
{
    const char* name;
    MakePrim make;
    CPoint2 point;
    bool hit;
};

TEST(Prim2dHitTest, PolygonTriangleAndPrimitivesWithoutArea)
{
    // At (2,7) a line to the right meets the sides at x = 5 and x = 10, two crossings, so the
    // point is outside. At (7,7) it meets only x = 10 and the point is inside.
    const MakePrim lShape = []
    {
        // A square with its top left quarter cut away.
        return std::make_unique<CPoly2d>(
            std::vector<CPoint2>{{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 5}, {0, 5}});
    };
    // The same square with its corners in reverse order; the result must not depend on the
    // direction.
    const MakePrim clockwiseSquare = [] {
        return std::make_unique<CPoly2d>(std::vector<CPoint2>{{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    };
    // The left and right corners lie at y = 0, the height of both points tested. From (-0.5,0) a
    // line to the right passes through (1,0), where two edges meet, and they must count as one
    // crossing together.
    const MakePrim diamond = [] {
        return std::make_unique<CPoly2d>(std::vector<CPoint2>{{0, -1}, {1, 0}, {0, 1}, {-1, 0}});
    };
    const MakePrim clockwiseTriangle = []
    { return std::make_unique<CTri2d>(CPoint2(0, 0), CPoint2(0, 10), CPoint2(10, 0)); };
    // All three corners are equal, so every edge has length zero and a test of sides alone gives
    // zero for any point. The row for (5,5) makes sure that such a triangle does not hit
    // everywhere.
    const MakePrim pointTriangle = []
    { return std::make_unique<CTri2d>(CPoint2(1, 1), CPoint2(1, 1), CPoint2(1, 1)); };
    // Offsets of 1e-9 show that the tests work without a tolerance. A triangle includes its edges
    // and corners: (5,5) hits because 5 + 5 = 10. The points (15,-5) and (-5,15) also satisfy x +
    // y = 10 but lie beyond the corners and must miss. Shapes other than polygons and triangles
    // never hit, not even a rectangle around the point.
    const std::vector<HitCase> cases = {
        {"square inside", Square, {5, 5}, true},
        {"square right of it", Square, {15, 5}, false},
        {"square left of it", Square, {-5, 5}, false},
        {"square just inside the bottom edge", Square, {5, 1e-9}, true},
        {"square just below the bottom edge", Square, {5, -1e-9}, false},
        {"square just inside the right edge", Square, {10 - 1e-9, 5}, true},
        {"square just right of the right edge", Square, {10 + 1e-9, 5}, false},
        // On the line of a horizontal edge but outside: the edge itself must
        // not count as a half crossing.
        {"left of the bottom edge's line", Square, {-5, 0}, false},
        {"left of the top edge's line", Square, {-5, 10}, false},
        {"right of the bottom edge's line", Square, {15, 0}, false},
        {"bottom edge decided by the half steps", Square, {5, 0}, true},
        {"clockwise square inside", clockwiseSquare, {5, 5}, true},
        {"clockwise square outside", clockwiseSquare, {5, 11}, false},
        {"concave: in the cut-away corner", lShape, {2, 7}, false},
        {"concave: in the kept top right", lShape, {7, 7}, true},
        {"concave: in the bottom half", lShape, {2, 2}, true},
        {"ray through a vertex crosses once", diamond, {-0.5, 0}, true},
        {"ray touching a vertex from outside", diamond, {-5, 0}, false},
        {"rect has two points and never hits",
         [] { return std::make_unique<CRect2d>(CPoint2(0, 0), CPoint2(10, 10)); },
         {5, 5},
         false},
        {"rect line never hits",
         [] { return std::make_unique<CRectLine>(CPoint2(0, 0), CPoint2(10, 10), 4); },
         {5, 5},
         false},
        {"line never hits",
         [] { return std::make_unique<CLine2d>(CPoint2(0, 0), CPoint2(10, 10)); },
         {5, 5},
         false},
        {"arc never hits",
         []
         {
             return std::make_unique<CArc2d>(CPoint2(0, 0), CPoint2(10, 10), CPoint2(10, 5),
                                             CPoint2(5, 10));
         },
         {5, 5},
         false},
        {"polygon of two points never hits",
         [] {
             return std::make_unique<CPoly2d>(std::vector<CPoint2>{{0, 0}, {10, 10}});
         },
         {5, 5},
         false},
        {"text never hits",
         [] { return std::make_unique<CText2d>("A", CPoint2(5, 5)); },
         {5, 5},
         false},
        {"triangle inside", Triangle, {1, 1}, true},
        {"triangle vertex A", Triangle, {0, 0}, true},
        {"triangle vertex B", Triangle, {10, 0}, true},
        {"triangle vertex C", Triangle, {0, 10}, true},
        {"triangle edge AB", Triangle, {5, 0}, true},
        {"triangle edge CA", Triangle, {0, 5}, true},
        {"triangle edge BC", Triangle, {5, 5}, true},
        {"triangle just inside BC", Triangle, {5 - 1e-9, 5}, true},
        {"triangle just outside BC", Triangle, {5 + 1e-9, 5}, false},
        {"triangle just below AB", Triangle, {5, -1e-9}, false},
        {"triangle outside", Triangle, {6, 6}, false},
        {"triangle left of it", Triangle, {-1, 1}, false},
        // On the line through B and C beyond the triangle.
        {"beyond B on the line BC", Triangle, {15, -5}, false},
        {"beyond C on the line BC", Triangle, {-5, 15}, false},
        {"clockwise triangle inside", clockwiseTriangle, {1, 1}, true},
        {"clockwise triangle outside", clockwiseTriangle, {6, 6}, false},
        {"triangle of one point hits that point", pointTriangle, {1, 1}, true},
        {"triangle of one point misses elsewhere", pointTriangle, {5, 5}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The primitive is a temporary that lives until the end of this expression, which is long
        // enough for the test.
        EXPECT_EQ(c.make()->HitTest(c.point), c.hit);
    }
}

TEST(Prim2dHitTest, PolygonRuleNeedsPoints)
{
    const CPoint2 points[] = {{0, 0}, {10, 0}, {10, 10}};
    // The null check has to come before any point is read, since the count of 3 alone would pass.
    EXPECT_FALSE(PointInPolygon(nullptr, 3, {1, 1}));
    // Two points enclose no area, so a count below three is always outside.
    EXPECT_FALSE(PointInPolygon(points, 2, {1, 1}));
    // The triangle lies below the diagonal from (0,0) to (10,10), and (9,1) is well inside it.
    EXPECT_TRUE(PointInPolygon(points, 3, {9, 1}));
}

// ---- drawing ----

struct DrawCase
{
    const char* name;
    MakePrim make;
    // Passed to Draw. The line gives the same call for both values, while rectangles, triangles
    // and polygons change their last argument.
    bool fill;
    // What the renderer answers when a primitive asks whether it is printing; only the text colour
    // rows depend on it.
    bool printing;
    // The complete list, queries such as GetFont and IsPrinting included. An empty list means that
    // nothing may be called.
    std::vector<std::string> calls;
};

TEST(Prim2dDraw, EachKindMakesItsRendererCalls)
{
    // All eight coordinates differ, so swapped points or swapped x and y show up in the recorded
    // text.
    const CPoint2 a(1, 2), b(3, 4), c(5, 6), d(7, 8);
    const CPoint2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const CPoint2 tri[] = {a, b, c};
    const MakePrim line = [&] { return std::make_unique<CLine2d>(a, b); };
    const MakePrim rect = [&] { return std::make_unique<CRect2d>(a, b); };
    const MakePrim triangle = [&] { return std::make_unique<CTri2d>(a, b, c); };
    const MakePrim poly = Square;
    const MakePrim textColor = [] { return std::make_unique<CTextColor2d>(RGB(255, 0, 0)); };
    // Filled shapes end with -1 and outlined ones with -2. The thick line from (0,0) to (10,0)
    // with width 2 becomes a rotated rectangle about the middle (5,0), 10 long, 2 thick, at angle
    // 0, and it is outlined although the row asks for fill. The weight primitive reads the current
    // font first and sets it again, so the face and the height -16 in its row are the ones given
    // to the renderer in the loop below.
    const std::vector<DrawCase> cases = {
        {"line", line, true, false, {CallLine("DrawLine").Arg(a).Arg(b).Str()}},
        {"line unfilled", line, false, false, {CallLine("DrawLine").Arg(a).Arg(b).Str()}},
        {"rect filled", rect, true, false, {CallLine("FillRect").Arg(a).Arg(b).Arg(-1).Str()}},
        {"rect outline", rect, false, false, {CallLine("FillRect").Arg(a).Arg(b).Arg(-2).Str()}},
        {"rect line",
         [] { return std::make_unique<CRectLine>(CPoint2(0, 0), CPoint2(10, 0), 2); },
         true,
         false,
         // The interface's own thick line: an outlined band about the middle.
         {CallLine("DrawThickLine").Arg(CPoint2(0, 0)).Arg(CPoint2(10, 0)).Arg(2).Str(),
          CallLine("DrawRotatedRect")
              .Arg(CPoint2(5, 0))
              .Arg(10.0)
              .Arg(2.0)
              .Arg(0.0)
              .Arg(-2)
              .Str()}},
        {"arc",
         [&] { return std::make_unique<CArc2d>(a, b, c, d); },
         true,
         false,
         {CallLine("DrawArcInBox").Arg(a).Arg(b).Arg(c).Arg(d).Str()}},
        {"triangle filled",
         triangle,
         true,
         false,
         {CallLine("DrawPolygon").Points(tri, 3).Arg(3).Arg(true).Arg(-1).Str()}},
        {"triangle outline",
         triangle,
         false,
         false,
         {CallLine("DrawPolygon").Points(tri, 3).Arg(3).Arg(true).Arg(-2).Str()}},
        {"polygon filled",
         poly,
         true,
         false,
         {CallLine("DrawPolygon").Points(square, 4).Arg(4).Arg(true).Arg(-1).Str()}},
        {"polygon outline",
         poly,
         false,
         false,
         {CallLine("DrawPolygon").Points(square, 4).Arg(4).Arg(true).Arg(-2).Str()}},
        {"empty polygon draws nothing",
         [] { return std::make_unique<CPoly2d>(std::vector<CPoint2>{}); },
         true,
         false,
         {}},
        {"text",
         [] { return std::make_unique<CText2d>("Desk 1", CPoint2(2, 3)); },
         true,
         false,
         {CallLine("SetBkMode").Arg(TRANSPARENT).Str(),
          CallLine("DrawRotatedText").Text("Desk 1").Arg(CPoint2(2, 3)).Arg(0.0).Arg(0u).Str()}},
        {"font",
         [] { return std::make_unique<CFont2d>("Tahoma", 12); },
         true,
         false,
         {CallLine("SetFontByName").Text("Tahoma").Arg(12).Arg(0).Str()}},
        {"bold keeps the current font and changes its weight",
         [] { return std::make_unique<CFontBold2d>(FW_BOLD); },
         true,
         false,
         {CallLine("GetFont").Str(),
          CallLine("SetFont").Text("Arial").Arg(-16).Arg(FW_BOLD).Str()}},
        {"text angle",
         [] { return std::make_unique<CTextAngle2d>(45); },
         true,
         false,
         {CallLine("SetTextAngle").Arg(45.0).Str()}},
        {"text colour on screen",
         textColor,
         true,
         false,
         {CallLine("IsPrinting").Str(), CallLine("SetTextColor").Color(RGB(255, 0, 0)).Str()}},
        {"text colour is black while printing",
         textColor,
         true,
         true,
         {CallLine("IsPrinting").Str(), CallLine("SetTextColor").Color(RGB(0, 0, 0)).Str()}},
        {"line width",
         [] { return std::make_unique<CLineWidth2d>(3); },
         true,
         false,
         {CallLine("SetLineWidth").Arg(3).Str()}},
    };
    for (const auto& dc : cases)
    {
        SCOPED_TRACE(dc.name);
        // A new renderer for every row, so no calls or font settings carry over from the row
        // before.
        RecordingRenderer2D renderer;
        renderer.printing = dc.printing;
        // The starting font that the weight row expects back, with only its weight changed from
        // normal to bold.
        std::strcpy(renderer.font.lfFaceName, "Arial");
        renderer.font.lfHeight = -16;
        renderer.font.lfWeight = FW_NORMAL;
        dc.make()->Draw(renderer, dc.fill);
        // Comparing the whole list also catches calls that are missing, extra or in another order.
        EXPECT_EQ(renderer.calls, dc.calls);
    }
}

// ---- counts and sizes from the plan records ----

TEST(Prim2dLimits, BadCountsAndWidthsAreCorruptRecords)
{
    using kstiotest::ArchiveCauseOf;
    const CPoint2 points[] = {{0, 0}, {1, 0}, {1, 1}};
    // Whichever reader meets them, damaged counts and widths give the cause
    // that the document reports as a corrupt file.
    EXPECT_EQ(ArchiveCauseOf([&] { CPoly2d poly(points, -1); }), CArchiveException::badSchema);
    // A null array with a positive count gives the generic cause and not the corrupt one, as no
    // count read from a record is at fault.
    EXPECT_EQ(ArchiveCauseOf([] { CPoly2d poly(nullptr, 3); }), CArchiveException::generic);
    // The limit can be checked without building an array of that size. The maximum itself is
    // allowed and one more is refused.
    EXPECT_EQ(ArchiveCauseOf([] { CPoly2d::CheckPointCount(CPoly2d::kMaxPoints + 1); }),
              CArchiveException::badSchema);
    EXPECT_EQ(ArchiveCauseOf([] { CPoly2d::CheckPointCount(-5); }), CArchiveException::badSchema);
    // -1 means that nothing was thrown.
    EXPECT_EQ(ArchiveCauseOf([] { CPoly2d::CheckPointCount(CPoly2d::kMaxPoints); }), -1);
    // The width has limits on both sides: negative values and those above the maximum fail, and
    // the maximum itself passes.
    EXPECT_EQ(ArchiveCauseOf([] { CLineWidth2d width(-1); }), CArchiveException::badSchema);
    EXPECT_EQ(ArchiveCauseOf([] { CLineWidth2d width(CLineWidth2d::kMaxWidth + 1); }),
              CArchiveException::badSchema);
    EXPECT_EQ(ArchiveCauseOf([] { CLineWidth2d width(CLineWidth2d::kMaxWidth); }), -1);

    const CPoly2d poly(points, 3);
    EXPECT_EQ(poly.GetPointCount(), 3);
    EXPECT_EQ(poly.GetPoint(2), CPoint2(1, 1));
    // A null array is accepted when the count is zero, so an empty polygon can be built without
    // any points to point at.
    const CPoly2d empty(nullptr, 0);
    EXPECT_EQ(empty.GetPointCount(), 0);
}

} // namespace
