#pragma once
// The eight text operations of a 2D renderer, the same for every string type
// a caller may hold. P is the world point type, R the world region type.

#include "framework/Types.h"

#include <windows.h>

template <class S, class P, class R>
class I2DTextRenderer
{
public:
    // The text's box in world units; only its width and height mean
    // anything. An empty text leaves extent unchanged. Returns extent.
    virtual R& MeasureText(S text, R& extent, UINT format) = 0;
    // All zero for an empty text.
    virtual R MeasureText(S text, UINT format) = 0;
    // Draws the text in a box centred on the anchor, moved inside the view
    // unless keepPosition is set; the anchor follows the box.
    virtual CRect DrawLabelBox(S text, P& anchor, bool keepPosition) = 0;
    virtual void DrawRotatedText(S text, const P& position, const double& angle,
                                 UINT alignment) = 0;
    virtual void DrawTextInRect(S text, const R& rect, UINT format, int backgroundMode) = 0;
    virtual void DrawScaledText(S text, const R& rect, const double& worldHeight,
                                const double& angle) = 0;
    virtual void DrawCenteredText(S text, const P& center, UINT format, COLORREF background) = 0;
    // A halo of the background colour haloWidth pixels wide around the text.
    virtual void DrawOutlinedText(S text, const P& position, int haloWidth) = 0;

protected:
    // Renderers are deleted through IRendererBase.
    ~I2DTextRenderer() = default;
};
