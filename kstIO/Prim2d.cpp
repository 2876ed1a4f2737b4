/*
 * Finds a primitive's bounding box in one pass over its points.
 */
#include "kstIO/Prim2d.h"

bool CPrim2d::GetExtents(double& minX, double& minY, double& maxX, double& maxY) const noexcept
{
    if (m_points.empty())
        return false;
    // Starting from the first point rather than from 0 keeps the origin out of boxes that don't
    // contain it.
    minX = maxX = m_points.front().x;
    minY = maxY = m_points.front().y;
    for (const CPoint2& point : m_points)
    {
        if (point.x < minX)
            minX = point.x;
        if (point.x > maxX)
            maxX = point.x;
        if (point.y < minY)
            minY = point.y;
        if (point.y > maxY)
            maxY = point.y;
    }
    return true;
}
