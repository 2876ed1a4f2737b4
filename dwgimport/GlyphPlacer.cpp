#include "dwgimport/GlyphPlacer.h"

#include "dwgimport/GiGeometrySimplifier.h"
#include "dwgimport/GlyphCache.h"
#include "dwgimport/TessellatedTriangles.h"

void GlyphPlacer::Start(const OUTLINETEXTMETRICA& outlineMetrics)
{
    if (m_started)
        return;
    // A font that reports no ascent is taken at its cell height.
    const double ascent = outlineMetrics.otmAscent > 0
                              ? static_cast<double>(outlineMetrics.otmAscent)
                              : static_cast<double>(FontTessellator::kFontHeight);
    m_running = AcGeMatrix3d::scaling(1.0 / ascent);
    m_top = m_simplifier->Top();
    m_placed = m_top * m_running;
    m_started = true;
}

void GlyphPlacer::Advance(const GLYPHMETRICS& glyphMetrics)
{
    const auto advanceX = static_cast<double>(static_cast<std::int16_t>(glyphMetrics.gmCellIncX));
    const auto advanceY = static_cast<double>(static_cast<std::int16_t>(glyphMetrics.gmCellIncY));
    // The running matrix times the advance's translation: the other columns
    // stay as they are (the running matrix is a scaling and a translation),
    // the last is the product's, term by term in the product's order.
    auto& r = m_running.entry;
    for (int i = 0; i < 4; ++i)
        r[i][3] = r[i][0] * advanceX + r[i][1] * advanceY + r[i][2] * 0.0 + r[i][3] * 1.0;
    // The top times it: the same columns keep, the last as the product's.
    const auto& t = m_top.entry;
    for (int i = 0; i < 4; ++i)
        m_placed.entry[i][3] =
            t[i][0] * r[0][3] + t[i][1] * r[1][3] + t[i][2] * r[2][3] + t[i][3] * r[3][3];
}

template <typename Fill>
void GlyphPlacer::Place(Fill&& fill)
{
    m_simplifier->PushTop(m_placed);
    fill();
    static_cast<void>(m_simplifier->popModelTransform());
}

void GlyphPlacer::operator()(const FontTessellator::CharacterData& character)
{
    Start(character.outlineMetrics);
    if (character.tessellation)
    {
        const auto& points = character.points;
        GiContourList triangles;
        tessellated::ForEachTriangle(
            *character.tessellation,
            [&](std::uint32_t a, std::uint32_t b, std::uint32_t c)
            {
                if (a >= points.size() || b >= points.size() || c >= points.size())
                    return;
                const auto at = [&](std::uint32_t i)
                { return AcGePoint3d(points[i].x, points[i].y, points[i].z); };
                triangles.push_back({at(a), at(b), at(c)});
            });
        if (!triangles.empty())
            Place([&] { m_simplifier->FillContours(std::move(triangles)); });
    }
    Advance(character.glyphMetrics);
}

void GlyphPlacer::operator()(const CachedGlyph& glyph, const OUTLINETEXTMETRICA& outlineMetrics)
{
    Start(outlineMetrics);
    if (!glyph.triangles.empty())
        Place([&] { m_simplifier->FillGlyph(glyph); });
    Advance(glyph.glyphMetrics);
}
