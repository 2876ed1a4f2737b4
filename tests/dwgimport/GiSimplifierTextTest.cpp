// Text through the simplifier: TrueType glyphs become triangles whose box is
// the one the font's metrics give the string, placed, mirrored and slanted
// as the style says.
#include "acad/AcGiContext.h"
#include "acad/AcGiTextRuns.h"
#include "acad/AcGiTextStyle.h"
#include "dwgimport/GiContextForDbDatabase.h"
#include "tests/dwgimport/RecordingSimplifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
AcGiTextStyle Style(const wchar_t* font, double size, double width = 1.0, double oblique = 0.0,
                    bool backward = false, bool upsideDown = false)
{
    return AcGiTextStyle(font, L"", size, width, oblique, 0.0, backward, upsideDown, false, false,
                         false);
}

std::array<double, 4> DrawnBox(const AcGiTextStyle& style, const AcGePoint3d& at)
{
    SimplifierRig rig;
    SimplifierRig* last = &rig;
    last->traits().setFillType(kAcGiFillNever);
    EXPECT_FALSE(last->simplifier.text(at, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, L"HxH", -1,
                                       false, style));
    EXPECT_FALSE(last->simplifier.triangles.empty());
    EXPECT_TRUE(last->simplifier.strips.empty());
    EXPECT_EQ(last->traits().fillType(), kAcGiFillNever) << "the fill type is given back";
    EXPECT_EQ(last->simplifier.ModelTransformDepth(), 1u);
    const auto box = last->simplifier.Box();
    return box ? *box : std::array<double, 4>{0, 0, 0, 0};
}

TEST(GiSimplifierText, TrueTypeGlyphsSpanTheBoxOfTheFontsMetrics)
{
    const AcGiTextStyle style = Style(L"arial.ttf", 2.0);
    AcGePoint3d low, high;
    ASSERT_EQ(style.extents(L"HxH", false, -1, false, low, high), Acad::eOk);
    const auto box = DrawnBox(style, AcGePoint3d(10, 20, 0));
    const double tolerance = 0.02 * (high.x - low.x);
    EXPECT_NEAR(box[0], 10 + low.x, tolerance);
    EXPECT_NEAR(box[2], 10 + high.x, tolerance);
    EXPECT_NEAR(box[1], 20 + low.y, tolerance);
    EXPECT_NEAR(box[3], 20 + high.y, tolerance);
    // A size of 2 makes the ascent 2: the capital H stands a little lower.
    EXPECT_GT(box[3] - 20, 1.3);
    EXPECT_LT(box[3] - 20, 2.0);
}

TEST(GiSimplifierText, WidthFactorObliquingAndMirroringShapeTheGlyphs)
{
    const auto plain = DrawnBox(Style(L"arial.ttf", 1.0), AcGePoint3d());
    const auto wide = DrawnBox(Style(L"arial.ttf", 1.0, 2.0), AcGePoint3d());
    EXPECT_NEAR(wide[2] - wide[0], 2 * (plain[2] - plain[0]), 1e-6);
    EXPECT_NEAR(wide[3] - wide[1], plain[3] - plain[1], 1e-9);

    // sin 30 degrees: half a unit of x per unit of height.
    const auto slanted =
        DrawnBox(Style(L"arial.ttf", 1.0, 1.0, std::numbers::pi / 6), AcGePoint3d());
    EXPECT_NEAR(slanted[2] - plain[2], 0.5 * plain[3], 1e-6);

    const auto backward = DrawnBox(Style(L"arial.ttf", 1.0, 1.0, 0, true), AcGePoint3d());
    EXPECT_NEAR(backward[0], -plain[2], 1e-9);
    EXPECT_NEAR(backward[2], -plain[0], 1e-9);
    const auto upside = DrawnBox(Style(L"arial.ttf", 1.0, 1.0, 0, false, true), AcGePoint3d());
    EXPECT_NEAR(upside[1], -plain[3], 1e-9);
}

TEST(GiSimplifierText, AStyleWhoseTrueTypeFontIsMissingStillDrawsTriangles)
{
    const auto box = DrawnBox(Style(L"no such font here.ttf", 1.0), AcGePoint3d());
    EXPECT_GT(box[2] - box[0], 0.5);
    EXPECT_GT(box[3] - box[1], 0.5);
}

TEST(GiSimplifierText, AShapeFontStyleDrawsOutlinesThroughTheTextEngine)
{
    SimplifierRig rig;
    EXPECT_FALSE(rig.simplifier.text(AcGePoint3d(), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                                     L"HxH", -1, false, Style(L"txt.shx", 1.0)));
    EXPECT_FALSE(rig.simplifier.strips.empty());
    EXPECT_TRUE(rig.simplifier.triangles.empty());
    EXPECT_EQ(rig.simplifier.ModelTransformDepth(), 1u);
}

TEST(GiSimplifierText, DegenerateFramesAndEmptyTextDrawNothing)
{
    SimplifierRig rig;
    const AcGiTextStyle style = Style(L"arial.ttf", 1.0);
    EXPECT_FALSE(rig.simplifier.text(AcGePoint3d(), AcGeVector3d::kZAxis, AcGeVector3d::kZAxis,
                                     L"H", -1, false, style));
    EXPECT_FALSE(rig.simplifier.text(AcGePoint3d(), AcGeVector3d::kZAxis, AcGeVector3d(), L"H", -1,
                                     false, style));
    EXPECT_FALSE(rig.simplifier.text(AcGePoint3d(), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, L"",
                                     -1, false, style));
    EXPECT_TRUE(rig.simplifier.triangles.empty());
    EXPECT_TRUE(rig.simplifier.strips.empty());
}

bool SamePoint(const AcGePoint3d& a, const AcGePoint3d& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// What a draw put out, point by point: strips, then triangles.
std::vector<AcGePoint3d> Drawn(const RecordingSimplifier& simplifier)
{
    std::vector<AcGePoint3d> points;
    for (const RecordedStrip& strip : simplifier.strips)
        points.insert(points.end(), strip.points.begin(), strip.points.end());
    for (const RecordedTriangle& triangle : simplifier.triangles)
        points.insert(points.end(), triangle.points.begin(), triangle.points.end());
    return points;
}

TEST(GiSimplifierText, ATextDrawnAgainFromWhatTheContextKeptDrawsAsAtFirst)
{
    // The context keeps what each text handed on; an equal text after takes
    // it from there, at any place and size, and a text that differs in its
    // codes, lines, direction or font is its own. Every case is drawn twice
    // in one context, after all the others, against a context of its own.
    const struct
    {
        const wchar_t* font;
        const wchar_t* text;
        bool raw;
        bool underlined;
        bool vertical;
    } cases[] = {
        {L"arial.ttf", L"HxH", false, false, false},
        {L"arial.ttf", L"%%uH%%ux", false, false, false},
        {L"arial.ttf", L"%%uH%%ux", true, false, false},
        {L"arial.ttf", L"Hx", false, true, false},
        {L"arial.ttf", L"Hx", false, false, true},
        {L"txt.shx", L"Hx", false, false, false},
        {L"txt.shx", L"%%c1", false, true, false},
    };
    SimplifierRig shared;
    for (const double size : {1.0, 2.5})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << std::wstring(c.text).size() << " characters, size "
                                            << size << (c.raw ? ", raw" : ""));
            const AcGiTextStyle style(c.font, L"", size, 1.0, 0.0, 0.0, false, false, c.vertical,
                                      false, c.underlined);
            const AcGePoint3d at(3 * size, -size, 0);
            SimplifierRig own;
            shared.simplifier.Clear();
            for (SimplifierRig* rig : {&own, &shared})
                EXPECT_FALSE(rig->simplifier.text(at, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                                                  c.text, -1, c.raw, style));
            const std::vector<AcGePoint3d> want = Drawn(own.simplifier),
                                           got = Drawn(shared.simplifier);
            ASSERT_FALSE(want.empty());
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < want.size(); ++i)
                EXPECT_TRUE(SamePoint(got[i], want[i])) << i;
        }
    // One run kept per case: the second draws took theirs.
    ASSERT_NE(shared.draw.context(), nullptr);
    ASSERT_NE(shared.draw.context()->textRuns(), nullptr);
    EXPECT_EQ(shared.draw.context()->textRuns()->size(), std::size(cases));
}

TEST(GiSimplifierText, EveryRegenerationHandsItsEntitiesTheSimplifiersOneEngine)
{
    // The entities measure their text with the engine their draw's context
    // hands out: the one that lays the simplifier's text out, with the
    // fonts it read, whichever view or regeneration draws.
    SimplifierRig first, second;
    AcGiTextEngine& engine = GiGeometrySimplifier::TextEngine();
    ASSERT_NE(first.draw.context(), nullptr);
    ASSERT_NE(second.draw.context(), nullptr);
    EXPECT_EQ(&first.draw.context()->textEngine(), &engine);
    EXPECT_EQ(&second.draw.context()->textEngine(), &engine);
    GiContextForDbDatabase own;
    EXPECT_EQ(&own.textEngine(), &engine);
}
} // namespace
