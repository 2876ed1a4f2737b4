// The glyph placer: each glyph of a run is placed, to the bit, where the top
// of the transform stack times the running matrix of full products puts it
// (the ascent's scaling, then one translation per advance), whatever the
// text's frame, the advances' signs and directions, and the glyphs left
// undrawn in between.
#include "dwgimport/GlyphPlacer.h"
#include "dwgimport/GlyphCache.h"
#include "tests/dwgimport/RecordingSimplifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace
{
// Records the placement every drawn glyph is output under.
class PlacementRecorder : public RecordingSimplifier
{
public:
    void OutputGlyph(const CachedGlyph& glyph) override
    {
        placements.push_back(Top());
        RecordingSimplifier::OutputGlyph(glyph);
    }

    std::vector<AcGeMatrix3d> placements;
};

struct Advance
{
    short x;
    short y;
    bool drawn;
};

CachedGlyph Glyph(const Advance& advance)
{
    CachedGlyph glyph;
    glyph.drawn = true;
    glyph.glyphMetrics.gmCellIncX = advance.x;
    glyph.glyphMetrics.gmCellIncY = advance.y;
    if (advance.drawn)
    {
        glyph.points = {{0, 0, 0}, {1000, 0, 0}, {0, 1500, 0}};
        glyph.triangles = {0, 1, 2};
        glyph.extent = 1500;
    }
    return glyph;
}

AcGeMatrix3d TextFrame(const AcGePoint3d& at, double angle, double size, double slant,
                       bool backward)
{
    const AcGeVector3d x(std::cos(angle), std::sin(angle), 0);
    const AcGeVector3d y = AcGeVector3d::kZAxis.crossProduct(x);
    AcGeMatrix3d frame, oblique, scale;
    frame.setCoordSystem(at, backward ? -x : x, y, AcGeVector3d::kZAxis);
    oblique.setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                           AcGeVector3d(std::sin(slant), 1, 0), AcGeVector3d::kZAxis);
    scale.setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d(0.8 * size, 0, 0),
                         AcGeVector3d(0, size, 0), AcGeVector3d::kZAxis);
    return frame * oblique * scale;
}

bool SameBits(const AcGeMatrix3d& a, const AcGeMatrix3d& b)
{
    return std::memcmp(a.entry, b.entry, sizeof a.entry) == 0;
}
} // namespace

TEST(GlyphPlacer, PlacesEachGlyphToTheBitAsTheFullProductsWould)
{
    struct Case
    {
        const char* name;
        AcGeMatrix3d top;
        int ascent;
        std::vector<Advance> advances;
    };
    const std::vector<Advance> line = {
        {1139, 0, true}, {569, 0, false}, {1366, 0, true}, {1024, 0, true}, {0, 0, true}};
    const Case cases[] = {
        {"at the origin", AcGeMatrix3d::kIdentity, 1854, line},
        {"a rotated, slanted frame far away",
         TextFrame({123456.789, -98765.4321, 12.5}, 0.7, 2.5, std::numbers::pi / 12, false), 1854,
         line},
        {"written backward", TextFrame({-3.25, 7.5, 0}, -2.1, 0.18, 0, true), 1638, line},
        {"advances back and down",
         TextFrame({10, 20, 0}, std::numbers::pi / 2, 350, 0, false),
         2048,
         {{-1200, 0, true}, {0, -1500, true}, {-32768, 32767, false}, {77, -3, true}}},
        {"a font of no ascent", TextFrame({1, 1, 1}, 1.0, 3, 0, false), 0, line},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlacementRecorder simplifier;
        ASSERT_TRUE(simplifier.pushModelTransform(c.top));
        OUTLINETEXTMETRICA metrics{};
        metrics.otmAscent = c.ascent;
        std::vector<CachedGlyph> glyphs;
        for (const Advance& advance : c.advances)
            glyphs.push_back(Glyph(advance));
        {
            GlyphPlacer placer(simplifier);
            for (const CachedGlyph& glyph : glyphs)
                placer(glyph, metrics);
        }
        // The running matrix as one product after another.
        const double ascent = c.ascent > 0 ? c.ascent : FontTessellator::kFontHeight;
        AcGeMatrix3d running = AcGeMatrix3d::scaling(1.0 / ascent);
        std::vector<AcGeMatrix3d> expected;
        for (const Advance& advance : c.advances)
        {
            if (advance.drawn)
                expected.push_back(c.top * running);
            running = running * AcGeMatrix3d::translation(AcGeVector3d(advance.x, advance.y, 0));
        }
        ASSERT_EQ(simplifier.placements.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(SameBits(simplifier.placements[i], expected[i])) << "glyph " << i;
        // The placer leaves the stack as it found it.
        EXPECT_TRUE(SameBits(simplifier.Top(), c.top));
    }
}
