// The glyph cache: a text drawn from glyphs read for an earlier text, at
// another size, position, direction, width and slant, draws exactly the
// triangles the font tessellator's own characters draw there, clipped too;
// the cache keeps to its bounds, and every simplifier shares it.
#include "dwgimport/GlyphCache.h"
#include "acad/AcGiClipBoundary.h"
#include "acad/AcGiTextStyle.h"
#include "dwgimport/GlyphPlacer.h"
#include "tests/dwgimport/RecordingSimplifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{
const std::wstring kText = L"Hg@o \u00c4W";

AcGiTextStyle Style(double size, double width, double oblique)
{
    AcGiTextStyle style(L"arial.ttf", L"", size, width, oblique, 0.0, false, false, false, false,
                        false);
    static_cast<void>(style.loadStyleRec(nullptr));
    return style;
}

FontDescription FontOf(const AcGiTextStyle& style)
{
    FontDescription font;
    EXPECT_EQ(style.font(font.typeface, font.bold, font.italic, font.charset, font.pitchAndFamily),
              Acad::eOk);
    return font;
}

// The glyph's triangles as corners, three to a triangle; an index past the
// points fails.
std::vector<AcGePoint3d> Corners(const CachedGlyph& glyph)
{
    std::vector<AcGePoint3d> corners;
    EXPECT_EQ(glyph.triangles.size() % 3, 0u);
    for (const std::uint32_t i : glyph.triangles)
    {
        EXPECT_LT(i, glyph.points.size());
        if (i < glyph.points.size())
            corners.push_back(glyph.points[i]);
    }
    return corners;
}

struct Placement
{
    const char* name;
    double size, width, oblique;
    AcGePoint3d at;
    AcGeVector3d direction;
    bool clipped;
};

// A window through the middle of the text at each placement's own scale.
std::unique_ptr<AcGiClipBoundary> Window(const Placement& p)
{
    auto window = std::make_unique<AcGiClipBoundary>();
    window->m_aptPoints = {{p.at.x - 10 * p.size, p.at.y + 0.3 * p.size, 0},
                           {p.at.x + 2.5 * p.size, p.at.y + 10 * p.size, 0}};
    return window;
}

// What the font tessellator's characters draw, placed as a text places them:
// under the text's frame, slant and size.
std::vector<RecordedTriangle> Uncached(const Placement& p)
{
    SimplifierRig rig;
    RecordingSimplifier& s = rig.simplifier;
    rig.traits().setFillType(kAcGiFillAlways);
    const AcGiTextStyle style = Style(p.size, p.width, p.oblique);
    std::unique_ptr<AcGiClipBoundary> window;
    if (p.clipped)
    {
        window = Window(p);
        EXPECT_TRUE(s.pushClipBoundary(window.get()));
    }
    AcGeMatrix3d frame, slant, size;
    frame.setCoordSystem(p.at, p.direction.normal(),
                         AcGeVector3d::kZAxis.crossProduct(p.direction).normal(),
                         AcGeVector3d::kZAxis);
    slant.setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                         AcGeVector3d(std::sin(p.oblique), 1, 0), AcGeVector3d::kZAxis);
    size.setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d(p.width * p.size, 0, 0),
                        AcGeVector3d(0, p.size, 0), AcGeVector3d::kZAxis);
    EXPECT_TRUE(s.pushModelTransform(frame * slant * size));
    FontTessellator::Tessellate(FontOf(style), kText.data(), static_cast<int>(kText.size()),
                                GlyphPlacer(s));
    EXPECT_TRUE(s.popModelTransform());
    if (p.clipped)
        s.popClipBoundary();
    return s.triangles;
}

TEST(GlyphCache, CachedGlyphsDrawExactlyTheTrianglesOfUncachedOnes)
{
    const double slant = std::numbers::pi / 6;
    const Placement placements[] = {
        // The first fills the cache; the others draw from it.
        {"plain", 1.0, 1.0, 0.0, {0, 0, 0}, AcGeVector3d::kXAxis, false},
        {"larger elsewhere", 37.5, 1.0, 0.0, {1234.5, -87.25, 3}, AcGeVector3d::kXAxis, false},
        {"slanted", 2.0, 1.0, slant, {10, 20, 0}, AcGeVector3d::kXAxis, false},
        {"wide, small and turned", 0.01, 2.5, -slant, {-3, 7, 0}, AcGeVector3d(1, 2, 0), false},
        {"clipped", 3.0, 1.0, slant, {5, 5, 0}, AcGeVector3d::kXAxis, true},
        // The later glyphs run past the largest double: their triangles are
        // left out, the first ones' drawn.
        {"overflowing", 1e308, 1.0, 0.0, {0, 0, 0}, AcGeVector3d::kXAxis, false},
    };
    SimplifierRig rig;
    RecordingSimplifier& s = rig.simplifier;
    std::size_t glyphs = 0;
    for (const Placement& p : placements)
    {
        s.Clear();
        std::unique_ptr<AcGiClipBoundary> window;
        if (p.clipped)
        {
            window = Window(p);
            EXPECT_TRUE(s.pushClipBoundary(window.get()));
        }
        EXPECT_FALSE(s.text(p.at, AcGeVector3d::kZAxis, p.direction, kText.c_str(), -1, false,
                            Style(p.size, p.width, p.oblique)));
        if (p.clipped)
            s.popClipBoundary();
        if (glyphs == 0)
            glyphs = s.Glyphs().GlyphCount();
        EXPECT_EQ(s.Glyphs().GlyphCount(), glyphs) << p.name << ": drawn from the cache";

        const std::vector<RecordedTriangle> expected = Uncached(p);
        ASSERT_FALSE(expected.empty()) << p.name;
        ASSERT_EQ(s.triangles.size(), expected.size()) << p.name;
        for (std::size_t k = 0; k < expected.size(); ++k)
        {
            const RecordedTriangle &got = s.triangles[k], &want = expected[k];
            for (int c = 0; c < 3; ++c)
            {
                EXPECT_EQ(got.points[c].x, want.points[c].x) << p.name << " " << k;
                EXPECT_EQ(got.points[c].y, want.points[c].y) << p.name << " " << k;
                EXPECT_EQ(got.points[c].z, want.points[c].z) << p.name << " " << k;
                if (got.hasNormals && want.hasNormals)
                {
                    EXPECT_TRUE(got.normals[c] == want.normals[c]) << p.name << " " << k;
                }
            }
            EXPECT_EQ(got.hasNormals, want.hasNormals) << p.name << " " << k;
            EXPECT_EQ(got.traits.fillType, want.traits.fillType) << p.name << " " << k;
        }
    }
    // The space and the six others of the text, each read once.
    EXPECT_EQ(glyphs, kText.size());
}

TEST(GlyphCache, KeepsToItsBoundsOfFontsGlyphsAndCorners)
{
    const FontDescription arial = FontOf(Style(1, 1, 0));
    FontDescription bold = arial, italic = arial;
    bold.bold = true;
    italic.italic = true;

    GlyphCache few(2, 3, GlyphCache::kMaxCorners);
    for (const wchar_t c : std::wstring(L"abcde"))
    {
        const CachedGlyph* glyph = few.GlyphOf(few.FontOf(arial), c);
        ASSERT_NE(glyph, nullptr);
        EXPECT_FALSE(Corners(*glyph).empty());
        EXPECT_LE(few.GlyphCount(), 3u);
    }
    static_cast<void>(few.GlyphOf(few.FontOf(bold), L'a'));
    EXPECT_EQ(few.FontCount(), 2u);
    // A third font pushes out the least recently used, with its glyphs:
    // only the bold a is left.
    static_cast<void>(few.FontOf(italic));
    EXPECT_EQ(few.FontCount(), 2u);
    EXPECT_EQ(few.GlyphCount(), 1u);

    // A glyph larger than the bound of corners is kept, alone.
    GlyphCache small(GlyphCache::kMaxFonts, GlyphCache::kMaxGlyphs, 10);
    CachedFont& font = small.FontOf(arial);
    const CachedGlyph* h = small.GlyphOf(font, L'H');
    ASSERT_NE(h, nullptr);
    const std::vector<AcGePoint3d> first = Corners(*h);
    EXPECT_GT(first.size(), 10u);
    EXPECT_EQ(small.CornerCount(), first.size());
    ASSERT_NE(small.GlyphOf(font, L'I'), nullptr);
    EXPECT_EQ(small.GlyphCount(), 1u);
    // Read again, the H is the same, and read anew: the emptied glyphs are
    // not found by their code either.
    h = small.GlyphOf(font, L'H');
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(small.CornerCount(), first.size());
    const std::vector<AcGePoint3d> again = Corners(*h);
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(again[i] == first[i]) << i;
}

TEST(GlyphCache, EachDescriptionHasItsOwnGlyphsAndASpaceOnlyItsAdvance)
{
    GlyphCache cache;
    FontDescription regular = FontOf(Style(1, 1, 0)), bold = regular;
    bold.bold = true;
    const CachedGlyph* thin = cache.GlyphOf(cache.FontOf(regular), L'a');
    ASSERT_NE(thin, nullptr);
    const std::vector<AcGePoint3d> corners = Corners(*thin);
    const CachedGlyph* thick = cache.GlyphOf(cache.FontOf(bold), L'a');
    ASSERT_NE(thick, nullptr);
    EXPECT_FALSE(Corners(*thick) == corners) << "the bold a is a glyph of its own";
    EXPECT_GT(thick->glyphMetrics.gmBlackBoxX, 0u);

    const CachedGlyph* space = cache.GlyphOf(cache.FontOf(regular), L' ');
    ASSERT_NE(space, nullptr);
    EXPECT_TRUE(space->triangles.empty());
    EXPECT_GT(static_cast<short>(space->glyphMetrics.gmCellIncX), 0);
    EXPECT_EQ(cache.FontCount(), 2u);
    EXPECT_EQ(cache.GlyphCount(), 3u);
}

TEST(GlyphCache, EverySimplifierDrawsFromTheGlyphsAnEarlierOneRead)
{
    // Each vectorization of a drawing has a simplifier of its own: the
    // second reads no glyph again and draws the same triangles.
    const std::wstring text = L"Shared glyphs 0123";
    const auto draw = [&](std::size_t& glyphsAfter)
    {
        SimplifierRig rig;
        EXPECT_FALSE(rig.simplifier.text({1, 2, 0}, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                                         text.c_str(), -1, false, Style(2.5, 1.0, 0.0)));
        glyphsAfter = GiGeometrySimplifier::Glyphs().GlyphCount();
        return rig.simplifier.triangles;
    };
    std::size_t firstGlyphs = 0, secondGlyphs = 0;
    const std::vector<RecordedTriangle> first = draw(firstGlyphs);
    const std::vector<RecordedTriangle> second = draw(secondGlyphs);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(secondGlyphs, firstGlyphs);
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t k = 0; k < first.size(); ++k)
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(second[k].points[c] == first[k].points[c]) << k;
}
} // namespace
