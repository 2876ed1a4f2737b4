#pragma once
// The test double for code that draws in 2D: an I2DRenderer that logs every
// call, with its arguments, as one CallLine text, and draws nothing.
//
// It keeps the state that the interface hands back (colours, styles, font,
// text angle, world window, transform stack, clip) so that drawing code that
// saves and restores state sees its own values. The interface's default
// operations (DrawThickLine, DrawSegments, ...) are logged and then run, so
// the log shows each one followed by the calls it makes.

#include "foundation/Matrix.h"
#include "foundation/Region.h"
#include "render/I2DRenderer.h"
#include "tests/support/CallLine.h"
#include "tests/support/RecordingRendererBase.h"

#include <string>
#include <string_view>
#include <vector>

class RecordingRenderer2D : public RecordingRendererBase<I2DRenderer>
{
public:
    RecordingRenderer2D();

    // Answers and kept state.
    bool printing = false;
    bool rectVisible = true;
    // Vertical pixels per inch of the pretended target.
    int pixelsPerInch = 96;
    // Width and height that MeasureText gives a non-empty text, in world units.
    double textWidth = 10.0;
    double textHeight = 2.0;
    double worldUnitsPerPixel = 1.0;
    COLORREF penColor = 0;
    COLORREF fillColor = 0;
    COLORREF textColor = 0;
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int lineWidth = 1;
    int lineStyle = LineStyle::Solid;
    int fillStyle = FillStyle::Solid;
    double textAngle = 0.0;
    UINT textAlign = 0;
    LOGFONTA font{};
    CRegion2 worldWindow;
    CRegion2 clipRect;
    // The bottom element is the base transform; the last is current.
    std::vector<CMatrix> transforms;

    // Text, for each string type.
#define KST_RECORDING_TEXT_OPERATIONS(S)                                                           \
    CRegion2& MeasureText(S text, CRegion2& extent, UINT format) override                          \
    {                                                                                              \
        return LogMeasureText(TextOf(text), extent, format);                                       \
    }                                                                                              \
    CRegion2 MeasureText(S text, UINT format) override                                             \
    {                                                                                              \
        return LogMeasureText(TextOf(text), format);                                               \
    }                                                                                              \
    CRect DrawLabelBox(S text, CPoint2& anchor, bool keepPosition) override                        \
    {                                                                                              \
        return LogDrawLabelBox(TextOf(text), anchor, keepPosition);                                \
    }                                                                                              \
    void DrawRotatedText(S text, const CPoint2& position, const double& angle, UINT alignment)     \
        override                                                                                   \
    {                                                                                              \
        Log(CallLine("DrawRotatedText")                                                            \
                .Text(TextOf(text))                                                                \
                .Arg(position)                                                                     \
                .Arg(angle)                                                                        \
                .Arg(alignment));                                                                  \
    }                                                                                              \
    void DrawTextInRect(S text, const CRegion2& rect, UINT format, int backgroundMode) override    \
    {                                                                                              \
        Log(CallLine("DrawTextInRect")                                                             \
                .Text(TextOf(text))                                                                \
                .Arg(rect)                                                                         \
                .Arg(format)                                                                       \
                .Arg(backgroundMode));                                                             \
    }                                                                                              \
    void DrawScaledText(S text, const CRegion2& rect, const double& worldHeight,                   \
                        const double& angle) override                                              \
    {                                                                                              \
        Log(CallLine("DrawScaledText").Text(TextOf(text)).Arg(rect).Arg(worldHeight).Arg(angle));  \
    }                                                                                              \
    void DrawCenteredText(S text, const CPoint2& center, UINT format, COLORREF background)         \
        override                                                                                   \
    {                                                                                              \
        Log(CallLine("DrawCenteredText")                                                           \
                .Text(TextOf(text))                                                                \
                .Arg(center)                                                                       \
                .Arg(format)                                                                       \
                .Color(background));                                                               \
    }                                                                                              \
    void DrawOutlinedText(S text, const CPoint2& position, int haloWidth) override                 \
    {                                                                                              \
        Log(CallLine("DrawOutlinedText").Text(TextOf(text)).Arg(position).Arg(haloWidth));         \
    }

    KST_RECORDING_TEXT_OPERATIONS(const CString&)
    KST_RECORDING_TEXT_OPERATIONS(const char*)
    KST_RECORDING_TEXT_OPERATIONS(const CStringW&)
    KST_RECORDING_TEXT_OPERATIONS(const wchar_t*)
#undef KST_RECORDING_TEXT_OPERATIONS

    // Primitives.
    void DrawArc(const CPoint2& center, float radius, float startAngle, float endAngle,
                 float rotation) override;
    void DrawArcInBox(const CPoint2& corner, const CPoint2& oppositeCorner, const CPoint2& start,
                      const CPoint2& end) override;
    void DrawCircle(const CPoint2& center, float radius, int style) override;
    void DrawEllipse(const CRegion2& box, int style) override;
    void DrawLine(const CPoint2& a, const CPoint2& b) override;
    void DrawThickLine(const CPoint2& a, const CPoint2& b, int width) override;
    void DrawIndexedSegments(const CPoint2* points, const int* indexPairs,
                             unsigned pairCount) override;
    void DrawSegments(const CPoint2* points, unsigned segmentCount) override;
    void DrawPoint(const CPoint2& point) override;
    void DrawPlacedPolygonF(const float* points, int count, const CPoint2& origin, float angle,
                            bool closed, int style) override;
    void DrawPolygonF(const float* points, int count, bool closed, int style) override;
    void DrawPlacedPolygon(const CPoint2* points, int count, const CPoint2& origin, float angle,
                           bool closed, int style) override;
    void DrawPolygon(const CPoint2* points, int count, bool closed, int style) override;
    void DrawPolyPolygon(const CPoint2* points, const int* indices, const int* counts,
                         unsigned polygonCount, int totalIndexCount, const bool* closed,
                         const char* fillFlags) override;
    void FillRect(const CPoint2& corner, const CPoint2& oppositeCorner, int style) override;
    void DrawRotatedRect(const CPoint2& center, double width, double height, double angle,
                         int style) override;
    void FillRectBlended(const CRegion2& rect, COLORREF color, float opacity) override;
    void DrawTriangles(const CPoint2* points, unsigned triangleCount, int style) override;

    // Main operations.
    void BeginGroup(UINT stringId) override;
    void EndGroup() override;
    void Reserved1(DWORD first, DWORD second) override;
    void Reserved2() override;
    void Reserved3(DWORD first, DWORD second) override;
    void Reserved4() override;
    void Reserved5(DWORD value) override;
    void Reserved6() override;
    void DrawImage(HBITMAP image, const CRegion2& rect, COLORREF transparent) override;
    void DrawImageBlended(HBITMAP image, const CRegion2& rect, float opacity,
                          const RECT& source) override;
    void DrawMetafile(HENHMETAFILE metafile, const CPoint2& origin, double angle,
                      const CRegion2& rect) override;
    // Logs only: the item is not asked to draw.
    void Accept(I2DRenderable& item, IRenderServices* services) override;
    COLORREF SetColor(COLORREF color) override;
    COLORREF SetPenColor(COLORREF color) override;
    COLORREF SetFillColor(COLORREF color) override;
    COLORREF SetTextColor(COLORREF color) override;
    COLORREF SetBkColor(COLORREF color) override;
    int GetBkMode() override;
    int SetBkMode(int mode) override;
    int SetLineWidthInInches(const double& inches) override;
    int SetLineWidth(int pixels) override;
    int SetLineStyle(int style) override;
    // FillStyle::Current keeps the style.
    int SetFillStyle(int style) override;
    double SetTextAngle(const double& degrees) override;
    UINT SetTextAlign(UINT alignment) override;
    LOGFONTA& SetFont(LOGFONTA& previous, const LOGFONTA& newFont) override;
    LOGFONTA& SetFontByName(LOGFONTA& previous, const char* face, int points, int weight) override;
    LOGFONTA& GetFont(LOGFONTA& out) override;
    void SetWorldWindow(const CRegion2& window) override;
    void MultiplyTransform(const CMatrix& m, bool post) override;
    void PushMatrix() override;
    // Keeps the base transform.
    void PopMatrix() override;
    void SetTransform(const CMatrix& transform) override;
    const CMatrix& GetTransform() override;
    // pixels x worldUnitsPerPixel.
    double DeviceToWorldLength(int pixels) override;
    bool IsPrinting() override;
    bool IsRectVisible(const CRegion2& rect) override;
    const CRegion2& GetWorldWindow() override;
    CRegion2 SetClipRect(const CRegion2& rect) override;
    void ResetClip() override;

private:
    static std::string TextOf(const CString& text)
    {
        return text.str();
    }
    static std::string TextOf(const char* text)
    {
        return text ? text : "";
    }
    static std::string TextOf(const CStringW& text);
    static std::string TextOf(const wchar_t* text);

    CRegion2& LogMeasureText(const std::string& text, CRegion2& extent, UINT format);
    CRegion2 LogMeasureText(const std::string& text, UINT format);
    CRect LogDrawLabelBox(const std::string& text, CPoint2& anchor, bool keepPosition);
};
