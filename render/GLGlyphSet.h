#pragma once
// The glyphs of one face and weight for an OpenGL renderer, with the text
// metrics of the GDI font it was last found for. Glyphs are made on first
// use: the common codes (0 to 254) share one block of display lists,
// allocated when the first of them is needed; every rarer code gets a list
// of its own. The lists belong to the renderer's context and its sharing
// list, which has to be current when the set goes.

#include "render/GLGlyph.h"

#include <GL/glew.h>

#include <windows.h>

#include <array>
#include <cstdint>
#include <map>

class XGLGlyphSet
{
public:
    // Codes below this one live in the block of lists.
    static constexpr std::uint32_t kBlockSize = 255;

    XGLGlyphSet() = default;
    virtual ~XGLGlyphSet();
    XGLGlyphSet(const XGLGlyphSet&) = delete;
    XGLGlyphSet& operator=(const XGLGlyphSet&) = delete;

    // Height, ascent, descent and the rest as GDI reports them, in pixels.
    [[nodiscard]] const TEXTMETRICA& GetTextMetrics() const noexcept { return m_metrics; }
    void SetTextMetrics(const TEXTMETRICA& metrics) noexcept { m_metrics = metrics; }
    // Outline glyphs for TrueType fonts, textured quads for the others.
    [[nodiscard]] bool IsTrueType() const noexcept
    {
        return (m_metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
    }

    // The glyph of a character code, with its display list: the block is
    // allocated with the first common code, a rarer code gets a fresh list
    // the first time it is asked for. Not yet built unless it has metrics.
    [[nodiscard]] XGLGlyph& GetGlyph(std::uint32_t code);
    // An existing glyph, or null when the code was never asked for.
    [[nodiscard]] const XGLGlyph* FindGlyph(std::uint32_t code) const;

    // The first list of the block; 0 until a common code was used.
    [[nodiscard]] GLuint GetListBase() const noexcept { return m_listBase; }

private:
    GLuint m_listBase = 0;
    std::array<XGLGlyph, kBlockSize> m_glyphs;
    std::map<std::uint32_t, XGLGlyph> m_wideGlyphs;
    TEXTMETRICA m_metrics{};
};
