#include "render/CameraOrbit.h"

#include <cmath>
#include <numbers>

XCameraOrbit::XCameraOrbit(DWORD durationMs, double margin, const CRegion3& box, double extraValue,
                           double height, const XRenderCamera& camera, const IClock& clock) noexcept
    : m_height(height), m_margin(margin), m_durationMs(durationMs), m_camera(camera),
      m_extraValue(extraValue), m_box(box), m_clock(&clock)
{
}

void XCameraOrbit::Start(const CRegion3& box) noexcept
{
    m_box = box;
    // 0 stands for "not running", so a start at clock time 0 is taken a
    // millisecond early.
    const DWORD now = m_clock->GetTimeMs();
    m_startTime = now != 0 ? now : static_cast<DWORD>(-1);
}

DWORD XCameraOrbit::GetElapsedMs() const noexcept
{
    if (m_startTime == 0)
        return 0;
    // Unsigned, so the clock's wrap-around gives the right interval.
    return m_clock->GetTimeMs() - m_startTime;
}

CPoint3 XCameraOrbit::GetPosition(DWORD elapsedMs) const noexcept
{
    // An orbit of no duration stays at its start rather than dividing by 0.
    const double turned = m_durationMs == 0
                              ? 0.0
                              : static_cast<double>(elapsedMs) / static_cast<double>(m_durationMs);
    // From the lower y side, counter-clockwise.
    const double angle = turned * 2.0 * std::numbers::pi - std::numbers::pi / 2.0;
    const CRange& x = m_box.x;
    const CRange& y = m_box.y;
    return {std::cos(angle) * ((x.largest - x.smallest) * 0.5 + m_margin) +
                (x.largest + x.smallest) * 0.5,
            std::sin(angle) * ((y.largest - y.smallest) * 0.5 + m_margin) +
                (y.largest + y.smallest) * 0.5,
            m_height};
}

bool XCameraOrbit::HasBox() const noexcept
{
    return !m_box.x.IsEmpty() && !m_box.y.IsEmpty();
}

bool XCameraOrbit::Step(XRenderCamera& camera) const noexcept
{
    const DWORD elapsed = GetElapsedMs();
    if (elapsed >= m_durationMs)
        return false;
    if (HasBox())
        camera.SetEye(GetPosition(elapsed));
    return true;
}

void XCameraOrbit::Finish(XRenderCamera& camera) noexcept
{
    if (HasBox())
        camera.SetEye(GetPosition(0));
    m_startTime = 0;
}
