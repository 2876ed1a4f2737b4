#pragma once
// OpenGL2DRenderer: the 2D renderer that draws with OpenGL into a view's
// window. World coordinates go straight into GL through an orthographic
// projection of the world window, so the renderer's transform stack is kept
// in step with GL's model-view stack and the world-to-device matrix is only
// worked out when asked for. Polygons are filled through the stencil
// buffer, which gives concave and self-intersecting outlines the even-odd
// rule; hatches are polygon stipples, dashes line stipples; metafiles are
// replayed record by record. Text goes through the base's glyph engine.
//
// It never prints, and it draws in the thread that owns its window's
// context.

#include "foundation/Matrix.h"
#include "foundation/Point2.h"
#include "foundation/Region.h"
#include "render/I2DRenderer.h"
#include "render/OpenGLRendererBase.h"
#include "render2d/GL2DPrimitiveBatch.h"

#include <windows.h>

#include <deque>
#include <functional>

class OpenGL2DRenderer : public OpenGLRendererBase, public I2DRenderer
{
public:
    OpenGL2DRenderer();
    ~OpenGL2DRenderer() override;

    // Set-up and frame.
    // The pixel format of the window's own DC (or of the memory DC's output
    // handle), with 8 stencil bits for the polygon fill.
    bool SetupGraphics(HWND window, XCMemDC* memoryDC, bool drawIntoBitmap,
                       bool softwareRequested) override;
    // The OpenGL viewport sits at the top of the window: y is taken as 0.
    void SetViewport(int x, int y, int width, int height) override;
    // Clears to white after the callable has run.
    void BeginFrame(std::function<void()> callable) override;
    void EndFrame(std::function<void()> callable) override;
    int RunWithContext(std::function<int()> callable) override;
    void MakeCurrent() override;
    // The state every frame starts with: colours black on white, solid lines
    // and fills, the "System" font, blending on, the top transform identity.
    void InitGLState() override;

    // Groups mean nothing on screen.
    void BeginGroup(UINT stringId) override {}
    void EndGroup() override {}
    void Reserved1(DWORD first, DWORD second) override {}
    void Reserved2() override {}
    void DrawImage(HBITMAP image, const CRegion2& rect, COLORREF transparent) override;
    void DrawImageBlended(HBITMAP image, const CRegion2& rect, float opacity,
                          const RECT& source) override;
    void DrawMetafile(HENHMETAFILE metafile, const CPoint2& origin, double angle,
                      const CRegion2& rect) override;
    void Accept(I2DRenderable& item, IRenderServices* services) override;

    // State. Every colour setter also makes its colour GL's current one.
    COLORREF SetColor(COLORREF color) override;
    COLORREF SetPenColor(COLORREF color) override;
    COLORREF SetFillColor(COLORREF color) override;
    COLORREF SetTextColor(COLORREF color) override;
    COLORREF SetBkColor(COLORREF color) override;
    int GetBkMode() override { return m_bkMode; }
    int SetBkMode(int mode) override;
    int SetLineWidthInInches(const double& inches) override;
    // Never thinner than 1; returns GL's line width before.
    int SetLineWidth(int pixels) override;
    int SetLineStyle(int style) override;
    int SetFillStyle(int style) override;
    double SetTextAngle(const double& degrees) override;
    UINT SetTextAlign(UINT alignment) override;
    LOGFONTA& SetFont(LOGFONTA& previous, const LOGFONTA& font) override;
    // A face too long for the description leaves the font as it is.
    LOGFONTA& SetFontByName(LOGFONTA& previous, const char* face, int points, int weight) override;
    LOGFONTA& GetFont(LOGFONTA& font) override;

    // Transforms: the top of the stack is GL's model-view matrix.
    void SetWorldWindow(const CRegion2& window) override;
    void MultiplyTransform(const CMatrix& m, bool post) override;
    void PushMatrix() override;
    // The base level stays.
    void PopMatrix() override;
    void SetTransform(const CMatrix& transform) override;
    const CMatrix& GetTransform() override;
    double DeviceToWorldLength(int pixels) override;
    bool IsPrinting() override { return false; }
    bool IsRectVisible(const CRegion2& rect) override { return true; }
    const CRegion2& GetWorldWindow() override { return m_worldWindow; }
    // Four clip planes in the model-view coordinates current at the call.
    CRegion2 SetClipRect(const CRegion2& rect) override;
    void ResetClip() override;

    // Primitives.
    void DrawArc(const CPoint2& center, float radius, float startAngle, float endAngle,
                 float rotation) override;
    void DrawArcInBox(const CPoint2& corner, const CPoint2& oppositeCorner, const CPoint2& start,
                      const CPoint2& end) override;
    void DrawCircle(const CPoint2& center, float radius, int fillStyle) override;
    void DrawEllipse(const CRegion2& box, int fillStyle) override;
    void DrawLine(const CPoint2& a, const CPoint2& b) override;
    void DrawIndexedSegments(const CPoint2* points, const int* indexPairs,
                             unsigned pairCount) override;
    void DrawSegments(const CPoint2* points, unsigned segmentCount) override;
    void DrawPoint(const CPoint2& point) override;
    void DrawPlacedPolygonF(const float* points, int count, const CPoint2& origin, float angle,
                            bool closed, int fillStyle) override;
    void DrawPolygonF(const float* points, int count, bool closed, int fillStyle) override;
    void DrawPlacedPolygon(const CPoint2* points, int count, const CPoint2& origin, float angle,
                           bool closed, int fillStyle) override;
    void DrawPolygon(const CPoint2* points, int count, bool closed, int fillStyle) override;
    void FillRect(const CPoint2& corner, const CPoint2& oppositeCorner, int fillStyle) override;
    // A solid rotated rectangle gets no outline.
    void DrawRotatedRect(const CPoint2& center, double width, double height, double angle,
                         int fillStyle) override;
    void FillRectBlended(const CRegion2& rect, COLORREF color, float opacity) override;
    // In GL's current colour, whichever was made current last.
    void DrawTriangles(const CPoint2* points, unsigned triangleCount, int fillStyle) override;

    // Text, the same for every string type.
#define KST_GL2D_TEXT_OPERATIONS(S)                                                                \
    CRegion2& MeasureText(S text, CRegion2& extent, UINT format) override;                         \
    CRegion2 MeasureText(S text, UINT format) override;                                            \
    CRect DrawLabelBox(S text, CPoint2& anchor, bool keepPosition) override;                       \
    void DrawRotatedText(S text, const CPoint2& position, const double& angle, UINT alignment)     \
        override;                                                                                  \
    void DrawTextInRect(S text, const CRegion2& rect, UINT format, int backgroundMode) override;   \
    void DrawScaledText(S text, const CRegion2& rect, const double& worldHeight,                   \
                        const double& angle) override;                                             \
    void DrawCenteredText(S text, const CPoint2& center, UINT format, COLORREF background)         \
        override;                                                                                  \
    void DrawOutlinedText(S text, const CPoint2& position, int haloWidth) override;
    KST_GL2D_TEXT_OPERATIONS(const CString&)
    KST_GL2D_TEXT_OPERATIONS(const char*)
    KST_GL2D_TEXT_OPERATIONS(const CStringW&)
    KST_GL2D_TEXT_OPERATIONS(const wchar_t*)
#undef KST_GL2D_TEXT_OPERATIONS

    // The device rectangle last given to SetViewport.
    [[nodiscard]] const RECT& GetViewportRect() const noexcept
    {
        return m_viewport;
    }
    // The window's clip box in world units, as of the last SetViewport,
    // SetWorldWindow or BeginFrame.
    [[nodiscard]] const CRegion2& GetVisibleWorld() const noexcept
    {
        return m_visibleWorld;
    }
    [[nodiscard]] int GetTransformDepth() const noexcept
    {
        return static_cast<int>(m_transforms.size());
    }

private:
    // One step of a COLORREF channel in GL's colour range.
    static constexpr float kColorStep = 0.003921569f;
    // Makes the colour GL's current one.
    void ApplyColor(COLORREF color, float alpha = 1.0f);
    // Lines and solid rectangles wait in the batch until anything else is
    // drawn or any state they depend on changes; every other drawing
    // operation and state change that matters to them calls this first.
    void FlushBatch()
    {
        if (!m_batch.IsEmpty())
            DrawBatch();
    }
    void DrawBatch();
    // A world point through a world-to-device matrix (no perspective).
    [[nodiscard]] static CPoint2 TransformPoint(const CMatrix& m, const CPoint2& p);
    // Moves of GL's model-view that the stored matrix does not follow; used
    // only between a PushMatrix and its PopMatrix.
    void MoveBy(double x, double y);
    void TurnBy(double degrees);
    void ScaleBy(double x, double y);
    void UpdateVisibleWorld();
    // Polygon mode, stipple and colour of one pass, put back when it is done.
    void DrawPolygonCore(const void* points, unsigned vertexType, int count, bool closed,
                         int fillStyle);
    void FillPass(unsigned primitive, int count, int fillStyle, COLORREF color);
    void DrawCirclePass(const CPoint2& center, float radius, int fillStyle, bool outline);
    void DrawRectGL(const CPoint2& a, const CPoint2& b, int fillStyle);
    void OutlineRect(const CPoint2& a, const CPoint2& b);
    void DrawTexturedQuad(const CRegion2& rect, const RECT& source, int width, int height,
                          float opacity);
    [[nodiscard]] int ResolveFillStyle(int fillStyle) const noexcept;
    [[nodiscard]] int PixelsPerInchY() const;
    [[nodiscard]] double WorldHeight() const noexcept;

    template <class S>
    CRegion2& MeasureTextT(S text, CRegion2& extent, UINT format);
    template <class S>
    CRect DrawLabelBoxT(S text, CPoint2& anchor, bool keepPosition);
    template <class S>
    void DrawRotatedTextT(S text, const CPoint2& position, double angle, UINT alignment);
    template <class S>
    void DrawTextInRectT(S text, const CRegion2& rect, UINT format, int backgroundMode);
    template <class S>
    void DrawScaledTextT(S text, const CRegion2& rect, double worldHeight, double angle);
    template <class S>
    void DrawCenteredTextT(S text, const CPoint2& center, UINT format, COLORREF background);
    template <class S>
    void DrawOutlinedTextT(S text, const CPoint2& position, int haloWidth);
    // Text at the model-view origin in the text colour, solid, filled.
    template <class S>
    void DrawTextHere(S text, const double* rectangle, UINT format, int backgroundMode);

    LOGFONTA m_font{};
    CMatrix m_deviceTransform;
    std::deque<CMatrix> m_transforms;
    // One per level: whether m_deviceTransform was worked out for it.
    std::deque<bool> m_transformCached;
    CRegion2 m_worldWindow;
    RECT m_viewport{};
    RECT m_clipBox{};
    CRegion2 m_visibleWorld;
    CRegion2 m_clipRect;
    COLORREF m_penColor = RGB(0, 0, 0);
    COLORREF m_fillColor = RGB(0, 0, 0);
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_lineStyle = LineStyle::Solid;
    int m_fillStyle = FillStyle::Solid;
    UINT m_textAlign = 0;
    int m_bkMode = OPAQUE;
    GL2DPrimitiveBatch m_batch;
    // Whether GL's current colour is to be the batch's once it is drawn, as
    // the immediate calls would have left it; false once a colour was made
    // current after the batch's last primitive.
    bool m_batchColorIsCurrent = false;
};
