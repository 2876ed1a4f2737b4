// The batch primitives of X2DGDIRenderer: segments as polylines of one GDI
// call for the whole batch, triangles under one brush made for the batch.
// Each GDI call costs far more than its pixels in these batches.

#include "render2d/GDI2DRenderer.h"
#include "render2d/GDI2DScopedState.h"
#include "render2d/GDI2DScratchArray.h"

#include <vector>

namespace
{
bool SamePoint(const POINT& a, const POINT& b) noexcept
{
    return a.x == b.x && a.y == b.y;
}
} // namespace

void X2DGDIRenderer::DrawSegments(const CPoint2* points, unsigned segmentCount)
{
    if (!m_target || !points || segmentCount == 0)
        return;
    const std::size_t pointCount = 2 * static_cast<std::size_t>(segmentCount);
    GDI2DScratchArray<POINT> device(pointCount);
    for (std::size_t i = 0; i < pointCount; ++i)
        device.Data()[i] = WorldToDevicePoint(points[i]);
    DrawDeviceSegments(device.Data(), segmentCount);
}

void X2DGDIRenderer::DrawDeviceSegments(const POINT* ends, std::size_t segmentCount)
{
    if (!m_target || segmentCount == 0)
        return;
    // A segment that starts where the one before it ended continues that
    // polyline: the pixels are those of the segments one by one, since a
    // line leaves out its last pixel either way and the next one draws it.
    std::vector<POINT> runPoints;
    std::vector<DWORD> runCounts;
    runPoints.reserve(2 * segmentCount);
    for (std::size_t k = 0; k < segmentCount; ++k)
    {
        const POINT& from = ends[2 * k];
        const POINT& to = ends[2 * k + 1];
        if (runCounts.empty() || !SamePoint(runPoints.back(), from))
        {
            runPoints.push_back(from);
            runCounts.push_back(1);
        }
        runPoints.push_back(to);
        ++runCounts.back();
    }
    m_target->PolyPolyline(runPoints.data(), runCounts.data(), static_cast<int>(runCounts.size()));
}

void X2DGDIRenderer::DrawTriangles(const CPoint2* points, unsigned triangleCount, int fillStyle)
{
    if (!m_target || !points || triangleCount == 0)
        return;
    if (fillStyle == FillStyle::Hollow)
    {
        I2DRenderer::DrawTriangles(points, triangleCount, fillStyle);
        return;
    }
    const std::size_t cornerCount = 3 * static_cast<std::size_t>(triangleCount);
    GDI2DScratchArray<POINT> device(cornerCount);
    for (std::size_t i = 0; i < cornerCount; ++i)
        device.Data()[i] = WorldToDevicePoint(points[i]);
    // One polygon each: a single polygon of them all would leave out where
    // two triangles overlap.
    GDI2DTemporaryBrush brush(*m_target, BrushForStyle(fillStyle));
    for (std::size_t k = 0; k < triangleCount; ++k)
        m_target->Polygon(device.Data() + 3 * k, 3);
}
