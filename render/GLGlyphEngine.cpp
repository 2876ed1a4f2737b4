/*
 * Measures and draws text by building the glyphs it lacks, then laying it out in line units, where
 * one unit is the height of a text line. Narrow and wide text go through the same two templates,
 * Measure and Draw. Draw calls Measure for the text's extent, converts extent and box to line
 * units, and scales the model-view to match before LayOutText runs. The renderer's context must be
 * current throughout, and Draw puts back the matrix and drawing state it changes.
 */
#include "render/GLGlyphEngine.h"

#include "render/GLGlyphBuilder.h"
#include "render/GLGlyphSet.h"
#include "render/GLProjection.h"
#include "render/GLTextLayout.h"
#include "render/GLTextLines.h"
#include "render/GLTextState.h"
#include "render/GLTexture.h"
#include "render/OpenGLRendererBase.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace
{

// Measuring lays out from the left of an unclipped box: alignment, tab
// expansion and prefixes take no part.
constexpr UINT kNotMeasured =
    DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_EXPANDTABS | DT_NOPREFIX;
constexpr UINT kMeasured = DT_CALCRECT | DT_NOCLIP;
// Pins the masks to the values of the Windows DT_ flags, so a redefined flag stops the build.
static_assert(kNotMeasured == 0x84F && kMeasured == 0x500);

// A maximum width smaller than this, of either sign, counts as no limit.
constexpr double kNoWidth = 1e-9;

template <typename Char>
void Measure(OpenGLRendererBase& renderer, std::basic_string_view<Char> text, double* size,
             XGLGlyphSet& glyphs, UINT flags)
{
    // Set first, so that the early return below leaves both sizes at 0.
    size[1] = 0.0;
    // Comes before the split into lines, which works on the glyph set and needs the metrics of new
    // characters.
    BuildGlyphs(text, glyphs, renderer.GetDC());

    flags = (flags & ~kNotMeasured) | kMeasured;
    // Without a width to break at, the wrapping flags are taken out.
    if (std::fabs(size[0]) < kNoWidth)
        flags &= ~(DT_WORDBREAK | DT_EDITCONTROL);

    const double cellHeight = glyphs.GetTextMetrics().tmHeight;
    double pixelsPerUnit = 1.0;
    // Converting a length of 1 yields the scale itself, which the way back from pixels divides by.
    WorldToPixels(pixelsPerUnit);
    if (cellHeight <= 0.0 || pixelsPerUnit == 0.0)
    {
        size[0] = 0.0;
        return;
    }
    // The limit goes from world units to pixels to line units. With a cell of 16 pixels and 2
    // pixels per unit, a limit of 40 becomes 80 pixels, then 5 line units.
    double maxWidth = size[0];
    WorldToPixels(maxWidth);
    maxWidth /= cellHeight;

    double width = 0.0;
    double height = 0.0;
    for (const XGLTextLine& line :
         SplitTextIntoLines(text, LineBreakingOf(glyphs, &maxWidth, flags)))
    {
        // The widest line sets the width, while heights add up.
        width = std::max(width, line.width);
        height += line.height;
    }
    // Back to world units: in the same example a line is 16 / 2 = 8 units high, so two lines of
    // height 1, 3 and 4.5 wide, give a size of 36 by 16.
    const double lineHeight = cellHeight / pixelsPerUnit;
    size[0] = width * lineHeight;
    size[1] = height * lineHeight;
}

// Moves the origin to the nearest window pixel, so that glyph edges fall
// on pixel edges.
void SnapOriginToPixel()
{
    double modelView[16] = {};
    double projection[16] = {};
    GLint viewport[4] = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double wx = 0, wy = 0, wz = 0;
    // A matrix that cannot be inverted leaves the origin where it was.
    if (!gluProject(0.0, 0.0, 0.0, modelView, projection, viewport, &wx, &wy, &wz))
        return;
    double x = 0, y = 0, z = 0;
    // Window position (100.4, 50.7) is taken to (100, 51) and back at the same depth. The result
    // is an offset in the current model-view space, hence a translation.
    if (!gluUnProject(std::round(wx), std::round(wy), wz, modelView, projection, viewport, &x, &y,
                      &z))
        return;
    // Acts on the current matrix, so Draw selects and pushes the model-view first.
    glTranslated(x, y, 0.0);
}

template <typename Char>
void Draw(OpenGLRendererBase& renderer, std::basic_string_view<Char> text, const double* rectangle,
          UINT flags, const COLORREF* background, int backgroundMode, XGLGlyphSet& glyphs)
{
    if (text.empty())
        return;
    BuildGlyphs(text, glyphs, renderer.GetDC());

    const double lineHeight = renderer.GetTextHeight();
    // The sizes below are divided by this height.
    if (lineHeight == 0.0 || !std::isfinite(lineHeight))
        return;

    // The text goes where the model-view puts it, whichever matrix the
    // caller left current.
    GLint matrixMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    SnapOriginToPixel();

    XGLTextState state;
    // The box width, if there is a box, is the limit Measure wraps at; Measure then overwrites it
    // with the text's own width.
    state.size[0] = rectangle ? rectangle[0] : 0.0;
    Measure(renderer, text, state.size, glyphs, flags);
    state.size[0] /= lineHeight;
    state.size[1] /= lineHeight;
    double box[2] = {};
    if (rectangle)
    {
        box[0] = rectangle[0] / lineHeight;
        box[1] = rectangle[1] / lineHeight;
        // The state keeps a pointer, so box is declared outside this block to live until
        // LayOutText is done.
        state.rectangle = box;
    }
    state.flags = flags;
    // Picks up the caller's colour before the layout can change it.
    glGetFloatv(GL_CURRENT_COLOR, state.textColour);
    state.background = background;
    state.backgroundMode = backgroundMode;
    // Follows the measuring, whose results are in unscaled units. From here one unit is one line,
    // as the glyph lists expect.
    glScaled(lineHeight, lineHeight, lineHeight);

    // Blending state is kept too: texture glyphs show through their alpha.
    glPushAttrib(GL_TEXTURE_BIT | GL_LIST_BIT | GL_ENABLE_BIT | GL_POLYGON_BIT |
                 GL_COLOR_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // A caller drawing in wireframe still gets filled glyphs.
    glPolygonMode(GL_FRONT, GL_FILL);
    const bool multisample = renderer.IsMultisample();
    // Asked only of a multisample renderer, and remembered so that the end of Draw can leave
    // multisampling off if it was off.
    const bool multisampleWasOn = multisample && glIsEnabled(GL_MULTISAMPLE);
    // The caller's texture must not tint the background cells.
    UnbindTexture2D();
    if (!glyphs.IsTrueType())
    {
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    else if (multisample)
    {
        glEnable(GL_MULTISAMPLE);
    }
    else
    {
        glDisable(GL_POLYGON_SMOOTH);
    }

    LayOutText(text, glyphs, state);

    // Must run while the model-view is still the current matrix, so the caller's matrix mode comes
    // back last; the attributes pushed above do not include it.
    glPopMatrix();
    glPopAttrib();
    if (multisample && !multisampleWasOn)
        glDisable(GL_MULTISAMPLE);
    glMatrixMode(static_cast<GLenum>(matrixMode));
}

} // namespace

void XGLGlyphEngine::MeasureText(OpenGLRendererBase& renderer, std::string_view text, double* size,
                                 XGLGlyphSet& glyphs, UINT flags)
{
    Measure(renderer, text, size, glyphs, flags);
}

void XGLGlyphEngine::MeasureText(OpenGLRendererBase& renderer, std::wstring_view text, double* size,
                                 XGLGlyphSet& glyphs, UINT flags)
{
    Measure(renderer, text, size, glyphs, flags);
}

void XGLGlyphEngine::DrawText(OpenGLRendererBase& renderer, std::string_view text,
                              const double* rectangle, UINT flags, const COLORREF* background,
                              int backgroundMode, XGLGlyphSet& glyphs)
{
    Draw(renderer, text, rectangle, flags, background, backgroundMode, glyphs);
}

void XGLGlyphEngine::DrawText(OpenGLRendererBase& renderer, std::wstring_view text,
                              const double* rectangle, UINT flags, const COLORREF* background,
                              int backgroundMode, XGLGlyphSet& glyphs)
{
    Draw(renderer, text, rectangle, flags, background, backgroundMode, glyphs);
}
