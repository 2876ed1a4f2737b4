#pragma once
// The font an OpenGL renderer is asked to draw text in, and the order under
// which glyph sets are cached: by weight, then by face without regard to
// case. The point size takes no part, since glyphs are built once per face
// and weight and scaled to any size.

#include "framework/String.h"

struct XGLFontRequest
{
    CString face;
    // A GDI font weight; 0 is the default weight.
    int weight = 0;
    // 0 is the default height.
    int pointSize = 0;
};

struct XGLFontRequestLess
{
    [[nodiscard]] bool operator()(const XGLFontRequest& a, const XGLFontRequest& b) const noexcept
    {
        if (a.weight != b.weight)
            return a.weight < b.weight;
        return a.face.CompareNoCase(b.face) < 0;
    }
};
