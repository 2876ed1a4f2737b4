#pragma once
// Places text at the model-view origin and draws it, in line units (the
// model-view scaled so that one unit is one text line): clipped to the
// state's box unless DT_NOCLIP, aligned in it, in one line or broken into
// lines, each character with its background cell when the state asks for
// one. The glyphs of the text must be built.

#include <cstdint>
#include <string_view>

class XGLGlyphSet;
struct XGLTextState;

void LayOutText(std::string_view text, const XGLGlyphSet& glyphs, const XGLTextState& state);
void LayOutText(std::wstring_view text, const XGLGlyphSet& glyphs, const XGLTextState& state);

// Draws the glyph of one character code and moves on by its advance; CR and
// LF draw nothing and stay.
void DrawGlyph(std::uint32_t code, const XGLGlyphSet& glyphs, const XGLTextState& state);
