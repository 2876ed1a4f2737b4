#include "dwgimport/GlyphCache.h"

#include "dwgimport/TessellatedTriangles.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    const bool direct = static_cast<std::size_t>(character) < CachedFont::kDirect;
    if (direct)
        if (const CachedGlyph* glyph = font.direct[static_cast<std::size_t>(character)])
            return glyph->drawn ? glyph : nullptr;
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
                each->direct.fill(nullptr);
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
    if (direct)
        font.direct[static_cast<std::size_t>(character)] = found->second.get();
    return found->second->drawn ? found->second.get() : nullptr;
}

void GlyphCache::MeasureCorners(CachedGlyph& glyph)
{
    const std::vector<AcGePoint3d>& p = glyph.points;
    std::vector<bool> corner(p.size(), false);
    glyph.closest = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k + 2 < glyph.triangles.size(); k += 3)
    {
        const std::uint32_t* t = glyph.triangles.data() + k;
        const AcGePoint3d &a = p[t[0]], &b = p[t[1]], &c = p[t[2]];
        // Equal as the vectorized drawing compares corners.
        if (a == b || b == c || c == a)
            continue;
        // Distinct corners too close for a length are 0 apart: no placement
        // keeps them apart.
        const double sides[3] = {(b - a).length(), (c - b).length(), (a - c).length()};
        glyph.closest = std::min({glyph.closest, sides[0], sides[1], sides[2]});
        corner[t[0]] = corner[t[1]] = corner[t[2]] = true;
    }
    for (std::uint32_t i = 0; i < p.size(); ++i)
        if (corner[i])
            glyph.cornerPoints.push_back(i);
    glyph.flat = std::all_of(p.begin(), p.end(), [](const AcGePoint3d& q) { return q.z == 0.0; });
    MeasureBoundPoints(glyph);
}

void GlyphCache::MeasureBoundPoints(CachedGlyph& glyph)
{
    const std::vector<AcGePoint3d>& p = glyph.points;
    glyph.boundPoints.clear();
    const bool finite = std::all_of(glyph.cornerPoints.begin(), glyph.cornerPoints.end(),
                                    [&](std::uint32_t i)
                                    { return std::isfinite(p[i].x) && std::isfinite(p[i].y); });
    if (!finite)
    {
        glyph.boundPoints = glyph.cornerPoints;
        return;
    }
    std::vector<bool> bound(p.size(), false);
    std::vector<std::uint32_t> order = glyph.cornerPoints;
    for (const double sx : {1.0, -1.0})
        for (const double sy : {1.0, -1.0})
        {
            // Farthest along x first, and along y among equal x: a point
            // bounds when it reaches farther along y than every one before.
            std::sort(order.begin(), order.end(),
                      [&](std::uint32_t a, std::uint32_t b)
                      {
                          if (sx * p[a].x != sx * p[b].x)
                              return sx * p[a].x > sx * p[b].x;
                          return sy * p[a].y > sy * p[b].y;
                      });
            double farthest = -std::numeric_limits<double>::infinity();
            for (const std::uint32_t i : order)
                if (sy * p[i].y > farthest)
                {
                    farthest = sy * p[i].y;
                    bound[i] = true;
                }
        }
    for (const std::uint32_t i : glyph.cornerPoints)
        if (bound[i])
            glyph.boundPoints.push_back(i);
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
    MeasureCorners(glyph);
    return glyph;
}
