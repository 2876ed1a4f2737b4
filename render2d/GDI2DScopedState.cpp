#include "render2d/GDI2DScopedState.h"

#include <cmath>

GDI2DTemporaryBrush::GDI2DTemporaryBrush(CDC& dc, const LOGBRUSH& description)
{
    m_brush.CreateBrushIndirect(&description);
    m_selection = kst::GdiSelection(dc.m_hDC, dc.m_hAttribDC, static_cast<HGDIOBJ>(m_brush));
}

GDI2DTemporaryBrush::~GDI2DTemporaryBrush() = default;

GDI2DDeviceRotation::GDI2DDeviceRotation(CDC& dc, POINT center, double degrees) : m_dc(dc)
{
    m_mode = m_dc.SetGraphicsMode(GM_ADVANCED);
    m_dc.GetWorldTransform(&m_saved);
    // y grows downwards on the device, so turning by -angle shows
    // counter-clockwise. Each step is multiplied in on the left: the move to
    // the centre applies first.
    const float radians = static_cast<float>(-degrees) * 3.1415927f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const auto cx = static_cast<float>(center.x);
    const auto cy = static_cast<float>(center.y);
    const XFORM toCenter{1, 0, 0, 1, cx, cy};
    const XFORM rotation{c, s, -s, c, 0, 0};
    const XFORM fromCenter{1, 0, 0, 1, -cx, -cy};
    m_dc.ModifyWorldTransform(&toCenter, MWT_LEFTMULTIPLY);
    m_dc.ModifyWorldTransform(&rotation, MWT_LEFTMULTIPLY);
    m_dc.ModifyWorldTransform(&fromCenter, MWT_LEFTMULTIPLY);
}

GDI2DDeviceRotation::~GDI2DDeviceRotation()
{
    m_dc.SetWorldTransform(&m_saved);
    m_dc.SetGraphicsMode(m_mode);
}
