#pragma once
// One character of one font as the OpenGL text draws it: the display list
// that draws the character and moves the origin on by its advance, the
// character's metrics in line units, and for fonts without outlines the
// small texture the list draws on a quad.

#include <GL/glew.h>

#include <windows.h>

#include <cstdint>
#include <memory>

class XGLTexture;

struct XGLGlyph
{
    // 0 while no list could be had for the character.
    GLuint displayList = 0;
    // Empty until the glyph is built; a glyph that could not be drawn keeps
    // the metrics it was measured with.
    std::shared_ptr<GLYPHMETRICSFLOAT> metrics;
    // Characters of fonts without outlines only.
    std::shared_ptr<XGLTexture> texture;
};

// The code a character of a text stands for: 8-bit characters are unsigned
// bytes, wide ones 16-bit units.
[[nodiscard]] inline unsigned GlyphCode(char c) noexcept
{
    return static_cast<unsigned char>(c);
}
[[nodiscard]] inline unsigned GlyphCode(wchar_t c) noexcept
{
    return static_cast<std::uint16_t>(c);
}
