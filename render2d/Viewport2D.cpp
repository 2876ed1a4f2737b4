#include "render2d/Viewport2D.h"

#include "framework/Handles.h"
#include "render/I2DRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kTolerance = 1e-9;

double Width(const CRange& r) noexcept
{
    return r.largest - r.smallest;
}

double Centre(const CRange& r) noexcept
{
    return (r.largest + r.smallest) / 2.0;
}

void SetAbout(CRange& r, double centre, double size) noexcept
{
    r.smallest = centre - size / 2.0;
    r.largest = centre + size / 2.0;
}

void Shift(CRange& r, double offset) noexcept
{
    r.smallest += offset;
    r.largest += offset;
}

bool StrictlyInside(double value, const CRange& r) noexcept
{
    return value > r.smallest + kTolerance && value < r.largest - kTolerance;
}

// Extents that can be fitted: both sizes positive and finite.
bool HasArea(const CRegion2& region) noexcept
{
    if (region.IsEmpty())
        return false;
    double w = Width(region.x);
    double h = Width(region.y);
    return w > 0.0 && h > 0.0 && std::isfinite(w) && std::isfinite(h);
}

} // namespace

C2DViewport::C2DViewport()
{
    m_deviceRect = CRegion2{CRange{100.0, 0.0}, CRange{100.0, 0.0}};

    double pixelsX = ::GetSystemMetrics(SM_CXSCREEN);
    double pixelsY = ::GetSystemMetrics(SM_CYSCREEN);
    double mmX = 0.0;
    double mmY = 0.0;
    if (const kst::UniqueWindowDC dc = kst::UniqueWindowDC::Screen())
    {
        mmX = ::GetDeviceCaps(dc.get(), HORZSIZE);
        mmY = ::GetDeviceCaps(dc.get(), VERTSIZE);
    }
    // A screen that reports no physical size is taken to have square pixels.
    if (std::fabs(mmX) < kTolerance || std::fabs(mmY) < kTolerance)
    {
        mmX = pixelsX;
        mmY = pixelsY;
    }
    if (pixelsX > 0.0 && pixelsY > 0.0 && mmX > 0.0 && mmY > 0.0)
    {
        m_mmPerPixelX = mmX / pixelsX;
        m_mmPerPixelY = mmY / pixelsY;
    }

    double s = m_mmPerPixelX / m_mmPerPixelY;
    m_extents = CRegion2{CRange{50.0, -50.0}, CRange{50.0 * s, -50.0 * s}};
    m_worldWindow = m_extents;
}

CPoint C2DViewport::WorldToDevice(const CPoint2& point) const noexcept
{
    const CRegion2& w = m_worldWindow;
    const CRegion2& d = m_deviceRect;
    double x = (point.x - w.x.smallest) / Width(w.x) * Width(d.x) + d.x.smallest;
    double y = d.y.largest - (point.y - w.y.smallest) / Width(w.y) * Width(d.y);
    return CPoint(RoundToPixel(x), RoundToPixel(y));
}

CRect C2DViewport::WorldRectToDevice(const CRegion2& region) const noexcept
{
    CPoint topLeft = WorldToDevice(CPoint2(region.x.smallest, region.y.largest));
    CPoint bottomRight = WorldToDevice(CPoint2(region.x.largest, region.y.smallest));
    return CRect(topLeft, bottomRight);
}

CSize C2DViewport::WorldSizeToDevice(double dx, double dy) const noexcept
{
    return CSize(static_cast<int>(dx / Width(m_worldWindow.x) * Width(m_deviceRect.x)),
                 static_cast<int>(dy / Width(m_worldWindow.y) * Width(m_deviceRect.y)));
}

double C2DViewport::WorldLengthToDevice(double length) const noexcept
{
    return length / Width(m_worldWindow.x) * Width(m_deviceRect.x);
}

CPoint2 C2DViewport::DeviceToWorld(const CPoint& point) const noexcept
{
    const CRegion2& w = m_worldWindow;
    const CRegion2& d = m_deviceRect;
    double dh = Width(d.y);
    return CPoint2((point.x - d.x.smallest) / Width(d.x) * Width(w.x) + w.x.smallest,
                   (dh - (point.y - d.y.smallest)) / dh * Width(w.y) + w.y.smallest);
}

CRegion2 C2DViewport::DeviceRectToWorld(const CRect& rect) const noexcept
{
    CPoint2 a = DeviceToWorld(CPoint(rect.left, rect.top));
    CPoint2 b = DeviceToWorld(CPoint(rect.right, rect.bottom));
    return CRegion2{CRange{std::max(a.x, b.x), std::min(a.x, b.x)},
                    CRange{std::max(a.y, b.y), std::min(a.y, b.y)}};
}

CPoint2 C2DViewport::DeviceSizeToWorld(int dx, int dy) const noexcept
{
    return CPoint2(dx / Width(m_deviceRect.x) * Width(m_worldWindow.x),
                   dy / Width(m_deviceRect.y) * Width(m_worldWindow.y));
}

double C2DViewport::DeviceLengthToWorld(double length) const noexcept
{
    return length / Width(m_deviceRect.x) * Width(m_worldWindow.x);
}

CRect C2DViewport::GetExtentsInDevice() const noexcept
{
    return WorldRectToDevice(m_extents);
}

void C2DViewport::SetExtents(const CRegion2& extents) noexcept
{
    if (!HasArea(extents))
        return;
    m_extents = extents;
    ZoomAll();
}

void C2DViewport::SetDeviceRect(const CRegion2& deviceRect) noexcept
{
    if (!(Width(deviceRect.x) >= 1.0) || !(Width(deviceRect.y) >= 1.0))
        return;
    double percent = GetZoomPercent();
    m_deviceRect = deviceRect;
    SetZoomPercent(percent);
}

void C2DViewport::ZoomAll() noexcept
{
    if (!HasArea(m_extents))
        return;
    double ew = Width(m_extents.x);
    double eh = Width(m_extents.y);
    double kx = Width(m_deviceRect.x) * m_mmPerPixelX / ew;
    double ky = Width(m_deviceRect.y) * m_mmPerPixelY / eh;
    double width = ew;
    double height = eh;
    if (kx > ky)
        width = ew * kx / ky;
    else
        height = eh * ky / kx;
    SetAbout(m_worldWindow.x, Centre(m_extents.x), width);
    SetAbout(m_worldWindow.y, Centre(m_extents.y), height);
    FitAspect();
}

void C2DViewport::ZoomBy(double factor) noexcept
{
    if (!(factor > 0.0) || !std::isfinite(factor))
        return;
    SetAbout(m_worldWindow.x, Centre(m_worldWindow.x), Width(m_worldWindow.x) * factor);
    SetAbout(m_worldWindow.y, Centre(m_worldWindow.y), Width(m_worldWindow.y) * factor);
    if (Width(m_worldWindow.x) >= Width(m_extents.x) &&
        Width(m_worldWindow.y) >= Width(m_extents.y))
        ZoomAll();
}

double C2DViewport::SetZoomPercent(double percent) noexcept
{
    if (!(percent > 0.0) || !std::isfinite(percent))
        return GetZoomPercent();
    double f = 100.0 / percent;
    SetAbout(m_worldWindow.x, Centre(m_worldWindow.x), Width(m_extents.x) * f);
    SetAbout(m_worldWindow.y, Centre(m_worldWindow.y), Width(m_extents.y) * f);
    FitAspect();
    ZoomBy(1.0);
    ClampToExtents();
    return ZoomFactorToPercent(f);
}

double C2DViewport::GetZoomPercent() const noexcept
{
    return ZoomFactorToPercent(std::min(Width(m_worldWindow.y) / Width(m_extents.y),
                                        Width(m_worldWindow.x) / Width(m_extents.x)));
}

double C2DViewport::ZoomFactorToPercent(double factor) noexcept
{
    double percent = 100.0 / factor;
    return percent > 100.0 ? percent : 100.0;
}

void C2DViewport::ZoomToDeviceRect(int left, int top, int right, int bottom) noexcept
{
    if (left == right || top == bottom)
        return;
    CRegion2 r = DeviceRectToWorld(CRect(left, top, right, bottom));
    double a = Width(m_worldWindow.x) / Width(m_worldWindow.y);
    double rw = Width(r.x);
    double rh = Width(r.y);
    if (a > rw / rh)
        SetAbout(r.x, Centre(r.x), rh * a);
    else
        SetAbout(r.y, Centre(r.y), rw / a);
    m_worldWindow = r;
    ClampToExtents();
}

bool C2DViewport::ExtentsInsideWindow() const noexcept
{
    return StrictlyInside(m_extents.x.smallest, m_worldWindow.x) &&
           StrictlyInside(m_extents.x.largest, m_worldWindow.x) &&
           StrictlyInside(m_extents.y.smallest, m_worldWindow.y) &&
           StrictlyInside(m_extents.y.largest, m_worldWindow.y);
}

void C2DViewport::Pan(double dx, double dy) noexcept
{
    if (ExtentsInsideWindow())
        return;
    Shift(m_worldWindow.x, dx);
    Shift(m_worldWindow.y, dy);
    ClampToExtents();
}

void C2DViewport::SnapToExtentEdge(int edge) noexcept
{
    if (ExtentsInsideWindow())
        return;
    switch (edge)
    {
    case 0:
        Shift(m_worldWindow.x, m_extents.x.smallest - m_worldWindow.x.smallest);
        break;
    case 1:
        Shift(m_worldWindow.x, m_extents.x.largest - m_worldWindow.x.largest);
        break;
    case 2:
        Shift(m_worldWindow.y, m_extents.y.largest - m_worldWindow.y.largest);
        break;
    case 3:
        Shift(m_worldWindow.y, m_extents.y.smallest - m_worldWindow.y.smallest);
        break;
    default:
        break;
    }
}

void C2DViewport::ClampToExtents() noexcept
{
    CRange& wx = m_worldWindow.x;
    CRange& wy = m_worldWindow.y;
    if (!(Width(m_extents.x) > Width(wx)))
        Shift(wx, Centre(m_extents.x) - Centre(wx));
    else if (wx.largest > m_extents.x.largest)
        SnapToExtentEdge(1);
    else if (wx.smallest < m_extents.x.smallest)
        SnapToExtentEdge(0);

    if (!(Width(m_extents.y) > Width(wy)))
        Shift(wy, Centre(m_extents.y) - Centre(wy));
    else if (wy.largest > m_extents.y.largest)
        SnapToExtentEdge(2);
    else if (wy.smallest < m_extents.y.smallest)
        SnapToExtentEdge(3);

    // A window exactly the drawing's size would put its last row and column
    // of pixels on the edge; one more pixel keeps the edge lines visible.
    double eh = Width(m_extents.y);
    if (Width(wy) > eh - kTolerance && Width(wy) < eh + kTolerance)
        wy.smallest -= DeviceSizeToWorld(1, 1).y;
    double ew = Width(m_extents.x);
    if (Width(wx) > ew - kTolerance && Width(wx) < ew + kTolerance)
        wx.largest += DeviceSizeToWorld(1, 1).x;
}

void C2DViewport::FitAspect() noexcept
{
    double r = Width(m_deviceRect.x) / Width(m_deviceRect.y);
    double ww = Width(m_worldWindow.x);
    double wh = Width(m_worldWindow.y);
    if (r > ww / wh)
        SetAbout(m_worldWindow.x, Centre(m_worldWindow.x), wh * r);
    else
        SetAbout(m_worldWindow.y, Centre(m_worldWindow.y), ww / r);
}
