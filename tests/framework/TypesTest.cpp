/*
 * Checks the rectangle, point and size classes by plain value comparison, without a window. The
 * tables for normalizing and for intersection and union run each input through the method and
 * compare the whole result, and the overlap table also holds the operators to the same answers.
 * The editing and point tests instead carry one object from step to step, so a wrong step also
 * upsets the checks after it. The rules that run through the tests are those of Win32: right and
 * bottom lie outside a rectangle, and a rectangle without area is empty.
 */
#include "framework/Types.h"

#include <gtest/gtest.h>

// Found by argument-dependent lookup for the failure messages.
std::ostream& operator<<(std::ostream& os, const RECT& r)
{
    return os << '(' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ')';
}

namespace
{

TEST(Rect, Normalize)
{
    struct Case
    {
        CRect input;
        CRect expected;
    };
    // In order: both pairs of edges swapped, only top and bottom, only left and right, and none.
    // The last has no area and must come through unchanged.
    const Case cases[] = {
        {{10, 20, 0, 5}, {0, 5, 10, 20}},     {{0, 20, 10, 5}, {0, 5, 10, 20}},
        {{10, 5, 0, 20}, {0, 5, 10, 20}},     {{0, 5, 10, 20}, {0, 5, 10, 20}},
        {{-3, -3, -3, -3}, {-3, -3, -3, -3}},
    };
    for (const Case& c : cases)
    {
        // NormalizeRect works in place, so it gets a copy and the failure message can still show
        // the input.
        CRect r = c.input;
        r.NormalizeRect();
        EXPECT_EQ(r, c.expected) << c.input;
    }
}

TEST(Rect, IntersectAndUnion)
{
    struct Case
    {
        CRect a;
        CRect b;
        BOOL intersects;
        CRect intersection;
        CRect unionRect;
    };
    const Case cases[] = {
        // Overlapping.
        {{0, 0, 10, 10}, {5, 5, 20, 20}, TRUE, {5, 5, 10, 10}, {0, 0, 20, 20}},
        // One inside the other.
        {{0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}, {0, 0, 10, 10}},
        // Disjoint: the intersection is the null rectangle.
        {{0, 0, 10, 10}, {20, 20, 30, 30}, FALSE, {0, 0, 0, 0}, {0, 0, 30, 30}},
        // Touching edges do not overlap: right and bottom are outside.
        {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, {0, 0, 20, 10}},
        // An empty rectangle does not widen a union.
        {{0, 0, 10, 10}, {50, 50, 50, 60}, FALSE, {0, 0, 0, 0}, {0, 0, 10, 10}},
    };
    for (const Case& c : cases)
    {
        CRect i;
        EXPECT_EQ(i.IntersectRect(&c.a, &c.b), c.intersects) << c.a << c.b;
        EXPECT_EQ(i, c.intersection) << c.a << c.b;
        EXPECT_EQ(c.a & c.b, c.intersection);
        CRect u;
        // The union succeeds as long as one of the two has area, and a has area in every case.
        // Only the check after the loop, with two empty rectangles, fails.
        EXPECT_TRUE(u.UnionRect(&c.a, &c.b));
        EXPECT_EQ(u, c.unionRect) << c.a << c.b;
        EXPECT_EQ(c.a | c.b, c.unionRect);
    }
    CRect none;
    EXPECT_FALSE(none.UnionRect(CRect(1, 1, 1, 5), CRect(3, 3, 2, 2)));
    EXPECT_TRUE(none.IsRectEmpty());
}

TEST(Rect, Measures)
{
    const CRect r(10, 20, 50, 80);
    EXPECT_EQ(r.Width(), 40);
    EXPECT_EQ(r.Height(), 60);
    EXPECT_EQ(r.Size(), CSize(40, 60));
    EXPECT_EQ(r.TopLeft(), CPoint(10, 20));
    EXPECT_EQ(r.BottomRight(), CPoint(50, 80));
    EXPECT_EQ(r.CenterPoint(), CPoint(30, 50));

    // Left and top belong to the rectangle, right and bottom do not: x runs from 10 to 49 and y
    // from 20 to 79.
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_TRUE(r.PtInRect(CPoint(49, 79)));
    EXPECT_FALSE(r.PtInRect(CPoint(50, 50)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 80)));

    // Empty means that width or height is zero or negative; null means that all four edges are 0.
    // So (5,5,5,10) is empty but not null.
    EXPECT_TRUE(CRect(5, 5, 5, 10).IsRectEmpty());
    EXPECT_TRUE(CRect(5, 10, 6, 5).IsRectEmpty());
    EXPECT_FALSE(CRect(5, 5, 5, 10).IsRectNull());
    EXPECT_TRUE(CRect().IsRectNull());
    EXPECT_FALSE(r.IsRectEmpty());
}

TEST(Rect, Editing)
{
    CRect r(10, 10, 20, 20);
    // Each side moves, so the width grows by 4 and the height by 6.
    r.InflateRect(2, 3);
    EXPECT_EQ(r, CRect(8, 7, 22, 23));
    r.DeflateRect(2, 3);
    EXPECT_EQ(r, CRect(10, 10, 20, 20));
    // With four values each side has its own: left 10 - 1, top 10 - 2, right 20 + 3, bottom 20 +
    // 4.
    r.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(9, 8, 23, 24));
    r.DeflateRect(CRect(1, 2, 3, 4));
    EXPECT_EQ(r, CRect(10, 10, 20, 20));

    r.OffsetRect(5, -5);
    EXPECT_EQ(r, CRect(15, 5, 25, 15));
    // Adding 1 and taking away 2 moves it by -1 in all: left goes from 15 to 14, and the size
    // stays 10 by 10.
    r += CPoint(1, 1);
    r -= CSize(2, 2);
    EXPECT_EQ(r, CRect(14, 4, 24, 14));
    EXPECT_EQ(r + CSize(1, 0), CRect(15, 4, 25, 14));
    EXPECT_EQ(r - CPoint(4, 4), CRect(10, 0, 20, 10));
    EXPECT_NE(r, CRect(14, 4, 24, 15));

    // TopLeft gives a reference into the rectangle. Only that corner moves, the right and bottom
    // edges stay at 24 and 14, so this resizes and does not shift.
    r.TopLeft() = CPoint(0, 0);
    EXPECT_EQ(r, CRect(0, 0, 24, 14));
    r.SetRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(1, 2, 3, 4));
    r.SetRectEmpty();
    EXPECT_TRUE(r.IsRectNull());

    EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
}

TEST(Rect, PassesAsWin32Rect)
{
    CRect r(1, 2, 3, 4);
    // The pointer leads to the object itself and not to a copy, as the write through it shows.
    LPRECT p = r;
    p->left = 0;
    EXPECT_EQ(r.left, 0);
    CRect copy;
    EXPECT_TRUE(::CopyRect(copy, r));
    EXPECT_EQ(copy, r);
}

TEST(PointAndSize, Arithmetic)
{
    CPoint p(3, 4);
    p += CSize(1, 1);
    EXPECT_EQ(p, CPoint(4, 5));
    p -= CPoint(4, 5);
    EXPECT_EQ(p, CPoint(0, 0));
    // The difference of two points is a size, while a point and a size give a point again.
    EXPECT_EQ(CPoint(5, 7) - CPoint(2, 3), CSize(3, 4));
    EXPECT_EQ(CPoint(5, 7) + CSize(1, 2), CPoint(6, 9));
    EXPECT_EQ(-CPoint(1, -2), CPoint(-1, 2));
    EXPECT_EQ(CSize(1, 2) + CSize(3, 4), CSize(4, 6));
    EXPECT_EQ(CSize(1, 2) - CSize(3, 4), CSize(-2, -2));
    EXPECT_NE(CSize(1, 2), CSize(2, 1));

    // Mouse messages pack signed coordinates.
    EXPECT_EQ(CPoint(static_cast<LPARAM>(MAKELPARAM(-5, 7))), CPoint(-5, 7));
}

} // namespace
