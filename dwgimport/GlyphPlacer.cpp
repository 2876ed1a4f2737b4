#include "dwgimport/GlyphPlacer.h"

#include "dwgimport/GiGeometrySimplifier.h"
#include "dwgimport/GlyphCache.h"
#include "dwgimport/TessellatedTriangles.h"

void GlyphPlacer::Start(const OUTLINETEXTMETRICA& outlineMetrics)
{
    if (!m_running.isEqualTo(AcGeMatrix3d::kIdentity))
        return;
    // A font that reports no ascent is taken at its cell height.
    const double ascent = outlineMetrics.otmAscent > 0
                              ? static_cast<double>(outlineMetrics.otmAscent)
                              : static_cast<double>(FontTessellator::kFontHeight);
    m_running = AcGeMatrix3d::scaling(1.0 / ascent);
}

void GlyphPlacer::Advance(const GLYPHMETRICS& glyphMetrics)
{
    const auto advanceX = static_cast<std::int16_t>(glyphMetrics.gmCellIncX);
    const auto advanceY = static_cast<std::int16_t>(glyphMetrics.gmCellIncY);
    m_running = m_running * AcGeMatrix3d::translation(AcGeVector3d(advanceX, advanceY, 0));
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
        {
            static_cast<void>(m_simplifier->pushModelTransform(m_running));
            m_simplifier->FillContours(std::move(triangles));
            static_cast<void>(m_simplifier->popModelTransform());
        }
    }
    Advance(character.glyphMetrics);
}

void GlyphPlacer::operator()(const CachedGlyph& glyph, const OUTLINETEXTMETRICA& outlineMetrics)
{
    Start(outlineMetrics);
    if (!glyph.triangles.empty())
    {
        static_cast<void>(m_simplifier->pushModelTransform(m_running));
        m_simplifier->FillGlyph(glyph);
        static_cast<void>(m_simplifier->popModelTransform());
    }
    Advance(glyph.glyphMetrics);
}
