#include "kstIO/ColorBucket.h"

#include "render/I2DRenderer.h"

void CColorBucket::AddTail(std::unique_ptr<CPrim2d> primitive)
{
    if (primitive)
        m_primitives.push_back(std::move(primitive));
}

void CColorBucket::Draw(I2DRenderer& renderer, bool fill) const
{
    const COLORREF color = renderer.IsPrinting() ? RGB(0, 0, 0) : m_color;
    renderer.SetPenColor(color);
    renderer.SetFillColor(color);
    const int previousStyle = renderer.SetLineStyle(m_lineStyle);
    for (const auto& primitive : m_primitives)
        primitive->Draw(renderer, fill);
    renderer.SetLineStyle(previousStyle);
}

bool CColorBucket::GetExtents(CRegion2& extents) const noexcept
{
    bool any = false;
    for (const auto& primitive : m_primitives)
    {
        double minX = 0.0;
        double minY = 0.0;
        double maxX = 0.0;
        double maxY = 0.0;
        if (!primitive->GetExtents(minX, minY, maxX, maxY))
            continue;
        extents.x.Include(minX);
        extents.x.Include(maxX);
        extents.y.Include(minY);
        extents.y.Include(maxY);
        any = true;
    }
    return any;
}

bool CColorBucket::HitTest(const CPoint2& point) const
{
    for (const auto& primitive : m_primitives)
    {
        if (primitive->HitTest(point))
            return true;
    }
    return false;
}
