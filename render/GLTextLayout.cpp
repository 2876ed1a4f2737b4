/*
 * Draws a text at the model-view origin, glyph by glyph, from display lists that must already
 * exist in the glyph set. Clipping to the box is set up first, then the vertical alignment, then
 * either a single run or a loop over split lines, each aligned by its own width. The matrix
 * carries the pen position throughout, and a line is about one unit high.
 */
#include "render/GLTextLayout.h"

#include "render/GLGlyphSet.h"
#include "render/GLTextAlign.h"
#include "render/GLTextLines.h"
#include "render/GLTextState.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace
{

constexpr int kClipPlanes = 4;

// Keeps x from 0 to the width and y from -height to 0.
void ClipToBox(const double* box)
{
    // Each row keeps the points where a*x + b*y + c*z + d is not negative: with a box 10 wide, the
    // second row gives 10 - x >= 0.
    const double planes[kClipPlanes][4] = {
        {1.0, 0.0, 0.0, 0.0},
        {-1.0, 0.0, 0.0, box[0]},
        {0.0, 1.0, 0.0, box[1]},
        {0.0, -1.0, 0.0, 0.0},
    };
    for (int i = 0; i < kClipPlanes; ++i)
    {
        glClipPlane(GL_CLIP_PLANE0 + i, planes[i]);
        glEnable(GL_CLIP_PLANE0 + i);
    }
}

void StopClipping()
{
    const double none[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < kClipPlanes; ++i)
    {
        glClipPlane(GL_CLIP_PLANE0 + i, none);
        glDisable(GL_CLIP_PLANE0 + i);
    }
}

// A box of no width counts as no maximum, as the measuring takes it.
const double* MaxWidthOf(const XGLTextState& state)
{
    if (!state.rectangle || std::fabs(state.rectangle[0]) < 1e-9)
        return nullptr;
    return &state.rectangle[0];
}

template <typename Char>
bool IsOneLine(std::basic_string_view<Char> text, const XGLTextState& state)
{
    // DT_SINGLELINE wins over the wrapping flags and over line feeds in the text.
    if (state.flags & DT_SINGLELINE)
        return true;
    const bool wraps = state.rectangle && (state.flags & (DT_WORDBREAK | DT_EDITCONTROL));
    return !wraps && std::find(text.begin(), text.end(), Char('\n')) == text.end();
}

template <typename Char>
void LayOut(std::basic_string_view<Char> text, const XGLGlyphSet& glyphs, const XGLTextState& state)
{
    const bool clip = state.rectangle && !(state.flags & DT_NOCLIP);
    // Must come before any alignment: GL transforms a clip plane by the model-view current at the
    // time of the call, so a later call would shift the box along with the text.
    if (clip)
        ClipToBox(state.rectangle);

    AlignTextVertically(state);
    if (IsOneLine(text, state))
    {
        AlignTextHorizontally(state);
        for (const Char c : text)
            DrawGlyph(GlyphCode(c), glyphs, state);
    }
    else
    {
        // Undoes the steps from line to line only. The vertical alignment above stays in the
        // matrix, as do all the moves of the one-line path.
        glPushMatrix();
        const XGLLineBreaking rules = LineBreakingOf(glyphs, MaxWidthOf(state), state.flags);
        for (const XGLTextLine& line : SplitTextIntoLines(text, rules))
        {
            glPushMatrix();
            AlignTextHorizontally(line.width, state);
            for (std::size_t i = line.start; i < line.end; ++i)
                DrawGlyph(GlyphCode(text[i]), glyphs, state);
            // Returns to the start of the line, so that the step down is not offset by the glyphs'
            // advance.
            glPopMatrix();
            glTranslated(0.0, -line.height, 0.0);
        }
        glPopMatrix();
    }

    if (clip)
        StopClipping();
}

} // namespace

void LayOutText(std::string_view text, const XGLGlyphSet& glyphs, const XGLTextState& state)
{
    LayOut(text, glyphs, state);
}

void LayOutText(std::wstring_view text, const XGLGlyphSet& glyphs, const XGLTextState& state)
{
    LayOut(text, glyphs, state);
}

// Looks glyphs up without creating them, so a character that was never prepared is skipped and
// takes no room.
void DrawGlyph(std::uint32_t code, const XGLGlyphSet& glyphs, const XGLTextState& state)
{
    if (code == '\r' || code == '\n')
        return;
    const XGLGlyph* glyph = glyphs.FindGlyph(code);
    if (!glyph || !glyph->metrics)
        return;

    if (state.backgroundMode != 1 && state.background)
    {
        const COLORREF background = *state.background;
        glColor3f(GetRValue(background) / 255.0f, GetGValue(background) / 255.0f,
                  GetBValue(background) / 255.0f);
        // Drawn before the glyph, one cell wide and one unit high; the text colour has to be set
        // again afterwards.
        glRectf(0.0f, 0.0f, glyph->metrics->gmfCellIncX, 1.0f);
        glColor4fv(state.textColour);
    }
    if (glyph->displayList == 0)
    {
        // Nothing to draw, but the character keeps its place.
        glTranslated(glyph->metrics->gmfCellIncX, 0.0, 0.0);
    }
    else if (glyphs.IsTrueType())
    {
        // Outlines stand on their baseline; the cell's bottom is the
        // descent below it.
        const TEXTMETRICA& metrics = glyphs.GetTextMetrics();
        // A descent of 4 in a height of 20 lifts the outline by 0.2. The lift is taken back after
        // the list, which leaves only the advance.
        const double lift =
            metrics.tmHeight > 0 ? static_cast<double>(metrics.tmDescent) / metrics.tmHeight : 0.0;
        glTranslated(0.0, lift, 0.0);
        glCallList(glyph->displayList);
        glTranslated(0.0, -lift, 0.0);
    }
    else
    {
        glCallList(glyph->displayList);
    }
    // Restores counter-clockwise front faces, whatever winding the list left behind.
    glFrontFace(GL_CCW);
}
