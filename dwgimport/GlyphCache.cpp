#include "dwgimport/GlyphCache.h"

#include "dwgimport/TessellatedTriangles.h"

#include <algorithm>
#include <cmath>

GlyphCache::GlyphCache(std::size_t maxFonts, std::size_t maxGlyphs, std::size_t maxCorners)
    : m_maxFonts(std::max<std::size_t>(maxFonts, 1)),
      m_maxGlyphs(std::max<std::size_t>(maxGlyphs, 1)), m_maxCorners(maxCorners)
{
}

CachedFont& GlyphCache::FontOf(const FontDescription& description)
{
    // A drawing's texts mostly share a style: the front one, compared first.
    auto found =
        std::find_if(m_fonts.begin(), m_fonts.end(),
                     [&](const auto& font) { return font->font.Description() == description; });
    if (found != m_fonts.end())
    {
        std::rotate(m_fonts.begin(), found, found + 1);
        return *m_fonts.front();
    }
    if (m_fonts.size() >= m_maxFonts)
    {
        m_glyphCount -= m_fonts.back()->glyphs.size();
        m_cornerCount -= m_fonts.back()->corners;
        m_fonts.pop_back();
    }
    m_fonts.insert(m_fonts.begin(), std::make_unique<CachedFont>(description));
    return *m_fonts.front();
}

const CachedGlyph* GlyphCache::GlyphOf(CachedFont& font, wchar_t character)
{
    auto found = font.glyphs.find(character);
    if (found == font.glyphs.end())
    {
        FontTessellator::CharacterData data;
        CachedGlyph glyph;
        if (font.font.ReadCharacter(character, data))
            glyph = ToGlyph(data);
        // A glyph larger than the whole bound is still kept, alone.
        if (m_glyphCount >= m_maxGlyphs || m_cornerCount + glyph.triangles.size() > m_maxCorners)
        {
            for (const auto& each : m_fonts)
            {
                each->glyphs.clear();
                each->corners = 0;
            }
            m_glyphCount = m_cornerCount = 0;
        }
        font.corners += glyph.triangles.size();
        m_cornerCount += glyph.triangles.size();
        ++m_glyphCount;
        found =
            font.glyphs.emplace(character, std::make_shared<CachedGlyph>(std::move(glyph))).first;
    }
    return found->second->drawn ? found->second.get() : nullptr;
}

CachedGlyph GlyphCache::ToGlyph(const FontTessellator::CharacterData& data)
{
    CachedGlyph glyph;
    glyph.drawn = true;
    glyph.glyphMetrics = data.glyphMetrics;
    if (!data.tessellation)
        return glyph;
    const auto& points = data.points;
    tessellated::ForEachTriangle(
        *data.tessellation,
        [&](std::uint32_t a, std::uint32_t b, std::uint32_t c)
        {
            if (a >= points.size() || b >= points.size() || c >= points.size())
                return;
            for (const std::uint32_t i : {a, b, c})
            {
                glyph.triangles.push_back(i);
                glyph.extent = std::max({glyph.extent, std::fabs(points[i].x),
                                         std::fabs(points[i].y), std::fabs(points[i].z)});
            }
        });
    if (glyph.triangles.empty())
        return glyph;
    glyph.triangles.shrink_to_fit();
    glyph.points.reserve(points.size());
    for (const auto& p : points)
        glyph.points.emplace_back(p.x, p.y, p.z);
    return glyph;
}
