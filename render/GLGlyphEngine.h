#pragma once
// The glyph engine of the OpenGL renderers: text measured and drawn with
// display-list glyphs of the renderer's GDI font, laid out after the
// DrawText flags and sized in screen pixels (a line is as high as the
// font's cell, whatever the model scale). Every renderer base installs one.

#include "render/GLTextEngine.h"

class XGLGlyphEngine : public IGLTextEngine
{
public:
    // Fills size with the text's width and height; size[0] comes in as the
    // maximum line width, 0 for none.
    void MeasureText(OpenGLRendererBase& renderer, std::string_view text, double* size,
                     XGLGlyphSet& glyphs, UINT flags) override;
    void MeasureText(OpenGLRendererBase& renderer, std::wstring_view text, double* size,
                     XGLGlyphSet& glyphs, UINT flags) override;

    // Draws in the current colour with the top left of the text (or of its
    // box) at the model-view origin, moved to the nearest pixel.
    void DrawText(OpenGLRendererBase& renderer, std::string_view text, const double* rectangle,
                  UINT flags, const COLORREF* background, int backgroundMode,
                  XGLGlyphSet& glyphs) override;
    void DrawText(OpenGLRendererBase& renderer, std::wstring_view text, const double* rectangle,
                  UINT flags, const COLORREF* background, int backgroundMode,
                  XGLGlyphSet& glyphs) override;
};
