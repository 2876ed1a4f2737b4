#pragma once
// The 2D renderer: plan, print, bill-of-materials and imported drawings draw
// through it in world coordinates (y up) and never see the device.
//
// It shares the frame protocol of IRendererBase and adds 2D state, the
// world window and transform stack, clipping, primitives and text. Set-up
// (SetupGraphics, SetViewport, SetWorldWindow) may come in any order; the
// last two reset the current transform to the world-to-device mapping.

#include "foundation/Matrix.h"
#include "foundation/Point2.h"
#include "foundation/Region.h"
#include "render/I2DPrimitiveRenderer.h"
#include "render/IRendererBase.h"

#include <windows.h>

class I2DRenderable;
class IRenderServices;

// The world-to-device rounding of the 2D renderers: half away from zero, with
// a margin so that values just under a half still round up.
[[nodiscard]] int RoundToPixel(double value) noexcept;

class I2DRenderer : public IRendererBase,
                    public I2DPrimitiveRenderer<CPoint2, CRegion2, double, float>
{
public:
    // Opens a group named by the string-table text with that id in a recorded
    // target.
    virtual void BeginGroup(UINT stringId) = 0;
    virtual void EndGroup() = 0;
    // Three begin/end pairs that no renderer gives a meaning.
    virtual void Reserved1(DWORD first, DWORD second) = 0;
    virtual void Reserved2() = 0;
    virtual void Reserved3(DWORD first, DWORD second) {}
    virtual void Reserved4() {}
    virtual void Reserved5(DWORD value) {}
    virtual void Reserved6() {}
    // Stretched into the rectangle; pixels of the transparent colour are left
    // out.
    virtual void DrawImage(HBITMAP image, const CRegion2& rect, COLORREF transparent) = 0;
    // The source part of the bitmap (all of it for an empty source); opacity 1
    // copies, anything else blends.
    virtual void DrawImageBlended(HBITMAP image, const CRegion2& rect, float opacity,
                                  const RECT& source) = 0;
    virtual void DrawMetafile(HENHMETAFILE metafile, const CPoint2& origin, double angle,
                              const CRegion2& rect) = 0;
    // Lets the item draw itself into this renderer with the services.
    virtual void Accept(I2DRenderable& item, IRenderServices* services) = 0;

    // Colours; each returns the previous one. SetColor sets pen, fill and text
    // colour and returns the previous text colour.
    virtual COLORREF SetColor(COLORREF color) = 0;
    virtual COLORREF SetPenColor(COLORREF color) = 0;
    virtual COLORREF SetFillColor(COLORREF color) = 0;
    virtual COLORREF SetTextColor(COLORREF color) = 0;
    virtual COLORREF SetBkColor(COLORREF color) = 0;
    // TRANSPARENT or OPAQUE.
    [[nodiscard]] virtual int GetBkMode() = 0;
    virtual int SetBkMode(int mode) = 0;
    // RoundToPixel(inches x vertical pixels per inch), then SetLineWidth.
    virtual int SetLineWidthInInches(const double& inches) = 0;
    virtual int SetLineWidth(int pixels) = 0;
    // LineStyle codes; returns the previous one.
    virtual int SetLineStyle(int style) = 0;
    // FillStyle codes.
    virtual int SetFillStyle(int style) = 0;
    // Later text runs at the angle; returns the previous angle.
    virtual double SetTextAngle(const double& degrees) = 0;
    virtual UINT SetTextAlign(UINT alignment) = 0;
    // The font operations fill and return previous.
    virtual LOGFONTA& SetFont(LOGFONTA& previous, const LOGFONTA& font) = 0;
    virtual LOGFONTA& SetFontByName(LOGFONTA& previous, const char* face, int points,
                                    int weight) = 0;
    virtual LOGFONTA& GetFont(LOGFONTA& font) = 0;

    // The world rectangle mapped onto the viewport, max y at the top.
    virtual void SetWorldWindow(const CRegion2& window) = 0;
    // post false: current = m x current (m acts first); post true:
    // current = current x m.
    virtual void MultiplyTransform(const CMatrix& m, bool post) = 0;
    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    virtual void SetTransform(const CMatrix& transform) = 0;
    // World to device pixels.
    [[nodiscard]] virtual const CMatrix& GetTransform() = 0;
    [[nodiscard]] virtual double DeviceToWorldLength(int pixels) = 0;
    [[nodiscard]] virtual bool IsPrinting() = 0;
    // Whether any part of the rectangle, grown by a pixel each side, can show.
    [[nodiscard]] virtual bool IsRectVisible(const CRegion2& rect) = 0;
    [[nodiscard]] virtual const CRegion2& GetWorldWindow() = 0;
    // Returns the previous clip in world coordinates.
    virtual CRegion2 SetClipRect(const CRegion2& rect) = 0;
    virtual void ResetClip() = 0;
};
