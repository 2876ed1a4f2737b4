#pragma once
// Scoped DC state of the GDI renderer's drawing calls: each object changes
// the DC for one call and puts back what was there when it goes.

#include "framework/DC.h"
#include "framework/GdiObjects.h"
#include "framework/Handles.h"

#include <windows.h>

// A brush selected for one call, then deselected and deleted.
class GDI2DTemporaryBrush
{
public:
    GDI2DTemporaryBrush(CDC& dc, const LOGBRUSH& description);
    ~GDI2DTemporaryBrush();
    GDI2DTemporaryBrush(const GDI2DTemporaryBrush&) = delete;
    GDI2DTemporaryBrush& operator=(const GDI2DTemporaryBrush&) = delete;

private:
    CBrush m_brush;
    // Deselects the brush before it is deleted.
    kst::GdiSelection m_selection;
};

// Turns later drawing about a device point by an angle in degrees,
// counter-clockwise on screen, through the DC's world transform (in single
// precision, as GDI keeps it). World transform and graphics mode are put back.
class GDI2DDeviceRotation
{
public:
    GDI2DDeviceRotation(CDC& dc, POINT center, double degrees);
    ~GDI2DDeviceRotation();
    GDI2DDeviceRotation(const GDI2DDeviceRotation&) = delete;
    GDI2DDeviceRotation& operator=(const GDI2DDeviceRotation&) = delete;

private:
    CDC& m_dc;
    XFORM m_saved{1, 0, 0, 1, 0, 0};
    int m_mode = GM_COMPATIBLE;
};
