#pragma once
// X2DGDIRenderer: the 2D renderer on a GDI device context. It keeps its own
// pen, brush and font descriptions and makes a new GDI object whenever one
// of them changes; it keeps a stack of world-to-device transforms whose last
// element is current.
//
// Drawing goes to the target's output handle, questions (background colour
// and mode, device capabilities) to its attribute handle; in print preview
// the two differ. Outside a frame there is no target: state calls then only
// change the renderer's own descriptions.

#include "foundation/Matrix.h"
#include "foundation/Point2.h"
#include "foundation/Region.h"
#include "framework/DC.h"
#include "framework/GdiObjects.h"
#include "framework/String.h"
#include "framework/Types.h"
#include "render/I2DRenderer.h"
#include "render/MemoryDC.h"
#include "render2d/ReferenceDC.h"

#include <windows.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

class X2DGDIRenderer : public I2DRenderer
{
public:
    X2DGDIRenderer();
    ~X2DGDIRenderer() override;
    X2DGDIRenderer(const X2DGDIRenderer&) = delete;
    X2DGDIRenderer& operator=(const X2DGDIRenderer&) = delete;

    // Set-up and frame.
    bool SetupGraphics(HWND window, XCMemDC* memoryDC, bool drawIntoBitmap,
                       bool softwareRequested) override;
    // The same for any DC: borrows its handles and printing flag. Always true.
    bool SetupGraphics(HWND window, CDC* dc);
    void SetViewport(int x, int y, int width, int height) override;
    // Without a target set by SetMemDC, draws through an XCMemDC over the DC
    // given to SetupGraphics, which the frame's end copies to the window.
    // Resets pen (solid, 1 pixel, black), brush (solid black) and font
    // ("System", all else zero).
    void BeginFrame(std::function<void()> callable) override;
    // Puts back everything the DC held before the frame and deletes the
    // renderer's own objects.
    void EndFrame(std::function<void()> callable) override;
    // The next frame draws into dc itself, which stays the caller's.
    void SetMemDC(CDC* dc) noexcept;

    // Groups become GDI comments in the public EMF comment format, which a
    // metafile DC records and other DCs ignore.
    void BeginGroup(UINT stringId) override;
    void EndGroup() override;
    void Reserved1(DWORD first, DWORD second) override {}
    void Reserved2() override {}
    void DrawImage(HBITMAP image, const CRegion2& rect, COLORREF transparent) override;
    void DrawImageBlended(HBITMAP image, const CRegion2& rect, float opacity,
                          const RECT& source) override;
    // The rectangle is at least 2 x 2 pixels; a positive angle turns the
    // picture counter-clockwise about origin.
    void DrawMetafile(HENHMETAFILE metafile, const CPoint2& origin, double angle,
                      const CRegion2& rect) override;
    void Accept(I2DRenderable& item, IRenderServices* services) override;

    // State.
    COLORREF SetColor(COLORREF color) override;
    COLORREF SetPenColor(COLORREF color) override;
    COLORREF SetFillColor(COLORREF color) override;
    COLORREF SetTextColor(COLORREF color) override;
    // Also the colour rectangle fills put back into the DC.
    COLORREF SetBkColor(COLORREF color) override;
    int GetBkMode() override;
    int SetBkMode(int mode) override;
    int SetLineWidthInInches(const double& inches) override;
    // While printing every new pen is 3 pixels wide, whatever was asked.
    int SetLineWidth(int pixels) override;
    int SetLineStyle(int style) override;
    // Answers the previous code: -1 solid, -2 hollow, else the hatch index.
    int SetFillStyle(int style) override;
    double SetTextAngle(const double& degrees) override;
    UINT SetTextAlign(UINT alignment) override;
    LOGFONTA& SetFont(LOGFONTA& previous, const LOGFONTA& font) override;
    // A face of 32 characters or more (or none) leaves the font unchanged.
    LOGFONTA& SetFontByName(LOGFONTA& previous, const char* face, int points, int weight) override;
    LOGFONTA& GetFont(LOGFONTA& font) override;

    // Transforms and queries.
    void SetWorldWindow(const CRegion2& window) override;
    void MultiplyTransform(const CMatrix& m, bool post) override;
    void PushMatrix() override;
    void PopMatrix() override;
    void SetTransform(const CMatrix& transform) override;
    const CMatrix& GetTransform() override;
    double DeviceToWorldLength(int pixels) override;
    bool IsPrinting() override;
    bool IsRectVisible(const CRegion2& rect) override;
    const CRegion2& GetWorldWindow() override;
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
    void DrawPoint(const CPoint2& point) override;
    void DrawPlacedPolygonF(const float* points, int count, const CPoint2& origin, float angle,
                            bool closed, int fillStyle) override;
    void DrawPolygonF(const float* points, int count, bool closed, int fillStyle) override;
    void DrawPlacedPolygon(const CPoint2* points, int count, const CPoint2& origin, float angle,
                           bool closed, int fillStyle) override;
    void DrawPolygon(const CPoint2* points, int count, bool closed, int fillStyle) override;
    // The whole batch in one polyline call.
    void DrawSegments(const CPoint2* points, unsigned segmentCount) override;
    // Filled triangles under one brush for the batch, one polygon each.
    void DrawTriangles(const CPoint2* points, unsigned triangleCount, int fillStyle) override;
    // corner is the top-left world corner. Solid white is written as pure
    // white without touching pen or brush; solid fills have no outline.
    void FillRect(const CPoint2& corner, const CPoint2& oppositeCorner, int fillStyle) override;
    void DrawRotatedRect(const CPoint2& center, double width, double height, double angle,
                         int fillStyle) override;
    void FillRectBlended(const CRegion2& rect, COLORREF color, float opacity) override;

    // Text, for each string type (GDI2DRendererText.cpp).
#define KST_GDI_TEXT_OPERATIONS(S)                                                                 \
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

    KST_GDI_TEXT_OPERATIONS(const CString&)
    KST_GDI_TEXT_OPERATIONS(const char*)
    KST_GDI_TEXT_OPERATIONS(const CStringW&)
    KST_GDI_TEXT_OPERATIONS(const wchar_t*)
#undef KST_GDI_TEXT_OPERATIONS

    // Coordinate helpers through the current transform; points are rounded
    // with RoundToPixel. A rectangle's left and top come from (minX, maxY),
    // its right and bottom from (maxX, minY), not normalised.
    [[nodiscard]] CPoint WorldToDevicePoint(const CPoint2& point) const noexcept;
    [[nodiscard]] CRect WorldToDeviceRect(const CRegion2& rect) const noexcept;
    [[nodiscard]] CPoint2 DeviceToWorldPoint(const CPoint& point) const noexcept;
    // The world bounding box of the device rectangle.
    [[nodiscard]] CRegion2 DeviceToWorldRect(const CRect& rect) const noexcept;

    // The DC drawn into during a frame; null outside one.
    [[nodiscard]] CDC* GetTargetDC() const noexcept
    {
        return m_target;
    }
    [[nodiscard]] const CRegion2& GetDeviceRect() const noexcept
    {
        return m_deviceRect;
    }

protected:
    // Segment k joins device points 2k and 2k + 1; runs of segments that
    // meet end to start go out as one polyline each, all in one call.
    void DrawDeviceSegments(const POINT* ends, std::size_t segmentCount);
    // The current transform, read by point conversions that run on several
    // threads: it must not change while they run.
    [[nodiscard]] const CMatrix& CurrentTransform() const noexcept
    {
        return m_transforms.back();
    }

private:
    // Fill style code to a brush description in the fill colour; -3 takes
    // style and hatch from the current brush.
    [[nodiscard]] LOGBRUSH BrushForStyle(int fillStyle) const noexcept;
    [[nodiscard]] static LOGBRUSH FillStyleToBrushStyle(int fillStyle, COLORREF color) noexcept;
    void RebuildPen();
    void RebuildBrush();
    void RebuildFont();
    void ReplaceCurrentTransform() noexcept;
    void DrawDevicePolygon(const POINT* points, int count, bool closed, int fillStyle);
    // The DC that answers device questions: the target during a frame, else
    // the DC given to SetupGraphics.
    [[nodiscard]] CDC& AttributeDC() noexcept;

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

    CReferenceDC m_referenceDC;
    CDC* m_target = nullptr;
    // The XCMemDC that BeginFrame made; EndFrame deletes it.
    std::unique_ptr<XCMemDC> m_ownedTarget;
    HWND m_window = nullptr;
    CMatrix m_unitToDevice;
    CMatrix m_worldToUnit;
    std::deque<CMatrix> m_transforms;
    CRegion2 m_deviceRect;
    CRegion2 m_worldWindow;
    COLORREF m_bkColor = RGB(255, 255, 255);
    // Whether the frame's target takes solid fills as brush patterns (see
    // FillRect).
    bool m_fillsWithBrush = false;
    int m_savedDC = 0;
    LOGPEN m_pen{};
    LOGBRUSH m_brush{};
    LOGFONTA m_font{};
    // The objects selected into the target, and what each was made from, so
    // that an unchanged description makes no new object.
    CPen m_penObject;
    CBrush m_brushObject;
    CFont m_fontObject;
    LOGPEN m_penMadeFrom{};
    LOGBRUSH m_brushMadeFrom{};
    LOGFONTA m_fontMadeFrom{};
};
