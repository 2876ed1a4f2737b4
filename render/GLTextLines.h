#pragma once
// Breaks a text into the lines the OpenGL text draws, after the DrawText
// flags: CR and LF end a line (an LF right after a break belongs to it)
// unless DT_SINGLELINE is set; with DT_WORDBREAK and a maximum width a line
// that grows too wide ends before its last break character, which is
// dropped, and with DT_EDITCONTROL a word with no break character in it is
// split before the first character that does not fit. Widths are in line
// units, as the glyph advances.

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

class XGLGlyphSet;

struct XGLTextLine
{
    // Positions in the text: the line is [start, end).
    std::size_t start = 0;
    std::size_t end = 0;
    double width = 0.0;
    double height = 1.0;
};

struct XGLLineBreaking
{
    // Advance of a character code.
    std::function<double(unsigned code)> advance;
    // The code words are separated by (the font's break character).
    unsigned breakCharacter = ' ';
    // Null for none; words wrap only with one and DT_WORDBREAK.
    const double* maxWidth = nullptr;
    UINT flags = 0;
};

// A text of length 0 has no line.
[[nodiscard]] std::vector<XGLTextLine> SplitTextIntoLines(std::string_view text,
                                                          const XGLLineBreaking& rules);
[[nodiscard]] std::vector<XGLTextLine> SplitTextIntoLines(std::wstring_view text,
                                                          const XGLLineBreaking& rules);

// Line breaking with the advances and the break character of a glyph set
// whose glyphs for the text are built; a glyph never built advances by 0.
[[nodiscard]] XGLLineBreaking LineBreakingOf(const XGLGlyphSet& glyphs, const double* maxWidth,
                                             UINT flags);
