#include "render/GLTextLines.h"

#include "render/GLGlyph.h"
#include "render/GLGlyphSet.h"

namespace
{

constexpr unsigned kCR = '\r';
constexpr unsigned kLF = '\n';

template <typename Char>
std::vector<XGLTextLine> SplitLines(std::basic_string_view<Char> text, const XGLLineBreaking& rules)
{
    const std::size_t length = text.size();
    const bool singleLine = (rules.flags & DT_SINGLELINE) != 0;
    const bool wrap = (rules.flags & DT_WORDBREAK) && rules.maxWidth;
    const bool splitWords = (rules.flags & DT_EDITCONTROL) != 0;
    std::vector<XGLTextLine> lines;

    std::size_t start = 0;
    while (start < length)
    {
        XGLTextLine line;
        line.start = start;
        line.end = length;
        std::size_t next = length;
        double sinceBreak = 0.0;
        std::size_t breakAt = std::string_view::npos;

        for (std::size_t i = start; i < length; ++i)
        {
            const unsigned code = GlyphCode(text[i]);
            if (code == kCR || code == kLF)
            {
                if (singleLine)
                    continue;
                line.end = i;
                next = i + 1;
                if (next < length && GlyphCode(text[next]) == kLF)
                    ++next;
                break;
            }
            const double advance = rules.advance ? rules.advance(code) : 0.0;
            line.width += advance;
            sinceBreak += advance;
            if (!wrap)
                continue;
            // A break at the line's start would only leave an empty line.
            if (code == rules.breakCharacter && i != start)
            {
                breakAt = i;
                sinceBreak = advance;
            }
            if (line.width <= *rules.maxWidth)
                continue;
            if (breakAt != std::string_view::npos)
            {
                line.end = breakAt;
                line.width -= sinceBreak;
                next = breakAt + 1;
                break;
            }
            if (splitWords)
            {
                // Every line keeps at least one character.
                if (i == start)
                {
                    line.end = next = i + 1;
                }
                else
                {
                    line.end = next = i;
                    line.width -= advance;
                }
                break;
            }
        }
        lines.push_back(line);
        start = next;
    }
    return lines;
}

} // namespace

std::vector<XGLTextLine> SplitTextIntoLines(std::string_view text, const XGLLineBreaking& rules)
{
    return SplitLines(text, rules);
}

std::vector<XGLTextLine> SplitTextIntoLines(std::wstring_view text, const XGLLineBreaking& rules)
{
    return SplitLines(text, rules);
}

XGLLineBreaking LineBreakingOf(const XGLGlyphSet& glyphs, const double* maxWidth, UINT flags)
{
    XGLLineBreaking rules;
    rules.advance = [&glyphs](unsigned code)
    {
        const XGLGlyph* glyph = glyphs.FindGlyph(code);
        return glyph && glyph->metrics ? static_cast<double>(glyph->metrics->gmfCellIncX) : 0.0;
    };
    // Words part at the font's break character. Some font systems report a
    // printable one for TrueType faces (Wine gives '!'), which would tear
    // words apart and drop the character: the space serves then.
    const unsigned breakCharacter = static_cast<unsigned char>(glyphs.GetTextMetrics().tmBreakChar);
    rules.breakCharacter = breakCharacter > ' ' ? unsigned{' '} : breakCharacter;
    rules.maxWidth = maxWidth;
    rules.flags = flags;
    return rules;
}
