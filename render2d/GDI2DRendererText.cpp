// The text operations of X2DGDIRenderer, written once over the string type.
// Narrow strings use the narrow GDI calls, wide strings the wide ones; the
// string classes use their stored length, C strings run to their zero.

#include "framework/ScreenDpi.h"
#include "render2d/GDI2DRenderer.h"
#include "render2d/GDI2DScopedState.h"

#include <cmath>
#include <cstring>
#include <cwchar>

namespace
{

// The Length and Chars overloads are what lets one template body serve all four string types: the
// overload picks the count and the pointer, and the pointer type in turn picks the narrow or wide
// GDI call. A stored length also counts zeros inside the string.
int Length(const CString& text) noexcept
{
    return text.GetLength();
}
int Length(const CStringW& text) noexcept
{
    return text.GetLength();
}
// Null counts as length 0, which MeasureTextT takes as nothing to measure.
int Length(const char* text) noexcept
{
    return text ? static_cast<int>(std::strlen(text)) : 0;
}
int Length(const wchar_t* text) noexcept
{
    return text ? static_cast<int>(std::wcslen(text)) : 0;
}

const char* Chars(const CString& text) noexcept
{
    return text.GetString();
}
const wchar_t* Chars(const CStringW& text) noexcept
{
    return text.GetString();
}
// Replaces null by a valid pointer, matching the 0 that Length gives for it; the two must keep
// agreeing, since they are passed to GDI as a pair.
const char* Chars(const char* text) noexcept
{
    return text ? text : "";
}
const wchar_t* Chars(const wchar_t* text) noexcept
{
    return text ? text : L"";
}

// With DT_CALCRECT in the format nothing is drawn and rect receives the extent of the text
// instead.
template <class S>
void DrawTextOnce(CDC& dc, S text, RECT& rect, UINT format)
{
    dc.DrawText(Chars(text), Length(text), &rect, format);
}

// What x and y mean depends on the text alignment set in the DC, so callers set it first and put
// it back afterwards.
template <class S>
void TextOutAt(CDC& dc, int x, int y, S text)
{
    dc.TextOut(x, y, Chars(text), Length(text));
}

// DrawText whose vertical centring and bottom alignment also work for text
// of several lines, which DrawText itself only honours on a single line:
// the text is measured, moved down within the rectangle and clipped to it.
template <class S>
void DrawTextAligned(CDC& dc, S text, RECT& rect, UINT format)
{
    // DrawText expects top-left alignment without use of the current position; an alignment left
    // by other code would shift its output.
    const UINT oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    // A measuring call needs no placement, and for a single line DrawText does the vertical
    // placement itself, so both take the plain path.
    const bool emulate =
        (format & (DT_CALCRECT | DT_SINGLELINE)) == 0 && (format & (DT_VCENTER | DT_BOTTOM)) != 0;
    // Must be read before DT_NOCLIP is added to the format below, or the caller's wish to clip
    // would be lost.
    const bool clip = (format & DT_NOCLIP) == 0;

    CRect r(rect);
    CRgn savedClip;
    bool hadClip = false;
    bool clipped = false;
    if (emulate)
    {
        format |= DT_NOCLIP;
        // The measuring pass keeps r.top and sets r.bottom to the end of the text. It uses the
        // same format and width as the drawing, so lines break at the same places.
        DrawTextOnce(dc, text, r, format | DT_CALCRECT);
        // For a rectangle from 100 to 200 and text 40 high, r is 100 to 140: centring gives 150 -
        // 120 = 30 and bottom alignment 100 - 40 = 60. Text taller than the rectangle gives a
        // negative dy and starts above it. If both flags are set, centring wins.
        const int dy = (format & DT_VCENTER) != 0
                           ? (rect.top + rect.bottom) / 2 - (r.top + r.bottom) / 2
                           : (rect.bottom - rect.top) - (r.bottom - r.top);
        r.OffsetRect(0, dy);
        // Measuring may have changed the width, so the full width comes back for DT_CENTER and
        // DT_RIGHT to work against. The height is that of the caller's rectangle, so in the
        // example r becomes 130 to 230 and reaches past the bottom; hence DT_NOCLIP and the clip
        // region of its own.
        r = CRect(rect.left, r.top, rect.right, r.top + rect.bottom - rect.top);
        if (clip)
        {
            // Clip regions are in device units.
            savedClip.CreateRectRgn(0, 0, 0, 0);
            // GetClipRgn copies into a region that already exists, which is why an empty one is
            // created first. It returns 1 only if the DC has a clip region; 0 means none.
            hadClip = ::GetClipRgn(dc.m_hDC, savedClip) == 1;
            CRect device(rect);
            dc.LPtoDP(&device);
            CRgn region;
            region.CreateRectRgnIndirect(&device);
            // GDI keeps its own copy of the region, so the local one may be destroyed at the end
            // of this block while the clip is still in force.
            dc.SelectClipRgn(&region, RGN_COPY);
            clipped = true;
        }
    }
    DrawTextOnce(dc, text, r, format);
    // Only a measuring call changes the caller's rectangle; after drawing it is as it was passed
    // in.
    if ((format & DT_CALCRECT) != 0)
        rect = r;
    // Null removes the clip. Selecting savedClip without having had one would select the empty
    // region and hide all later output.
    if (clipped)
        dc.SelectClipRgn(hadClip ? &savedClip : nullptr);
    dc.SetTextAlign(oldAlign);
}

// Width and height in device pixels.
template <class S>
CSize MeasureTextSize(CDC& dc, S text)
{
    // Without DT_WORDBREAK the zero width sets no limit: the rectangle grows to the longest line.
    CRect r(0, 0, 0, 0);
    DrawTextAligned(dc, text, r, DT_CALCRECT | DT_NOCLIP);
    dc.LPtoDP(&r);
    return {r.right - r.left, r.bottom - r.top};
}

// Looks at the wrapper class first and then at the handle, since a plain CDC can also hold a
// metafile handle.
bool IsMetafileTarget(CDC& dc) noexcept
{
    if (dynamic_cast<CMetaFileDC*>(&dc))
        return true;
    const DWORD type = ::GetObjectType(dc.m_hDC);
    return type == OBJ_ENHMETADC || type == OBJ_METADC;
}

// Works on a copy, so a conversion result can be passed straight in; afterwards left <= right and
// top <= bottom.
CRect Normalized(CRect r) noexcept
{
    r.NormalizeRect();
    return r;
}

} // namespace

// Empty text or a missing target leaves extent untouched, so callers that need a size must set it
// beforehand, as DrawCenteredTextT and the forwarder without an extent argument do with zeros.
template <class S>
CRegion2& X2DGDIRenderer::MeasureTextT(S text, CRegion2& extent, UINT format)
{
    if (Length(text) == 0 || !m_target)
        return extent;
    // Alignment does not change a size; tabs and prefixes stay as written.
    constexpr UINT kIgnored =
        DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_EXPANDTABS | DT_NOPREFIX;
    format = (format & ~kIgnored) | DT_CALCRECT | DT_NOCLIP;
    CRect r(0, 0, 0, 0);
    // DT_CALCRECT keeps DrawTextAligned off its emulation path, so r comes back as the plain
    // extent.
    DrawTextAligned(*m_target, text, r, format);
    m_target->LPtoDP(&r);
    // The measured rectangle starts at the logical origin, so only its width and height say
    // something about the text, not its position.
    extent = DeviceToWorldRect(Normalized(r));
    return extent;
}

// Returns the box in device pixels. The anchor is both input and output: it is rewritten unless
// keepPosition is set, and a missing target leaves it alone and returns an empty box.
template <class S>
CRect X2DGDIRenderer::DrawLabelBoxT(S text, CPoint2& anchor, bool keepPosition)
{
    if (!m_target)
        return {};
    CDC& dc = *m_target;
    const CPoint p = WorldToDevicePoint(anchor);
    const CSize size = MeasureTextSize(dc, text);
    const int hh = RoundToPixel(size.cy * 0.5);
    const int hw = RoundToPixel(size.cx * 0.5);
    // One pixel of margin on each side: text of 40 by 16 at (100, 50) gives 79, 41, 121, 59.
    CRect box(p.x - hw - 1, p.y - hh - 1, p.x + hw + 1, p.y + hh + 1);

    int textX = p.x;
    if (!keepPosition)
    {
        // Kept 5 pixels inside the view.
        const int minX = static_cast<int>(GetDeviceRect().x.smallest);
        const int maxX = static_cast<int>(GetDeviceRect().x.largest);
        const int minY = static_cast<int>(GetDeviceRect().y.smallest);
        const int maxY = static_cast<int>(GetDeviceRect().y.largest);
        // A box moves only when it crosses an edge, not when it merely comes close. With minX 0
        // and left -10 the shift is 15, so left ends at 5. The right edge is tested after the left
        // and the bottom after the top, so for a box larger than the view the later test decides.
        if (box.left < minX)
            box.OffsetRect(minX + 5 - box.left, 0);
        if (box.right > maxX)
            box.OffsetRect(maxX - 5 - box.right, 0);
        if (box.top < minY)
            box.OffsetRect(0, minY + 5 - box.top);
        if (box.bottom > maxY)
            box.OffsetRect(0, maxY - 5 - box.bottom);
        const CPoint center((box.right - box.left) / 2 + box.left,
                            (box.bottom - box.top) / 2 + box.top);
        // Written back even if nothing moved, so the anchor then returns as the world position of
        // a whole device pixel.
        anchor = DeviceToWorldPoint(center);
        textX = center.x;
    }

    // In transparent mode the label is text alone, without fill or frame.
    const bool opaque = dc.GetBkMode() != TRANSPARENT;
    if (opaque)
    {
        const POINT corners[4] = {{box.left, box.top},
                                  {box.right, box.top},
                                  {box.right, box.bottom},
                                  {box.left, box.bottom}};
        GDI2DTemporaryBrush brush(dc, LOGBRUSH{BS_SOLID, dc.GetBkColor(), 0});
        dc.Polygon(corners, 4);
    }
    // TA_CENTER makes textX the middle of the text, and TA_TOP lets it start just under the box's
    // top margin.
    const UINT oldAlign = dc.SetTextAlign(TA_CENTER | TA_TOP);
    TextOutAt(dc, textX + 1, box.top + 1, text);
    dc.SetTextAlign(oldAlign);
    if (opaque)
    {
        // The frame is drawn again with the current pen because opaque text paints its own
        // background, which can reach the border.
        dc.MoveTo(box.left, box.top);
        dc.LineTo(box.right, box.top);
        dc.LineTo(box.right, box.bottom);
        dc.LineTo(box.left, box.bottom);
        dc.LineTo(box.left, box.top);
    }
    return box;
}

template <class S>
void X2DGDIRenderer::DrawRotatedTextT(S text, const CPoint2& position, double angle, UINT alignment)
{
    // Whole degrees; the font stays turned for later text.
    const int degrees = static_cast<int>(angle > -1e-9 ? angle + 1e-9 : angle - 1e-9);
    // GDI counts tenths of a degree. The cast cuts toward zero, so 45.7 gives 450, while the 1e-9
    // keeps a 45 that arrives as 44.9999999999 from dropping to 44. Escapement and orientation
    // must be equal in the compatible graphics mode.
    m_font.lfEscapement = m_font.lfOrientation = degrees * 10;
    // Comes before the target check, so the new angle is kept even when there is nothing to draw
    // on.
    RebuildFont();
    if (!m_target)
        return;
    const UINT oldAlign = m_target->SetTextAlign(alignment);
    const CPoint p = WorldToDevicePoint(position);
    TextOutAt(*m_target, p.x, p.y, text);
    m_target->SetTextAlign(oldAlign);
}

template <class S>
void X2DGDIRenderer::DrawTextInRectT(S text, const CRegion2& rect, UINT format, int backgroundMode)
{
    if (!m_target)
        return;
    // DrawTextAligned computes heights as bottom minus top, so the edges must be in order.
    CRect device = Normalized(WorldToDeviceRect(rect));
    const int oldMode = m_target->SetBkMode(backgroundMode);
    DrawTextAligned(*m_target, text, device, format);
    m_target->SetBkMode(oldMode);
}

template <class S>
void X2DGDIRenderer::DrawScaledTextT(S text, const CRegion2& rect, double worldHeight, double angle)
{
    if (!m_target)
        return;
    LOGFONTA saved{};
    GetFont(saved);
    // The height in device pixels by the x scale of the mapping, taken as a
    // point size of the screen.
    const double pixels = worldHeight * (GetDeviceRect().x.largest - GetDeviceRect().x.smallest) /
                          (GetWorldWindow().x.largest - GetWorldWindow().x.smallest);
    LOGFONTA scaled = saved;
    // A negative height asks for the character height without internal leading. With 800 pixels
    // showing 200 world units, a worldHeight of 5 is 20 pixels, and at 96 pixels per inch
    // MulDiv(20, 96, 72) gives 27. The world window must have a width other than zero.
    scaled.lfHeight = -::MulDiv(static_cast<int>(pixels), kst::ScreenPixelsPerInchY(), 72);
    // The turn comes from the world transform below; an angle left in the font by DrawRotatedTextT
    // would be added to it.
    scaled.lfEscapement = scaled.lfOrientation = 0;
    LOGFONTA replaced{};
    SetFont(replaced, scaled);

    CRect device = WorldToDeviceRect(rect);
    const CPoint center((device.left + device.right) / 2, (device.top + device.bottom) / 2);
    // DT_EDITCONTROL leaves out a last line that is only partly visible. No vertical flag is set,
    // so the text starts at the top of the rectangle.
    UINT format = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL;
    // Under Wine a clipped DrawText through a turning world transform shows
    // nothing at all, so turned text goes unclipped.
    if (std::fabs(angle) > 1e-9)
        format |= DT_NOCLIP;
    {
        // Lines are laid out in the upright rectangle and turned as one block about its centre.
        // The braces end the rotation before the font is put back.
        GDI2DDeviceRotation rotation(*m_target, center, angle);
        DrawTextAligned(*m_target, text, device, format);
    }
    SetFont(replaced, saved);
}

template <class S>
void X2DGDIRenderer::DrawCenteredTextT(S text, const CPoint2& center, UINT format,
                                       COLORREF background)
{
    if (!m_target)
        return;
    // Zeros stand for the size of empty text, which MeasureTextT does not fill in.
    CRegion2 extent{CRange{0, 0}, CRange{0, 0}};
    MeasureTextT<S>(text, extent, format);
    const double width = extent.x.largest - extent.x.smallest;
    const double height = extent.y.largest - extent.y.smallest;
    CRegion2 box;
    box.x = CRange{center.x + width / 2, center.x - width / 2};
    box.y = CRange{center.y + height / 2, center.y - height / 2};
    // A printer or a recording cannot be read back for blending.
    if (!IsPrinting() && !IsMetafileTarget(*m_target))
        FillRectBlended(box, background, 0.6f);
    // Transparent mode keeps the blended background visible behind the letters. The box was
    // measured with the same format, less the flags MeasureTextT drops.
    DrawTextInRectT<S>(text, box, format, TRANSPARENT);
}

template <class S>
void X2DGDIRenderer::DrawOutlinedTextT(S text, const CPoint2& position, int haloWidth)
{
    if (!m_target)
        return;
    CDC& dc = *m_target;
    const CPoint p = WorldToDevicePoint(position);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    // The halo is the text itself in the background colour, drawn under the real text.
    const COLORREF oldColor = dc.SetTextColor(dc.GetBkColor());
    const UINT oldAlign = dc.SetTextAlign(TA_BOTTOM | TA_CENTER);
    // A haloWidth of 2 draws 4 * 4 - 1 = 15 copies, so the cost grows with the square of the
    // width. Zero or less draws no copies, just the text.
    for (int i = -haloWidth; i < haloWidth; ++i)
    {
        for (int j = -haloWidth; j < haloWidth; ++j)
        {
            if (i != 0 || j != 0)
                TextOutAt(dc, p.x - i, p.y - j, text);
        }
    }
    // The real colour must be back before the last TextOutAt, which draws over the copies.
    dc.SetTextColor(oldColor);
    TextOutAt(dc, p.x, p.y, text);
    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);
}

// S is passed on explicitly because deduction would drop the reference and copy the string object
// at each forwarding call.
#define KST_GDI_TEXT_FORWARDERS(S)                                                                 \
    CRegion2& X2DGDIRenderer::MeasureText(S text, CRegion2& extent, UINT format)                   \
    {                                                                                              \
        return MeasureTextT<S>(text, extent, format);                                              \
    }                                                                                              \
    CRegion2 X2DGDIRenderer::MeasureText(S text, UINT format)                                      \
    {                                                                                              \
        CRegion2 extent{CRange{0, 0}, CRange{0, 0}};                                               \
        return MeasureTextT<S>(text, extent, format);                                              \
    }                                                                                              \
    CRect X2DGDIRenderer::DrawLabelBox(S text, CPoint2& anchor, bool keepPosition)                 \
    {                                                                                              \
        return DrawLabelBoxT<S>(text, anchor, keepPosition);                                       \
    }                                                                                              \
    void X2DGDIRenderer::DrawRotatedText(S text, const CPoint2& position, const double& angle,     \
                                         UINT alignment)                                           \
    {                                                                                              \
        DrawRotatedTextT<S>(text, position, angle, alignment);                                     \
    }                                                                                              \
    void X2DGDIRenderer::DrawTextInRect(S text, const CRegion2& rect, UINT format,                 \
                                        int backgroundMode)                                        \
    {                                                                                              \
        DrawTextInRectT<S>(text, rect, format, backgroundMode);                                    \
    }                                                                                              \
    void X2DGDIRenderer::DrawScaledText(S text, const CRegion2& rect, const double& worldHeight,   \
                                        const double& angle)                                       \
    {                                                                                              \
        DrawScaledTextT<S>(text, rect, worldHeight, angle);                                        \
    }                                                                                              \
    void X2DGDIRenderer::DrawCenteredText(S text, const CPoint2& center, UINT format,              \
                                          COLORREF background)                                     \
    {                                                                                              \
        DrawCenteredTextT<S>(text, center, format, background);                                    \
    }                                                                                              \
    void X2DGDIRenderer::DrawOutlinedText(S text, const CPoint2& position, int haloWidth)          \
    {                                                                                              \
        DrawOutlinedTextT<S>(text, position, haloWidth);                                           \
    }

// A further string type needs its own Length and Chars overloads, a line here and matching
// declarations in the class.
KST_GDI_TEXT_FORWARDERS(const CString&)
KST_GDI_TEXT_FORWARDERS(const char*)
KST_GDI_TEXT_FORWARDERS(const CStringW&)
KST_GDI_TEXT_FORWARDERS(const wchar_t*)
#undef KST_GDI_TEXT_FORWARDERS
