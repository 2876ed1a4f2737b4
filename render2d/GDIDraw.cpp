/*
 * Draws line segments through GDI by mapping world points to device pixels and passing them to the
 * renderer base. The constructor's order matters: graphics set up, viewport applied, DC attached,
 * then the frame begun, which the destructor closes. ForEachIndex carries the point conversion,
 * and the drawing itself stays on the calling thread.
 */
#include "render2d/GDIDraw.h"

#include "foundation/ProgramSettings.h"
#include "framework/ParallelFor.h"
#include "render2d/GDI2DScratchArray.h"
#include "render2d/Viewport2D.h"

namespace
{

bool IsConcurrencyEnabled()
{
    // The first call fixes the value, so changing the setting later has no effect until the
    // program restarts.
    static const bool enabled = EnableConcurrencySetting.Get();
    return enabled;
}

// Towards zero, after a nudge away from it that keeps a coordinate computed
// a hair below a whole pixel on that pixel.
int TruncateToPixel(double value) noexcept
{
    // 9.9999999999 becomes 10 here, where a bare cast would give 9.
    return static_cast<int>(value > -1e-9 ? value + 1e-9 : value - 1e-9);
}

} // namespace

CGDIDraw::CGDIDraw(CDC* dc, const C2DViewport* viewport, HWND window)
    : m_isConcurrencyEnabled(&IsConcurrencyEnabled), m_viewport(viewport), m_window(window)
{
    (void)SetupGraphics(window, dc);
    ApplyViewport(viewport);
    SetMemDC(dc);
    BeginFrame({});
}

CGDIDraw::~CGDIDraw()
{
    EndFrame({});
}

void CGDIDraw::ApplyViewport(const C2DViewport* viewport)
{
    if (!viewport)
        return;
    const CRegion2& device = viewport->m_deviceRect;
    // The size is rounded from the unrounded corners' difference, not taken between truncated
    // corners.
    SetViewport(TruncateToPixel(device.x.smallest), TruncateToPixel(device.y.smallest),
                RoundToPixel(device.x.largest - device.x.smallest),
                RoundToPixel(device.y.largest - device.y.smallest));
    SetWorldWindow(viewport->m_worldWindow);
}

void CGDIDraw::ForEachIndex(std::ptrdiff_t first, std::ptrdiff_t last,
                            const std::function<void(std::ptrdiff_t)>& f) const
{
    kst::ParallelFor(first, last, m_isConcurrencyEnabled, f);
}

void CGDIDraw::DrawSegments(const CPoint2* points, unsigned segmentCount)
{
    CDC* target = GetTargetDC();
    if (!target || !points || segmentCount == 0)
        return;
    // Widened before doubling, so a large count cannot wrap in unsigned where size_t is 64 bits.
    const std::size_t pointCount = 2 * static_cast<std::size_t>(segmentCount);
    GDI2DScratchArray<POINT> device(pointCount);
    POINT* out = device.Data();
    // Each index writes only its own slot and the transform is only read.
    ForEachIndex(0, static_cast<std::ptrdiff_t>(pointCount),
                 [&](std::ptrdiff_t i) { out[i] = WorldToDevicePoint(points[i]); });
    DrawDeviceSegments(out, segmentCount);
}
