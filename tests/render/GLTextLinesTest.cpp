/*
 * Checks how text is cut into lines at line breaks and by word wrapping. A table gives the text,
 * width limit, DrawText flags and expected lines; CheckLines runs a row through SplitTextIntoLines
 * and compares the ranges and widths that come back. Letter widths come from a simple rule instead
 * of a font, so the expected widths can be added up by hand.
 */
#include "render/GLTextLines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{

// Letters one unit wide, the space half a unit.
XGLLineBreaking Rules(const double* maxWidth, UINT flags)
{
    // The rules keep the pointer to the limit, not a copy, so the limit must outlive them. Null
    // means no limit.
    XGLLineBreaking rules;
    rules.advance = [](unsigned code) { return code == ' ' ? 0.5 : 1.0; };
    rules.breakCharacter = ' ';
    rules.maxWidth = maxWidth;
    rules.flags = flags;
    return rules;
}

struct ExpectedLine
{
    std::string text;
    double width;
};

struct Case
{
    const char* what;
    std::string text;
    std::optional<double> maxWidth;
    UINT flags;
    std::vector<ExpectedLine> lines;
};

// Runs for narrow and wide text alike. The offsets returned are applied to the narrow c.text in
// both cases, which works because the test texts are plain ASCII with one unit per character.
template <typename Text>
void CheckLines(const Case& c, const Text& text)
{
    const double* maxWidth = c.maxWidth ? &*c.maxWidth : nullptr;
    const std::vector<XGLTextLine> lines = SplitTextIntoLines(text, Rules(maxWidth, c.flags));
    // Must be fatal, as the loop below indexes both lists by the same number.
    ASSERT_EQ(lines.size(), c.lines.size()) << c.what;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        ASSERT_LE(lines[i].start, lines[i].end) << c.what;
        EXPECT_EQ(c.text.substr(lines[i].start, lines[i].end - lines[i].start), c.lines[i].text)
            << c.what << ", line " << i;
        EXPECT_DOUBLE_EQ(lines[i].width, c.lines[i].width) << c.what << ", line " << i;
        EXPECT_DOUBLE_EQ(lines[i].height, 1.0) << c.what << ", line " << i;
    }
}

// In "ab cd ef" with a limit of 5.0, "ab cd" takes 4.5 and the space brings it to 5.0, but the e
// would make 6.0. The line therefore ends before that space, which belongs to neither line, and
// "ef" follows with width 2.
TEST(GLTextLinesTest, BreaksLinesAsDrawTextDoes)
{
    const UINT wrap = DT_WORDBREAK;
    const UINT split = DT_WORDBREAK | DT_EDITCONTROL;
    const Case cases[] = {
        {"CR LF is one break", "AB\r\nC", {}, 0, {{"AB", 2}, {"C", 1}}},
        {"an LF after a break belongs to it", "A\n\nB", {}, 0, {{"A", 1}, {"B", 1}}},
        {"two CRs are two breaks", "A\r\rB", {}, 0, {{"A", 1}, {"", 0}, {"B", 1}}},
        {"a break at the end starts no line", "A\r\n", {}, 0, {{"A", 1}}},
        {"no text, no line", "", {}, 0, {}},
        {"single line keeps breaks out of the width", "A\r\nB", {}, DT_SINGLELINE, {{"A\r\nB", 2}}},
        {"wrap drops the space", "ab cd", 2.5, wrap, {{"ab", 2}, {"cd", 2}}},
        {"no wrap without the flag", "ab cd", 2.5, 0, {{"ab cd", 4.5}}},
        {"no wrap without a width", "ab cd", {}, wrap, {{"ab cd", 4.5}}},
        {"edit control alone does not wrap", "ab cd", 2.5, DT_EDITCONTROL, {{"ab cd", 4.5}}},
        {"wrap at the last space that fits", "ab cd ef", 5.0, wrap, {{"ab cd", 4.5}, {"ef", 2}}},
        {"exactly full stays", "ab cd", 4.5, wrap, {{"ab cd", 4.5}}},
        {"a long word stays whole", "abcdef", 2.5, wrap, {{"abcdef", 6}}},
        {"a long word then wraps at its space", "abcd ef", 2.5, wrap, {{"abcd", 4}, {"ef", 2}}},
        {"edit control splits a long word",
         "abcdef",
         2.5,
         split,
         {{"ab", 2}, {"cd", 2}, {"ef", 2}}},
        {"at least one character a line", "abc", 0.5, split, {{"a", 1}, {"b", 1}, {"c", 1}}},
        {"a space at the line's start is no break", " ab", 1.5, wrap, {{" ab", 2.5}}},
        {"breaks and wrapping together",
         "ab cd\nef gh",
         2.5,
         wrap,
         {{"ab", 2}, {"cd", 2}, {"ef", 2}, {"gh", 2}}},
        {"single line wraps nothing at breaks",
         "ab\ncd",
         10.0,
         DT_SINGLELINE | wrap,
         {{"ab\ncd", 4}}},
    };
    for (const Case& c : cases)
    {
        CheckLines(c, std::string_view(c.text));
        const std::wstring wide(c.text.begin(), c.text.end());
        CheckLines(c, std::wstring_view(wide));
    }
}

TEST(GLTextLinesTest, EightBitCodesAreUnsigned)
{
    // A character above 127 must reach the advance as its code, not as a
    // negative number.
    std::vector<unsigned> seen;
    XGLLineBreaking rules;
    rules.advance = [&seen](unsigned code)
    {
        seen.push_back(code);
        return 1.0;
    };
    // Where char is signed, 0xE9 is -23 and would arrive as 0xFFFFFFE9 if widened directly.
    const std::vector<XGLTextLine> lines = SplitTextIntoLines(std::string_view("\xE9\xFF"), rules);
    ASSERT_EQ(lines.size(), 1u);
    // Comparing the whole list also shows that the advance is asked once per character, in order.
    EXPECT_EQ(seen, (std::vector<unsigned>{0xE9, 0xFF}));
}

} // namespace
