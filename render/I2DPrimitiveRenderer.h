#pragma once
// The primitive operations of a 2D renderer, in world coordinates, with the
// text operations for every string type. P is the point type, R the region
// type, D and F the double- and single-precision scalars.
//
// Fill styles are the codes of FillStyle; colours are COLORREF; angles are
// degrees, counter-clockwise.

#include "foundation/Point2.h"
#include "foundation/Region.h"
#include "framework/String.h"
#include "render/I2DTextRenderer.h"

namespace FillStyle
{
inline constexpr int Solid = -1;
// Outline only.
inline constexpr int Hollow = -2;
// Whatever SetFillStyle last set; SetFillStyle given Current keeps it.
inline constexpr int Current = -3;
// 0 to 5: hatches in the fill colour (the GDI hatch styles).
inline constexpr int HatchHorizontal = 0;
inline constexpr int HatchVertical = 1;
inline constexpr int HatchForwardDiagonal = 2;
inline constexpr int HatchBackwardDiagonal = 3;
inline constexpr int HatchCross = 4;
inline constexpr int HatchDiagonalCross = 5;
} // namespace FillStyle

// The GDI pen styles.
namespace LineStyle
{
inline constexpr int Solid = 0;
inline constexpr int Dash = 1;
inline constexpr int Dot = 2;
inline constexpr int DashDot = 3;
inline constexpr int DashDotDot = 4;
inline constexpr int None = 5;
} // namespace LineStyle

template <class P, class R, class D, class F>
class I2DPrimitiveRenderer : public I2DTextRenderer<const CString&, P, R>,
                             public I2DTextRenderer<const char*, P, R>,
                             public I2DTextRenderer<const CStringW&, P, R>,
                             public I2DTextRenderer<const wchar_t*, P, R>
{
public:
    using NarrowText = I2DTextRenderer<const CString&, P, R>;
    using CharText = I2DTextRenderer<const char*, P, R>;
    using WideText = I2DTextRenderer<const CStringW&, P, R>;
    using WCharText = I2DTextRenderer<const wchar_t*, P, R>;

    // One overload set over the four string types.
    using CharText::DrawCenteredText;
    using CharText::DrawLabelBox;
    using CharText::DrawOutlinedText;
    using CharText::DrawRotatedText;
    using CharText::DrawScaledText;
    using CharText::DrawTextInRect;
    using CharText::MeasureText;
    using NarrowText::DrawCenteredText;
    using NarrowText::DrawLabelBox;
    using NarrowText::DrawOutlinedText;
    using NarrowText::DrawRotatedText;
    using NarrowText::DrawScaledText;
    using NarrowText::DrawTextInRect;
    using NarrowText::MeasureText;
    using WCharText::DrawCenteredText;
    using WCharText::DrawLabelBox;
    using WCharText::DrawOutlinedText;
    using WCharText::DrawRotatedText;
    using WCharText::DrawScaledText;
    using WCharText::DrawTextInRect;
    using WCharText::MeasureText;
    using WideText::DrawCenteredText;
    using WideText::DrawLabelBox;
    using WideText::DrawOutlinedText;
    using WideText::DrawRotatedText;
    using WideText::DrawScaledText;
    using WideText::DrawTextInRect;
    using WideText::MeasureText;

    // Start and end points lie at the angles plus rotation.
    virtual void DrawArc(const P& center, F radius, F startAngle, F endAngle, F rotation) = 0;
    // The elliptic arc of the box from the ray through start to the ray
    // through end.
    virtual void DrawArcInBox(const P& corner, const P& oppositeCorner, const P& start,
                              const P& end) = 0;
    virtual void DrawCircle(const P& center, F radius, int fillStyle) = 0;
    virtual void DrawEllipse(const R& box, int fillStyle) = 0;
    virtual void DrawLine(const P& a, const P& b) = 0;
    // The outline of the rectangle around the segment, width in world units.
    virtual void DrawThickLine(const P& a, const P& b, int width);
    // indexPairs holds two point indices per pair; a pair of equal indices
    // draws nothing.
    virtual void DrawIndexedSegments(const P* points, const int* indexPairs, unsigned pairCount);
    // Segment i joins points 2i and 2i + 1.
    virtual void DrawSegments(const P* points, unsigned segmentCount);
    virtual void DrawPoint(const P& point) = 0;
    // points: x, y pairs in local coordinates, turned by the angle about the
    // local origin and then moved onto origin.
    virtual void DrawPlacedPolygonF(const F* points, int count, const P& origin, F angle,
                                    bool closed, int fillStyle) = 0;
    virtual void DrawPolygonF(const F* points, int count, bool closed, int fillStyle) = 0;
    virtual void DrawPlacedPolygon(const P* points, int count, const P& origin, F angle,
                                   bool closed, int fillStyle) = 0;
    // Hollow: a polyline, joined back to the first point when closed. Any
    // other style: a filled polygon outlined in the pen.
    virtual void DrawPolygon(const P* points, int count, bool closed, int fillStyle) = 0;
    // Polygon p takes the next counts[p] indices of indices. Without closed
    // flags every polygon is closed; a polygon whose fill flag is set draws
    // in the current fill style, every other one hollow.
    virtual void DrawPolyPolygon(const P* points, const int* indices, const int* counts,
                                 unsigned polygonCount, int totalIndexCount, const bool* closed,
                                 const char* fillFlags);
    virtual void FillRect(const P& corner, const P& oppositeCorner, int fillStyle) = 0;
    // The corners from (-, -) counter-clockwise, drawn with DrawPolygon.
    virtual void DrawRotatedRect(const P& center, D width, D height, D angle, int fillStyle) = 0;
    // Each covered pixel becomes color x opacity + pixel x (1 - opacity).
    virtual void FillRectBlended(const R& rect, COLORREF color, F opacity) = 0;
    // Triangle i is points 3i to 3i + 2.
    virtual void DrawTriangles(const P* points, unsigned triangleCount, int fillStyle);

protected:
    ~I2DPrimitiveRenderer() = default;
};

extern template class I2DPrimitiveRenderer<CPoint2, CRegion2, double, float>;
