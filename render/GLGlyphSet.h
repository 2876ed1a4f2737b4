#pragma once
// The glyphs of one face and weight for an OpenGL renderer, with the text
// metrics of the GDI font it was last found for. The glyph engine fills it
// with the glyphs themselves.

#include <windows.h>

class XGLGlyphSet
{
public:
    XGLGlyphSet() = default;
    virtual ~XGLGlyphSet() = default;
    XGLGlyphSet(const XGLGlyphSet&) = delete;
    XGLGlyphSet& operator=(const XGLGlyphSet&) = delete;

    // Height, ascent, descent and the rest as GDI reports them, in pixels.
    [[nodiscard]] const TEXTMETRICA& GetTextMetrics() const noexcept { return m_metrics; }
    void SetTextMetrics(const TEXTMETRICA& metrics) noexcept { m_metrics = metrics; }

private:
    TEXTMETRICA m_metrics{};
};
