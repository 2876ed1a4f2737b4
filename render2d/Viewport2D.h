#pragma once
// C2DViewport: the mapping between the world coordinates of a 2D drawing
// (y up) and the device pixels of the window or page showing it (y down),
// with the zoom, pan and zoom-all rules of the 2D views. It draws nothing;
// renderers take its device rectangle and world window.
//
// Every operation leaves a usable mapping: extents without area and zooms
// of zero (or below, or not finite) are refused, because they would divide
// by zero and leave the window at infinity.

#include "foundation/Point2.h"
#include "foundation/Region.h"
#include "framework/Types.h"

class C2DViewport
{
public:
    C2DViewport();
    virtual ~C2DViewport() = default;

    [[nodiscard]] CPoint WorldToDevice(const CPoint2& point) const noexcept;
    [[nodiscard]] CRect WorldRectToDevice(const CRegion2& region) const noexcept;
    // Truncated, not rounded: a size is a count of whole pixels.
    [[nodiscard]] CSize WorldSizeToDevice(double dx, double dy) const noexcept;
    [[nodiscard]] double WorldLengthToDevice(double length) const noexcept;
    [[nodiscard]] CPoint2 DeviceToWorld(const CPoint& point) const noexcept;
    [[nodiscard]] CRegion2 DeviceRectToWorld(const CRect& rect) const noexcept;
    // x and y of the result are the world sizes of dx and dy pixels.
    [[nodiscard]] CPoint2 DeviceSizeToWorld(int dx, int dy) const noexcept;
    [[nodiscard]] double DeviceLengthToWorld(double length) const noexcept;
    [[nodiscard]] CRect GetExtentsInDevice() const noexcept;

    // Ignored (mapping kept) when the extents are empty or have no width or
    // no height.
    void SetExtents(const CRegion2& extents) noexcept;
    // Ignored when under one pixel in either direction; keeps the zoom
    // percentage.
    void SetDeviceRect(const CRegion2& deviceRect) noexcept;
    void ZoomAll() noexcept;
    // A factor above 1 shows more; factors that are not positive are ignored.
    void ZoomBy(double factor) noexcept;
    // Returns the percentage in effect; a percentage that is not positive
    // changes nothing and returns the current one.
    double SetZoomPercent(double percent) noexcept;
    [[nodiscard]] double GetZoomPercent() const noexcept;
    [[nodiscard]] static double ZoomFactorToPercent(double factor) noexcept;
    void ZoomToDeviceRect(int left, int top, int right, int bottom) noexcept;
    void Pan(double dx, double dy) noexcept;
    // 0 left, 1 right, 2 top, 3 bottom.
    void SnapToExtentEdge(int edge) noexcept;
    void ClampToExtents() noexcept;
    void FitAspect() noexcept;

    // Device pixels held as doubles: x.largest right, x.smallest left,
    // y.largest bottom, y.smallest top.
    CRegion2 m_deviceRect;
    CRegion2 m_worldWindow;
    CRegion2 m_extents;
    double m_mmPerPixelX = 1.0;
    double m_mmPerPixelY = 1.0;

private:
    [[nodiscard]] bool ExtentsInsideWindow() const noexcept;
};
