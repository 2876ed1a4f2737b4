#pragma once
// The glyphs of TrueType text, read and tessellated once per font
// description and character and kept for every later text: the font
// tessellator's outline points and triangles in font units with the
// character's advance, which do not depend on where or how large a text is
// drawn. The fonts are made once per description too.
//
// Bounded: at most maxFonts fonts (the least recently used goes first), and
// at most maxGlyphs glyphs of maxCorners triangle corners in all (a glyph
// that would pass either empties every font's glyphs first).

#include "acad/AcGeVector3d.h"
#include "dwgimport/TessellatorFont.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// One character of a font, as a text draws it. Shared: a vectorized
// drawing keeps the glyphs it places, past the cache's own bounds.
struct CachedGlyph : std::enable_shared_from_this<CachedGlyph>
{
    // False for a character GDI cannot outline: it is left out, advance and
    // all.
    bool drawn = false;
    GLYPHMETRICS glyphMetrics{};
    // The outline's points in font units, and its triangles over them in
    // the tessellation's order, each three indices one triangle: a point is
    // the corner of about three triangles, and placed once for all of them.
    std::vector<AcGePoint3d> points;
    std::vector<std::uint32_t> triangles;
    // The largest absolute coordinate of the triangles' corners.
    double extent = 0.0;
    // The points that are corners of a triangle of distinct corners, each
    // once, in order; the least distance between two distinct corners of
    // one triangle; whether every point lies in z = 0. Under a placement
    // that keeps such corners apart (GlyphCornersStayApart), the triangles
    // of distinct corners are those of distinct placed corners.
    std::vector<std::uint32_t> cornerPoints;
    double closest = 0.0;
    bool flat = false;
    // The corner points that can bound a flat glyph's placed corners, each
    // once, in order: those that no other corner point passes, or meets, in
    // both x and y in one of the four diagonal directions. A placed
    // coordinate grows, rounding and all, with x one way and with y one way,
    // so its least and greatest over the corners are at these points.
    std::vector<std::uint32_t> boundPoints;
};

// One font of the cache and the glyphs read of it.
struct CachedFont
{
    explicit CachedFont(const FontDescription& description) : font(description) {}

    // The characters below this are found by their code in direct.
    static constexpr std::size_t kDirect = 256;

    TessellatorFont font;
    std::unordered_map<wchar_t, std::shared_ptr<const CachedGlyph>> glyphs;
    // The glyphs of the first characters, as glyphs holds them; null for one
    // not read yet. A text's characters are mostly these, and a look-up by
    // hash costs a division per character.
    std::array<const CachedGlyph*, kDirect> direct{};
    // The triangle corners of all the glyphs.
    std::size_t corners = 0;
};

class GlyphCache
{
public:
    static constexpr std::size_t kMaxFonts = 16;
    static constexpr std::size_t kMaxGlyphs = 8192;
    // About 6 MB of indices and points.
    static constexpr std::size_t kMaxCorners = std::size_t{1} << 19;

    explicit GlyphCache(std::size_t maxFonts = kMaxFonts, std::size_t maxGlyphs = kMaxGlyphs,
                        std::size_t maxCorners = kMaxCorners);
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // The font of the description, made on first use. It stays until a
    // later FontOf of another description pushes it out.
    [[nodiscard]] CachedFont& FontOf(const FontDescription& description);
    // The character's glyph, read on first use; null when GDI cannot outline
    // it. The cache holds it until the next GlyphOf; weak_from_this shares
    // it for longer.
    [[nodiscard]] const CachedGlyph* GlyphOf(CachedFont& font, wchar_t character);

    [[nodiscard]] std::size_t FontCount() const noexcept { return m_fonts.size(); }
    [[nodiscard]] std::size_t GlyphCount() const noexcept { return m_glyphCount; }
    [[nodiscard]] std::size_t CornerCount() const noexcept { return m_cornerCount; }

    // The glyph a character's data draws as.
    [[nodiscard]] static CachedGlyph ToGlyph(const FontTessellator::CharacterData& data);
    // The glyph's corner points, closest corners, flatness and bound points
    // from its points and triangles.
    static void MeasureCorners(CachedGlyph& glyph);
    // The glyph's bound points from its points and corner points.
    static void MeasureBoundPoints(CachedGlyph& glyph);

private:
    std::size_t m_maxFonts;
    std::size_t m_maxGlyphs;
    std::size_t m_maxCorners;
    // Most recently used first.
    std::vector<std::unique_ptr<CachedFont>> m_fonts;
    std::size_t m_glyphCount = 0;
    std::size_t m_cornerCount = 0;
};
