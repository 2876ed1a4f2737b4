#pragma once
// The glyph engine behind an OpenGL renderer's text entry points: it measures
// and draws text with a glyph set, in the units of the current model-view,
// with the renderer's context current. The renderer base calls it only with
// a glyph set; without one, text measures 0 high and draws nothing.

#include <windows.h>

#include <string_view>

class OpenGLRendererBase;
class XGLGlyphSet;

class IGLTextEngine
{
public:
    virtual ~IGLTextEngine() = default;

    // size: the maximum line width on the way in (0 for none), the text's
    // width and height on the way out.
    virtual void MeasureText(OpenGLRendererBase& renderer, std::string_view text, double* size,
                             XGLGlyphSet& glyphs, UINT flags) = 0;
    virtual void MeasureText(OpenGLRendererBase& renderer, std::wstring_view text, double* size,
                             XGLGlyphSet& glyphs, UINT flags) = 0;

    // Draws at the model-view origin. rectangle: width and height to align
    // in, or null; backgroundMode 1 draws no background.
    virtual void DrawText(OpenGLRendererBase& renderer, std::string_view text,
                          const double* rectangle, UINT flags, const COLORREF* background,
                          int backgroundMode, XGLGlyphSet& glyphs) = 0;
    virtual void DrawText(OpenGLRendererBase& renderer, std::wstring_view text,
                          const double* rectangle, UINT flags, const COLORREF* background,
                          int backgroundMode, XGLGlyphSet& glyphs) = 0;
};
