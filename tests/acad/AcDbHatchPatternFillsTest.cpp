// Hatch patterns kept for the regenerations of one drawing: equal lines and
// contours give the layout kept, inputs apart in any one field (down to the
// sign of a zero) lay out anew and as a layout of their own would, a too
// dense pattern is kept as too dense, and the bounds empty the cache or
// keep a large layout out of it.

#include "acad/AcDbHatchPatternFills.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

namespace
{
using Lines = std::vector<AcDbHatchPatternLine>;
using Contours = std::vector<std::vector<AcGePoint3d>>;

// Angles are in radians here, as BaseLines' pi / 2 shows, where the groups of a DXF file give
// degrees. The dashes come by value so that a braced list can be moved into the line without a
// second copy.
AcDbHatchPatternLine Line(double angle, AcGePoint3d base, AcGeVector3d offset,
                          std::vector<double> dashes)
{
    AcDbHatchPatternLine line;
    line.angle = angle;
    line.base = base;
    line.offset = offset;
    line.dashes = std::move(dashes);
    return line;
}

// Dashes, gaps and dots at a slant, and continuous lines across them.
Lines BaseLines()
{
    // A positive dash is drawn, a negative one is a gap and 0 is a dot, so {1, -0.5, 0, -0.5}
    // repeats every 2 units; an empty list is a continuous line. The cases below change l[0]'s
    // first dash and l[1]'s offset and dashes by index, so the order of the two matters.
    return {Line(0.3, {0.25, 0, 0}, {0.5, 1, 0}, {1, -0.5, 0, -0.5}),
            Line(std::numbers::pi / 2, {0, 0, 0}, {-0.75, 0, 0}, {})};
}

// Counter-clockwise from (x0, y0), without the first corner repeated at the end: the contour
// closes by itself.
std::vector<AcGePoint3d> Square(double x0, double y0, double x1, double y1)
{
    return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
}

// A square with a square island.
Contours BaseContours()
{
    // The outer square comes first: the cases below reach into c[0] for its corners and into c[1]
    // for the island.
    return {Square(0, 0, 10, 10), Square(3, 3, 6, 6)};
}

// Bytes rather than ==, which would take 0.0 and -0.0 for the same value and a NaN for different
// from itself. The empty case is answered first because data() of an empty vector may be null,
// which memcmp must not be given.
template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// What a fill of its own lays over the inputs, to the bit.
void ExpectLaidOutAfresh(const AcDbHatchPatternFills::LaidOut& got, const Lines& lines,
                         const Contours& contours)
{
    // A fill made for this one call has no earlier layout to draw on, so it serves as the
    // reference.
    AcDbHatchPatternFill own;
    const AcDbHatchPatternFill::Result result = own.lay(lines, contours);
    EXPECT_EQ(got.result, result);
    // Only a drawn result has segments and dots to compare; for the others the equal result is the
    // whole answer.
    if (result != AcDbHatchPatternFill::Result::kDrawn)
        return;
    EXPECT_TRUE(SameBits(got.segments, own.segments()));
    EXPECT_TRUE(SameBits(got.dots, own.dots()));
}

TEST(AcDbHatchPatternFills, EqualLinesAndContoursGiveTheLayoutKept)
{
    AcDbHatchPatternFills fills;
    // Each call builds its lines and contours anew, so a layout can only be found again by its
    // values, not by the address of its inputs. That the same layout comes back is seen by
    // comparing what laidOut returns, not the contents.
    const auto first = fills.laidOut(BaseLines(), BaseContours());
    ASSERT_EQ(first->result, AcDbHatchPatternFill::Result::kDrawn);
    // With either list empty the comparison to the bit below would hold for no reason.
    EXPECT_FALSE(first->segments.empty());
    EXPECT_FALSE(first->dots.empty());
    ExpectLaidOutAfresh(*first, BaseLines(), BaseContours());
    EXPECT_EQ(fills.laidOut(BaseLines(), BaseContours()), first);
    EXPECT_EQ(fills.size(), 1u);
}

TEST(AcDbHatchPatternFills, InputsApartInAnyOneFieldLayOutAnewAsALayoutOfTheirOwn)
{
    // Each change is applied to fresh copies of the base inputs. The changed angle is only about
    // 1e-16 from 0.3 and the two zeros compare equal with ==, so a tolerance or a comparison by
    // value would wrongly hand back the base layout.
    const std::vector<std::pair<const char*, std::function<void(Lines&, Contours&)>>> apart = {
        {"angle", [](Lines& l, Contours&) { l[0].angle = 0.3000000000000001; }},
        {"base", [](Lines& l, Contours&) { l[0].base.x = 0.375; }},
        {"offset", [](Lines& l, Contours&) { l[1].offset.x = -0.8; }},
        {"dash", [](Lines& l, Contours&) { l[0].dashes[0] = 1.25; }},
        {"a dash fewer", [](Lines& l, Contours&) { l[0].dashes.pop_back(); }},
        {"dashes on a continuous line",
         [](Lines& l, Contours&) {
             l[1].dashes = {0.5, -0.5};
         }},
        {"a line fewer", [](Lines& l, Contours&) { l.pop_back(); }},
        {"the lines' order", [](Lines& l, Contours&) { std::swap(l[0], l[1]); }},
        {"a contour point", [](Lines&, Contours& c) { c[0][2].x = 10.5; }},
        {"the sign of a zero", [](Lines&, Contours& c) { c[0][0].x = -0.0; }},
        {"a point more",
         [](Lines&, Contours& c) {
             c[1].push_back({4.5, 7, 0});
         }},
        {"an island fewer", [](Lines&, Contours& c) { c.pop_back(); }},
        {"the contours' order", [](Lines&, Contours& c) { std::swap(c[0], c[1]); }},
    };
    for (const auto& [field, change] : apart)
    {
        SCOPED_TRACE(field);
        // A cache for each case, so that a size of 2 means the base and this one change.
        AcDbHatchPatternFills fills;
        const auto base = fills.laidOut(BaseLines(), BaseContours());
        Lines lines = BaseLines();
        Contours contours = BaseContours();
        change(lines, contours);
        const auto other = fills.laidOut(lines, contours);
        EXPECT_NE(other, base);
        ExpectLaidOutAfresh(*other, lines, contours);
        EXPECT_EQ(fills.size(), 2u);
        // The second layout must not have displaced the first: both are asked for again and both
        // come back as kept.
        EXPECT_EQ(fills.laidOut(BaseLines(), BaseContours()), base);
        EXPECT_EQ(fills.laidOut(lines, contours), other);
    }
}

TEST(AcDbHatchPatternFills, ATooDensePatternIsKeptAsTooDense)
{
    AcDbHatchPatternFills fills;
    const Lines dense = {Line(0, {0, 0, 0}, {0, 1e-7, 0}, {})};
    const auto first = fills.laidOut(dense, BaseContours());
    EXPECT_EQ(first->result, AcDbHatchPatternFill::Result::kTooDense);
    EXPECT_TRUE(first->segments.empty());
    EXPECT_EQ(fills.laidOut(dense, BaseContours()), first);
}

// Dashes of 0.05 every 0.1 along lines spacing apart over a square of side
// 100: about 2000 / spacing points.
Lines Dashed(double spacing, double baseX = 0)
{
    // A different baseX gives other inputs with nearly the same number of dashes, which is how the
    // blocks below fill the cache with layouts of one size.
    return {Line(0, {baseX, 0, 0}, {0, spacing, 0}, {0.05, -0.05})};
}

TEST(AcDbHatchPatternFills, TheBoundsLetEveryLayoutGoOrKeepALargeOneOut)
{
    const Contours square = {Square(0, 0, 100, 100)};
    {
        SCOPED_TRACE("more layouts than kept");
        AcDbHatchPatternFills fills;
        // A small square keeps the points few, so that the number of layouts is the bound reached
        // first.
        const Contours small = {Square(0, 0, 2, 2)};
        const auto first = fills.laidOut(Dashed(1), small);
        // With the first one this makes exactly kMaxLaidOut layouts. 8192 is a power of two, so
        // each i / 8192 is exact and no two bases fall together.
        for (std::size_t i = 1; i < AcDbHatchPatternFills::kMaxLaidOut; ++i)
            static_cast<void>(fills.laidOut(Dashed(1, double(i) / 8192), small));
        EXPECT_EQ(fills.size(), AcDbHatchPatternFills::kMaxLaidOut);
        // At the bound, but not past it, everything is still kept.
        EXPECT_EQ(fills.laidOut(Dashed(1), small), first);
        // One layout more empties the cache before it is put in, hence a size of 1. Its base 0.5
        // is 4096 / 8192, so it is new only while the loop above stays below i = 4096.
        static_cast<void>(fills.laidOut(Dashed(1, 0.5), small));
        EXPECT_EQ(fills.size(), 1u);
        EXPECT_NE(fills.laidOut(Dashed(1), small), first);
    }
    {
        SCOPED_TRACE("more points than kept");
        AcDbHatchPatternFills fills;
        const auto first = fills.laidOut(Dashed(0.25), square);
        // More than half the bound but less than all of it: one such layout is kept, two together
        // are too many.
        ASSERT_GT(first->segments.size(), AcDbHatchPatternFills::kMaxPoints / 2);
        ASSERT_LT(first->segments.size(), AcDbHatchPatternFills::kMaxPoints);
        static_cast<void>(fills.laidOut(Dashed(0.25, 0.01), square));
        EXPECT_EQ(fills.size(), 1u);
        EXPECT_NE(fills.laidOut(Dashed(0.25), square), first);
    }
    {
        SCOPED_TRACE("one layout larger than kept");
        AcDbHatchPatternFills fills;
        const auto small = fills.laidOut(BaseLines(), BaseContours());
        // Half the spacing of the block above gives twice the lines, which alone pass the bound.
        const auto large = fills.laidOut(Dashed(0.125), square);
        ASSERT_EQ(large->result, AcDbHatchPatternFill::Result::kDrawn);
        ASSERT_GT(large->segments.size(), AcDbHatchPatternFills::kMaxPoints);
        ExpectLaidOutAfresh(*large, Dashed(0.125), square);
        // It is handed out but not kept, so asking again lays it out again.
        EXPECT_NE(fills.laidOut(Dashed(0.125), square), large);
        // The one layout left is the small one: a layout too large to keep does not empty the
        // cache either.
        EXPECT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills.laidOut(BaseLines(), BaseContours()), small);
    }
}
} // namespace
