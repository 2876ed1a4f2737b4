#pragma once
// Makes the glyphs a text needs and its glyph set does not have yet, from
// the GDI font selected into the renderer's device context, with the
// renderer's context current. TrueType characters become filled outlines;
// characters of other fonts are drawn by GDI into a small texture that a
// quad shows. Each glyph's list moves the origin on by the advance, and its
// metrics are in line units (one unit is one text line).

#include <windows.h>

#include <string_view>

class XGLGlyphSet;

void BuildGlyphs(std::string_view text, XGLGlyphSet& glyphs, HDC dc);
void BuildGlyphs(std::wstring_view text, XGLGlyphSet& glyphs, HDC dc);
