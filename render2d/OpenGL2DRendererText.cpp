// The text operations of the OpenGL 2D renderer, written once for the four
// string types. The glyph engine behind the base draws at the model-view
// origin, so each operation moves GL's model-view to where its text goes.

#include "render/Region2Ops.h"
#include "render2d/OpenGL2DRenderer.h"

#include <GL/glew.h>

namespace
{

// Centre, vertical centre, tabs expanded, no prefix; drawing adds no clip.
constexpr UINT kLabelMeasureFormat = DT_CENTER | DT_VCENTER | DT_EXPANDTABS | DT_NOPREFIX;
constexpr UINT kLabelDrawFormat = kLabelMeasureFormat | DT_NOCLIP;
static_assert(kLabelMeasureFormat == 0x845 && kLabelDrawFormat == 0x945);

// The translucency of the box behind centred text.
constexpr float kCenteredTextBackground = 0.6f;

bool IsEmptyText(const CString& text)
{
    return text.IsEmpty();
}
bool IsEmptyText(const CStringW& text)
{
    return text.IsEmpty();
}
bool IsEmptyText(const char* text)
{
    return !text || !*text;
}
bool IsEmptyText(const wchar_t* text)
{
    return !text || !*text;
}

void MeasureWith(OpenGLRendererBase& base, const CString& text, double* size, UINT format)
{
    base.DrawTextInRectStr(text, size, format);
}
void MeasureWith(OpenGLRendererBase& base, const CStringW& text, double* size, UINT format)
{
    base.DrawTextInRectStrW(text, size, format);
}
void MeasureWith(OpenGLRendererBase& base, const char* text, double* size, UINT format)
{
    base.DrawTextInRectA(text, size, format);
}
void MeasureWith(OpenGLRendererBase& base, const wchar_t* text, double* size, UINT format)
{
    base.DrawTextInRectW(text, size, format);
}

void DrawWith(OpenGLRendererBase& base, const CString& text, const double* rectangle, UINT format,
              const COLORREF* background, int backgroundMode)
{
    base.DrawTextAtStr(text, rectangle, format, background, backgroundMode);
}
void DrawWith(OpenGLRendererBase& base, const CStringW& text, const double* rectangle, UINT format,
              const COLORREF* background, int backgroundMode)
{
    base.DrawTextAtStrW(text, rectangle, format, background, backgroundMode);
}
void DrawWith(OpenGLRendererBase& base, const char* text, const double* rectangle, UINT format,
              const COLORREF* background, int backgroundMode)
{
    base.DrawTextAtA(text, rectangle, format, background, backgroundMode);
}
void DrawWith(OpenGLRendererBase& base, const wchar_t* text, const double* rectangle, UINT format,
              const COLORREF* background, int backgroundMode)
{
    base.DrawTextAtW(text, rectangle, format, background, backgroundMode);
}

double Width(const CRegion2& region)
{
    return region.x.largest - region.x.smallest;
}

double Height(const CRegion2& region)
{
    return region.y.largest - region.y.smallest;
}

} // namespace

template <class S>
void OpenGL2DRenderer::DrawTextHere(S text, const double* rectangle, UINT format,
                                    int backgroundMode)
{
    FlushBatch();
    ApplyColor(m_textColor);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    const int previousStyle = SetFillStyle(FillStyle::Solid);
    DrawWith(*this, text, rectangle, format, &m_bkColor, backgroundMode);
    SetFillStyle(previousStyle);
}

template <class S>
CRegion2& OpenGL2DRenderer::MeasureTextT(S text, CRegion2& extent, UINT format)
{
    if (IsEmptyText(text))
        return extent;
    double size[2] = {0.0, 0.0};
    MeasureWith(*this, text, size, format);
    extent.x = CRange(size[0], 0.0);
    extent.y = CRange(0.0, -size[1]);
    return extent;
}

template <class S>
void OpenGL2DRenderer::DrawRotatedTextT(S text, const CPoint2& position, double angle,
                                        UINT alignment)
{
    if (IsEmptyText(text))
        return;
    PushMatrix();
    MoveBy(position.x, position.y);
    TurnBy(angle);
    double baselineOffset = 0.0;
    const UINT format = TextAlignToDrawTextFlags(alignment, baselineOffset);
    MoveBy(0.0, baselineOffset);
    DrawTextHere(text, nullptr, format, m_bkMode);
    PopMatrix();
}

template <class S>
void OpenGL2DRenderer::DrawTextInRectT(S text, const CRegion2& rect, UINT format,
                                       int backgroundMode)
{
    if (IsEmptyText(text))
        return;
    PushMatrix();
    MoveBy(rect.x.smallest, rect.y.largest);
    const double box[2] = {Width(rect), Height(rect)};
    DrawTextHere(text, box, format, backgroundMode);
    PopMatrix();
}

template <class S>
void OpenGL2DRenderer::DrawScaledTextT(S text, const CRegion2& rect, double worldHeight,
                                       double angle)
{
    if (IsEmptyText(text))
        return;
    const double width = Width(rect);
    const double height = Height(rect);
    PushMatrix();
    MoveBy((rect.x.largest + rect.x.smallest) / 2.0, (rect.y.largest + rect.y.smallest) / 2.0);
    TurnBy(angle);
    MoveBy(-width / 2.0, height / 2.0);

    // The world height at the current zoom, in pixels, as the font's height.
    const double worldWidth = Width(m_worldWindow);
    const double viewportWidth = m_viewport.right - m_viewport.left;
    const int pixels =
        worldWidth != 0.0 ? static_cast<int>(worldHeight * viewportWidth / worldWidth) : 0;
    const LOGFONTA saved = m_font;
    LOGFONTA scaled = saved;
    scaled.lfHeight = -::MulDiv(pixels, PixelsPerInchY(), 72);
    LOGFONTA replaced{};
    SetFont(replaced, scaled);

    double baselineOffset = 0.0;
    const UINT format = TextAlignToDrawTextFlags(m_textAlign, baselineOffset);
    MoveBy(0.0, baselineOffset);
    const double box[2] = {width, height};
    DrawTextHere(text, box, format, m_bkMode);

    SetFont(replaced, saved);
    PopMatrix();
}

template <class S>
void OpenGL2DRenderer::DrawCenteredTextT(S text, const CPoint2& center, UINT format,
                                         COLORREF background)
{
    if (IsEmptyText(text))
        return;
    CRegion2 size{{0.0, 0.0}, {0.0, 0.0}};
    MeasureTextT(text, size, format);
    const double halfWidth = Width(size) / 2.0;
    const double halfHeight = Height(size) / 2.0;
    CRegion2 box;
    box.x = CRange(center.x + halfWidth, center.x - halfWidth);
    box.y = CRange(center.y + halfHeight, center.y - halfHeight);
    FillRectBlended(box, background, kCenteredTextBackground);
    DrawTextInRectT(text, box, format, TRANSPARENT);
}

template <class S>
void OpenGL2DRenderer::DrawOutlinedTextT(S text, const CPoint2& position, int haloWidth)
{
    if (IsEmptyText(text))
        return;
    const double pixel = DeviceToWorldLength(1);
    const int savedMode = SetBkMode(TRANSPARENT);
    const COLORREF savedText = SetTextColor(m_bkColor);
    // Whole degrees, as the font holds them.
    const double angle = m_font.lfEscapement / 10;
    constexpr UINT kAlignment = TA_BOTTOM | TA_CENTER;
    for (int i = -haloWidth; i < haloWidth; ++i)
    {
        for (int j = -haloWidth; j < haloWidth; ++j)
        {
            if (i == 0 && j == 0)
                continue;
            PushMatrix();
            MoveBy(i * pixel, j * pixel);
            DrawRotatedTextT(text, position, angle, kAlignment);
            PopMatrix();
        }
    }
    SetTextColor(savedText);
    DrawRotatedTextT(text, position, angle, kAlignment);
    SetBkMode(savedMode);
}

template <class S>
CRect OpenGL2DRenderer::DrawLabelBoxT(S text, CPoint2& anchor, bool keepPosition)
{
    if (IsEmptyText(text))
        return CRect();
    CRegion2 size{{0.0, 0.0}, {0.0, 0.0}};
    MeasureTextT(text, size, kLabelMeasureFormat);
    const double halfWidth = Width(size) / 2.0;
    const double halfHeight = Height(size) / 2.0;
    CRegion2 box;
    box.x = CRange(anchor.x + halfWidth, anchor.x - halfWidth);
    box.y = CRange(anchor.y + halfHeight, anchor.y - halfHeight);
    if (!keepPosition)
    {
        MoveInside(m_visibleWorld, box);
        anchor =
            CPoint2((box.x.largest + box.x.smallest) / 2.0, (box.y.largest + box.y.smallest) / 2.0);
    }
    DrawTextInRectT(text, box, kLabelDrawFormat, m_bkMode);
    const CPoint2 topLeft(box.x.smallest, box.y.largest);
    const CPoint2 bottomRight(box.x.largest, box.y.smallest);
    if (m_bkMode != TRANSPARENT)
        OutlineRect(topLeft, bottomRight);

    const CMatrix& device = GetTransform();
    const CPoint2 deviceTopLeft = TransformPoint(device, topLeft);
    const CPoint2 deviceBottomRight = TransformPoint(device, bottomRight);
    return CRect(static_cast<int>(deviceTopLeft.x), static_cast<int>(deviceTopLeft.y),
                 static_cast<int>(deviceBottomRight.x), static_cast<int>(deviceBottomRight.y));
}

#define KST_GL2D_TEXT_BODIES(S)                                                                    \
    CRegion2& OpenGL2DRenderer::MeasureText(S text, CRegion2& extent, UINT format)                 \
    {                                                                                              \
        return MeasureTextT<S>(text, extent, format);                                              \
    }                                                                                              \
    CRegion2 OpenGL2DRenderer::MeasureText(S text, UINT format)                                    \
    {                                                                                              \
        CRegion2 extent{{0.0, 0.0}, {0.0, 0.0}};                                                   \
        return MeasureTextT<S>(text, extent, format);                                              \
    }                                                                                              \
    CRect OpenGL2DRenderer::DrawLabelBox(S text, CPoint2& anchor, bool keepPosition)               \
    {                                                                                              \
        return DrawLabelBoxT<S>(text, anchor, keepPosition);                                       \
    }                                                                                              \
    void OpenGL2DRenderer::DrawRotatedText(S text, const CPoint2& position, const double& angle,   \
                                           UINT alignment)                                         \
    {                                                                                              \
        DrawRotatedTextT<S>(text, position, angle, alignment);                                     \
    }                                                                                              \
    void OpenGL2DRenderer::DrawTextInRect(S text, const CRegion2& rect, UINT format,               \
                                          int backgroundMode)                                      \
    {                                                                                              \
        DrawTextInRectT<S>(text, rect, format, backgroundMode);                                    \
    }                                                                                              \
    void OpenGL2DRenderer::DrawScaledText(S text, const CRegion2& rect, const double& worldHeight, \
                                          const double& angle)                                     \
    {                                                                                              \
        DrawScaledTextT<S>(text, rect, worldHeight, angle);                                        \
    }                                                                                              \
    void OpenGL2DRenderer::DrawCenteredText(S text, const CPoint2& center, UINT format,            \
                                            COLORREF background)                                   \
    {                                                                                              \
        DrawCenteredTextT<S>(text, center, format, background);                                    \
    }                                                                                              \
    void OpenGL2DRenderer::DrawOutlinedText(S text, const CPoint2& position, int haloWidth)        \
    {                                                                                              \
        DrawOutlinedTextT<S>(text, position, haloWidth);                                           \
    }

KST_GL2D_TEXT_BODIES(const CString&)
KST_GL2D_TEXT_BODIES(const char*)
KST_GL2D_TEXT_BODIES(const CStringW&)
KST_GL2D_TEXT_BODIES(const wchar_t*)
#undef KST_GL2D_TEXT_BODIES
