/*
 * Checks a bucket of drawing primitives that share one colour and line style: how it draws, how
 * far it reaches, what it hits and what it holds. Drawing goes to a recording renderer, whose list
 * of calls is compared as text, so order counts as much as content. Extents and hit tests use the
 * same mixed bucket, which is built anew for each use, and the last test covers ownership and
 * order.
 */
#include "kstIO/ColorBucket.h"

#include "kstIO/ShapePrim2d.h"
#include "kstIO/StatePrim2d.h"
#include "tests/support/RecordingRenderer2D.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr COLORREF kRed = RGB(255, 0, 0);

// A red, dotted bucket: a line, a triangle and a text colour.
std::unique_ptr<CColorBucket> MixedBucket()
{
    auto bucket = std::make_unique<CColorBucket>(kRed, LineStyle::Dot);
    bucket->AddTail(std::make_unique<CLine2d>(CPoint2(-2, 1), CPoint2(3, 1)));
    bucket->AddTail(std::make_unique<CTri2d>(CPoint2(0, 0), CPoint2(10, 0), CPoint2(0, 10)));
    bucket->AddTail(std::make_unique<CTextColor2d>(RGB(0, 0, 255)));
    return bucket;
}

// One way of drawing the mixed bucket, with the pen and fill colour and the text colour that must
// come out.
struct BucketDrawCase
{
    const char* name;
    bool printing;
    bool fill;
    COLORREF drawn;
    COLORREF text;
};

TEST(ColorBucketDraw, ColourAndStyleAroundThePrimitivesInOrder)
{
    const CPoint2 tri[] = {{0, 0}, {10, 0}, {0, 10}};
    const std::vector<BucketDrawCase> cases = {
        {"screen, filled", false, true, kRed, RGB(0, 0, 255)},
        {"screen, outline", false, false, kRed, RGB(0, 0, 255)},
        {"printing draws black", true, true, RGB(0, 0, 0), RGB(0, 0, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingRenderer2D renderer;
        renderer.printing = c.printing;
        // Differs from the bucket's Dot, so that a style left behind after drawing would show.
        renderer.lineStyle = LineStyle::DashDot;
        MixedBucket()->Draw(renderer, c.fill);
        // IsPrinting stands here twice: the bucket asks before choosing its colour, and the text
        // colour primitive asks again for its own.
        const std::vector<std::string> expected = {
            CallLine("IsPrinting").Str(),
            CallLine("SetPenColor").Color(c.drawn).Str(),
            CallLine("SetFillColor").Color(c.drawn).Str(),
            CallLine("SetLineStyle").Arg(LineStyle::Dot).Str(),
            CallLine("DrawLine").Arg(CPoint2(-2, 1)).Arg(CPoint2(3, 1)).Str(),
            CallLine("DrawPolygon")
                .Points(tri, 3)
                .Arg(3)
                .Arg(true)
                .Arg(c.fill ? FillStyle::Solid : FillStyle::Hollow)
                .Str(),
            CallLine("IsPrinting").Str(),
            CallLine("SetTextColor").Color(c.text).Str(),
            // The renderer's own style comes back.
            CallLine("SetLineStyle").Arg(LineStyle::DashDot).Str(),
        };
        EXPECT_EQ(renderer.calls, expected);
        EXPECT_EQ(renderer.lineStyle, LineStyle::DashDot);
    }
}

TEST(ColorBucketExtents, WidensByPrimitivesWithPoints)
{
    CRegion2 extents;
    ASSERT_TRUE(MixedBucket()->GetExtents(extents));
    // CRange takes the upper end first. The line gives x from -2 to 3 and the triangle 0 to 10,
    // together -2 to 10.
    EXPECT_EQ(extents.x, CRange(10, -2));
    EXPECT_EQ(extents.y, CRange(10, 0));

    // Another bucket widens what is already there.
    CColorBucket other;
    other.AddTail(std::make_unique<CRect2d>(CPoint2(20, -5), CPoint2(15, 3)));
    // The region is not reset: the rectangle's x from 15 to 20 and y from -5 to 3 only push out
    // the upper x and the lower y.
    ASSERT_TRUE(other.GetExtents(extents));
    EXPECT_EQ(extents.x, CRange(20, -2));
    EXPECT_EQ(extents.y, CRange(10, -5));
}

TEST(ColorBucketExtents, TextAndStateOnlyHaveNone)
{
    CColorBucket bucket;
    bucket.AddTail(std::make_unique<CFont2d>("Arial", 10));
    // Has a position, yet adds nothing to the extents.
    bucket.AddTail(std::make_unique<CText2d>("Chair", CPoint2(4, 4)));
    bucket.AddTail(std::make_unique<CLineWidth2d>(2));
    CRegion2 extents;
    EXPECT_FALSE(bucket.GetExtents(extents));
    EXPECT_TRUE(extents.IsEmpty());
    EXPECT_FALSE(CColorBucket().GetExtents(extents));
}

TEST(ColorBucketHitTest, AnyPrimitiveThatHits)
{
    const auto bucket = MixedBucket();
    EXPECT_TRUE(bucket->HitTest({1, 1}));
    EXPECT_TRUE(bucket->HitTest({0, 10}));
    // On the line but outside the triangle: lines do not pick.
    EXPECT_FALSE(bucket->HitTest({-1, 1}));
    // Beyond the slanted side, where x + y = 10, though still inside the triangle's bounding box.
    EXPECT_FALSE(bucket->HitTest({6, 6}));
    EXPECT_FALSE(CColorBucket().HitTest({0, 0}));
}

TEST(ColorBucket, OwnsWhatItIsGivenInOrder)
{
    CColorBucket bucket(kRed, LineStyle::Dash);
    EXPECT_TRUE(bucket.IsEmpty());
    EXPECT_EQ(bucket.GetColor(), kRed);
    EXPECT_EQ(bucket.GetLineStyle(), LineStyle::Dash);
    // A null primitive is dropped without a trace, so GetAt never meets one from here.
    bucket.AddTail(nullptr);
    EXPECT_TRUE(bucket.IsEmpty());
    bucket.AddTail(std::make_unique<CTextAngle2d>(30));
    bucket.AddTail(std::make_unique<CLineWidth2d>(4));
    EXPECT_FALSE(bucket.IsEmpty());
    ASSERT_EQ(bucket.GetCount(), 2);
    // The cast to a reference throws on a wrong type, so swapped primitives fail the test too.
    EXPECT_EQ(dynamic_cast<const CTextAngle2d&>(bucket.GetAt(0)).GetAngle(), 30);
    EXPECT_EQ(dynamic_cast<const CLineWidth2d&>(bucket.GetAt(1)).GetWidth(), 4);
}

} // namespace
